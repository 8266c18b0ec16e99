/*
 * Gives the rate prompt its star threshold and its two destinations, a feedback mail and the store
 * page, both opened through StoreLinks.
 */
#include "game/rewards/rate_manager.h"

#include "engine/runtime.h"
#include "game/core/game_config.h"
#include "game/core/store_links.h"

namespace korvadine {

RateManager* RateManager::GetInstance() { return &engine::Runtime::Current().Singleton<RateManager>(); }

// Strictly below: a rating equal to targetMinStarNum does not ask for a mail.
bool RateManager::ChceckIsNeedSendEmail(int starNum) const { return starNum < GameConfig::targetMinStarNum; }

std::string RateManager::MyEscapeURL(std::string_view url) const { return StoreLinks::PercentEncode(url); }

void RateManager::SendEmail(std::string_view emailBody) {
  StoreLinks::Open(StoreLinks::Mail(GameConfig::emailUrl, StoreLinks::kMailSubject, emailBody));
}

void RateManager::RateGame() {
  StoreLinks::Open(StoreLinks::Details(engine::Runtime::Current().device().facts().packageId));
}

}  // namespace korvadine
