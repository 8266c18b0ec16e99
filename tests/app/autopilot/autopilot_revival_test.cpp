#include <functional>
#include <memory>

#include <gtest/gtest.h>

#include "app/autopilot/autopilot.h"
#include "game/core/reward_video.h"
#include "game/match/game_manager.h"
#include "kits/fpc/player_damage_handler.h"
#include "kits/fpc/player_event_hub.h"
#include "tests/game/shipped_content_test.h"

namespace korvadine::test {
namespace {

// One video to offer, which always plays to the end.
class OneVideo : public RewardVideo {
 public:
  explicit OneVideo(int* shown) : shown_(shown) {}
  bool IsRewardVideoLoaded() override { return *shown_ == 0; }
  void ShowRewardVideo(const engine::Component&, std::function<void(bool)> callback) override {
    ++*shown_;
    callback(true);
  }

 private:
  int* shown_;
};

class AutopilotRevivalTest : public ShippedContentTest {};

// The player's health gone, the HUD offers a revival for 5 s: the autopilot taps it at once, or
// lets it run out when told not to take it.
TEST_F(AutopilotRevivalTest, TakesTheOfferUnlessToldNotTo) {
  for (const bool take : {true, false}) {
    SCOPED_TRACE(take ? "take" : "decline");
    PlayMatchScene("Outpost");
    int shown = 0;
    RewardVideo::Install(std::make_unique<OneVideo>(&shown));
    app::Autopilot* pilot = app::Autopilot::Join(rt());
    pilot->takeRevival = take;
    Frames(3);
    engine::GameObject* player = rt().Find("Player");
    ASSERT_NE(player, nullptr);
    auto* damage = player->GetComponent<kits::PlayerDamageHandler>();
    auto* hub = player->GetComponent<kits::PlayerEventHub>();
    damage->minDeathDelay = damage->maxDeathDelay = 0;

    damage->Damage(1000);
    Frames(2);
    EXPECT_EQ(shown, take ? 1 : 0);
    EXPECT_FALSE(hub->Dead.Active()) << "revived, or the offer still runs";
    if (take) {
      EXPECT_EQ(GameManager::Instance->GetPlayerHealth(), 100);
    } else {
      Frames(500);
      EXPECT_TRUE(hub->Dead.Active()) << "the offer ran out";
    }
    EXPECT_EQ(pilot->hudTapsRefused(), 0);
  }
}

}  // namespace
}  // namespace korvadine::test
