/*
 * Runs the game against an HTTP backend in the same process and reads the promoted apps off the
 * more-games window. The fixture starts the server before the game, because the port it gets goes
 * into the game's config, and tears the game down first. The test waits for the lists and icons to
 * arrive, then destroys the server and sets up scene and managers again, expecting the same rows
 * without a login.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "engine/runtime.h"
#include "engine/ui/graphic.h"
#include "engine/ui/text.h"
#include "game/ads/promotion_game_manager.h"
#include "game/online/play_fab_manager.h"
#include "game/ui/more_game_plane.h"
#include "game/ui/ui_game_controller.h"
#include "services/backend/backend_seed.h"
#include "services/backend/backend_service.h"
#include "services/backend/http_backend_server.h"
#include "services/backend/sqlite_backend_storage.h"
#include "tests/game/shipped_content_test.h"
#include "tests/services/web/picture_server.h"

namespace korvadine::test {
namespace {

namespace backend = services::backend;
using ::testing::ElementsAre;

// A game on --backend against a server on the shipped seed, which promotes apps whose icons
// only the server holds.
class PromotionOnlineTest : public ShippedContentTest {
 protected:
  void SetUp() override {
    service_ = std::make_unique<backend::BackendService>(
        std::make_unique<backend::SqliteBackendStorage>(serverData_.path() / "b.sqlite"),
        backend::LoadSeedFromContent(SourceContentDir()));
    server_ = std::make_unique<backend::HttpBackendServer>(*service_);
    // Port 0 lets the system pick a free port. It is stored before the base SetUp runs, so a
    // config() call made from there puts the real port in the URL instead of 0.
    ASSERT_GT(server_->Start("127.0.0.1", 0), 0);
    port_ = server_->port();
    ShippedContentTest::SetUp();
  }
  void TearDown() override {
    ShippedContentTest::TearDown();
    server_.reset();
  }
  engine::RuntimeConfig config() override {
    auto c = ShippedContentTest::config();
    c.settings["backend"] = {{"transport", "http"}, {"url", fmt::format("http://127.0.0.1:{}", port_)}};
    return c;
  }
  // A match scene with the app-wide promotion and online managers.
  void Begin() {
    PlayMatchScene("Outpost");
    engine::GameObject* kept = rt().CreateGameObject("Managers");
    rt().DontDestroyOnLoad(kept);
    promotion = kept->AddComponent<PromotionGameManager>();
    kept->AddComponent<PlayFabManager>();
  }
  // Marks a name whose image has no sprite, so one list comparison checks names, order and icons:
  // "Tower Keep (no icon)" would not match "Tower Keep".
  std::vector<std::string> Rows() {
    UIGameController::GetInstance()->Push(UIType::MoreGame);
    Frames(1);
    std::vector<std::string> rows;
    for (const auto& row : MoreGamePlane::Insatance->Rows()) {
      if (!row || !row->gameObject().activeInHierarchy()) continue;
      const bool icon = row->WidgetObject(MoreGameItem::kImageIcon)->GetComponent<engine::ui::Image>()->sprite;
      rows.push_back(row->WidgetObject(MoreGameItem::kTextGameName)->GetComponent<engine::ui::Text>()->text +
                     (icon ? "" : " (no icon)"));
    }
    return rows;
  }

  // Members are destroyed in reverse order: the server goes before the service it refers to, and
  // the database's directory after both.
  TempDir serverData_;
  std::unique_ptr<backend::BackendService> service_;
  std::unique_ptr<backend::HttpBackendServer> server_;
  int port_ = 0;
  PromotionGameManager* promotion = nullptr;
};

TEST_F(PromotionOnlineTest, ServedAppsAreShownWithTheirDownloadedIconsAndTheCachedListOnceTheServerIsDown) {
  Begin();
  ASSERT_TRUE(AwaitFrames(rt(), [this] { return promotion->CommonPromotionGameInfoList().size() == 3; }));
  EXPECT_THAT(Rows(), ElementsAre("Zombie Farm", "Strike Squad", "Tower Keep"));
  for (const char* icon : {"ZombieFarm.png", "TowerKeep.png"}) {
    EXPECT_TRUE(
        std::filesystem::exists(data_.path() / PromotionGameManager::IconCacheFile(PromotionType::Common, icon)))
        << icon;
  }
  // A full common list says nothing about this one, so the server stays up until it has entries
  // too.
  ASSERT_TRUE(AwaitFrames(rt(), [this] { return !promotion->HighlyPromotionGameInfoList().empty(); }));

  server_.reset();
  Begin();
  Frames(10);
  // Without a login, the rows below can't be the server's answer.
  EXPECT_FALSE(PlayFabManager::instance->IsLoginedPlayFab());
  EXPECT_THAT(Rows(), ElementsAre("Zombie Farm", "Strike Squad", "Tower Keep")) << "from the device's cache";
}

}  // namespace
}  // namespace korvadine::test
