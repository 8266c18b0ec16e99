/*
 * Connects the menu's hook interface to the online manager through one adapter, which tests its
 * manager reference on each call and falls back to the local archive for the name and head once
 * the manager is gone.
 */
#include "game/online/menu_online.h"

#include <memory>
#include <string>

#include "engine/ref.h"
#include "game/core/archive_data.h"
#include "game/online/leader_board.h"
#include "game/online/play_fab_manager.h"
#include "game/online/self_profile.h"
#include "game/ui/menu_hooks.h"

namespace korvadine {

namespace {

class ManagerMenuHooks final : public MenuOnlineHooks {
 public:
  explicit ManagerMenuHooks(PlayFabManager& manager) : manager_(&manager) {}
  int GetHeadIconIndex() override {
    // False reads the index without storing a positive one again.
    return manager_ ? manager_->GetHeadIconIndex(false) : ArchiveData::GetInstance()->GetSelfHeadSpriteIndex();
  }
  std::string GetSelfDisPlayName() override {
    return manager_ ? manager_->GetSelfDisPlayName() : ArchiveData::GetInstance()->GetSelfName();
  }
  void OnWindowOpened(UIBaseWindow& window) override {
    // A window of another type fails both casts and gets no call.
    if (auto* board = dynamic_cast<LeaderBoard*>(&window)) board->OnEnableChooseHeadShot();
    if (auto* profile = dynamic_cast<SelfProfile*>(&window)) profile->OnPlaneEnable();
  }
  bool IsHighlyRecommentedDataAlreadyDownload() const override {
    return manager_ && manager_->isHighlyRecommentedDataAlreadyDownload;
  }

 private:
  engine::Ref<PlayFabManager> manager_;
};

}  // namespace

void InstallMenuOnlineHooks(PlayFabManager& manager) {
  MenuOnlineHooks::Install(std::make_unique<ManagerMenuHooks>(manager));
}

}  // namespace korvadine
