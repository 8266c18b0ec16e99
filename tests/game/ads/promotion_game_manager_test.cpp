/*
 * Runs the promotion manager in a real runtime beside a small picture server, and checks what it
 * lists, caches and asks to download. A test hands over a list through Apply(), or has the manager
 * read a stored one, then compares the manager's lists, the files in the data folder, the events
 * counted and the log. Icon requests go through a test source that notes each name and points to
 * the server. Calling Begin() again within a test plays the game's next start on the same data
 * folder, so a list shown after it has come from disk.
 */
#include "game/ads/promotion_game_manager.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "engine/asset.h"
#include "engine/device/files.h"
#include "engine/log.h"
#include "engine/runtime.h"
#include "game/core/event_dispatcher.h"
#include "services/web/web_requests.h"
#include "tests/common/event_watcher.h"
#include "tests/common/test_runtime.h"
#include "tests/services/web/picture_server.h"

namespace korvadine::test {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Icon addresses by name on the test's picture server; names it does not know fail.
class ServerIconSource : public PromotionIconSource {
 public:
  ServerIconSource(const PictureServer& server, std::shared_ptr<std::vector<std::string>> asked)
      : server_(server), asked_(std::move(asked)) {}
  // Completes the reply at once, inside the call. Two failures can be played: "unknown.png" gets
  // no address at all, while a name the server does not serve, such as "Missing.png", gets an
  // address whose download then fails.
  bool RequestIconAddress(PromotionType, const std::string& textureName,
                          engine::Reply<std::optional<std::string>> reply) override {
    asked_->push_back(textureName);
    reply.Complete(textureName == "unknown.png" ? std::nullopt : std::optional(server_.Url("/" + textureName)));
    return true;
  }

 private:
  // Held by reference, so the server has to outlive the source handed to Install().
  const PictureServer& server_;
  std::shared_ptr<std::vector<std::string>> asked_;
};

// The values are pasted in unescaped: a quote or backslash in one would break the JSON.
std::string Entry(const std::string& name, const std::string& texture, const std::string& package, int weight = 1) {
  return R"({"GameName": ")" + name + R"(", "GameTextureName": ")" + texture + R"(", "GamePackageId": ")" + package +
         R"(", "DisplayWeight": )" + std::to_string(weight) + "}";
}
std::string List(const std::vector<std::string>& entries) {
  std::string out = R"({"ShowInterval": 1, "AdContent": [)";
  for (std::size_t i = 0; i < entries.size(); ++i) out += (i ? ", " : "") + entries[i];
  return out + "]}";
}

class PromotionGameManagerTest : public RuntimeTest {
 protected:
  void SetUp() override {
    // The icons and lists are written before Begin() makes the manager, which falls back on them
    // when it has no usable cached list.
    Put("CommonPromotionIcon/Builtin.png", PngBytes(4, 4, {255, 0, 0, 255}));
    Put("HighlyPromotionIcon/BuiltinPromo.png", PngBytes(8, 8, {0, 0, 255, 255}));
    Put("CommmonPromotionLocalJson.txt", List({Entry("Built In", "Builtin.png", "com.maker.builtin")}));
    Put("HighlyPromotionLocalJson.txt", List({Entry("Built In", "BuiltinPromo.png", "com.maker.builtin")}));
    RuntimeTest::SetUp();
    Begin();
  }
  engine::RuntimeConfig config() override {
    auto c = RuntimeTest::config();
    c.device.installedPackages = {"com.maker.installed"};
    return c;
  }
  // A (new) runtime on the same data folder with the manager and the server's icon addresses.
  void Begin() {
    Start();
    manager = rt().CreateGameObject("PromotionGameManager")->AddComponent<PromotionGameManager>();
    // The new source shares `asked` with the one before it, so names from an earlier start stay in
    // the list until a test clears it.
    PromotionIconSource::Install(std::make_unique<ServerIconSource>(server, asked));
    watcher = std::make_unique<EventWatcher>();
    watcher->Watch(EventStringEnum::OnCommonRecommentedIconChanged);
    watcher->Watch(EventStringEnum::OnHighlyRecommentedDataDownload);
  }
  // Applies a list from the backend and waits until its downloads are over.
  void Apply(bool isHighly, const std::string& text) {
    manager->ApplyJsonData(isHighly, text);
    Settle();
  }
  void Settle() {
    // Run past the delay first: until then the waiting lists may still be empty, and the wait
    // below would end before the work had begun.
    rt().RunUntil([] { return false; }, PromotionGameManager::kApplyDelay + 0.05);
    // An entry may be in progress in a _currentUpdate member, so empty waiting lists alone do not
    // mean the downloads are over. A failed ASSERT leaves this helper only; the calling test goes
    // on.
    ASSERT_TRUE(AwaitFrames(rt(), [this] {
      return needUpdateEmpty() && !manager->_currentUpdateCommonPromotionInfo &&
             !manager->_currentUpdateHighlyPromotionInfo;
    }));
  }
  bool needUpdateEmpty() const {
    return manager->needUpdateCommonPromotionInfo.empty() && manager->needUpdateHighlyPromotionInfo.empty();
  }
  // The suffix lets a plain expected name prove two things: the entry is listed and its icon
  // texture is set.
  static std::vector<std::string> Names(const std::vector<PromotionGameInfo>& list) {
    std::vector<std::string> out;
    for (const auto& e : list) out.push_back(e.gameName + (e.gameIconTexture ? "" : " (no icon)"));
    return out;
  }
  std::vector<std::string> Shown(bool isHighly) {
    return Names(isHighly ? manager->_highlyPromotionGameList : manager->_commonPromotionGameList);
  }
  // Read in binary so that the bytes compare as stored. A missing file gives an empty string, not
  // an error.
  std::string FileText(const std::filesystem::path& relative) {
    std::ifstream in(data_.path() / relative, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  bool Logged(const std::string& part) {
    for (const auto& line : rt().log().recent())
      if (line.text.find(part) != std::string::npos) return true;
    return false;
  }

  PictureServer server;
  std::shared_ptr<std::vector<std::string>> asked = std::make_shared<std::vector<std::string>>();
  PromotionGameManager* manager = nullptr;
  std::unique_ptr<EventWatcher> watcher;
};

TEST_F(PromotionGameManagerTest, WithoutACacheTheBuiltInListIsShownAndCached) {
  manager->LocalLoadJsonData();
  EXPECT_THAT(Shown(false), ElementsAre("Built In"));
  // The expected text is the built-in list that SetUp() wrote, so the cache must hold an exact
  // copy of it.
  EXPECT_EQ(FileText(PromotionGameManager::JsonCacheFile(false)),
            List({Entry("Built In", "Builtin.png", "com.maker.builtin")}));
  EXPECT_EQ(watcher->Count(EventStringEnum::OnCommonRecommentedIconChanged), 1u);
  EXPECT_THAT(*asked, IsEmpty()) << "a built-in icon is never downloaded";
  EXPECT_EQ(manager->CachePath(), (data_.path() / "Cache").string());
}

TEST_F(PromotionGameManagerTest, TheListIsCachedAsTheUtf8BytesReceivedAndTheCachedCopyIsWhatIsShown) {
  const std::string text = List({Entry("Ação — 游戏", "Builtin.png", "com.maker.utf")});
  Apply(false, text);
  EXPECT_EQ(FileText(PromotionGameManager::JsonCacheFile(false)), text);
  EXPECT_THAT(Shown(false), ElementsAre("Ação — 游戏"));
  // The new manager is handed no list, and the built-in one lacks this name, so it can come from
  // the cache file alone.
  Begin();
  manager->LocalLoadJsonData();
  EXPECT_THAT(Shown(false), ElementsAre("Ação — 游戏")) << "the next start without a network";
}

TEST_F(PromotionGameManagerTest, AListThatIsNotAListIsRefusedAndTheCachedListStays) {
  const std::string good = List({Entry("Kept", "Builtin.png", "com.maker.kept")});
  Apply(false, good);
  // Text that is not JSON, an object whose AdContent is a number, and an array at the top. The
  // good list went in first so that each of these has something to spoil.
  for (const std::string bad : {"not json", R"({"AdContent": 3})", "[1, 2]"}) {
    Apply(false, bad);
    EXPECT_EQ(FileText(PromotionGameManager::JsonCacheFile(false)), good) << bad;
    EXPECT_THAT(Shown(false), ElementsAre("Kept")) << bad;
  }
  EXPECT_TRUE(Logged("promotion list from the backend is refused"));
}

TEST_F(PromotionGameManagerTest, ADamagedCacheFileIsReplacedByTheBuiltInList) {
  rt().files().CreateDirectory(PromotionGameManager::JsonCacheFile(false).parent_path());
  rt().files().WriteAllText(PromotionGameManager::JsonCacheFile(false), "{\"AdContent\": [tru");
  manager->LocalLoadJsonData();
  EXPECT_THAT(Shown(false), ElementsAre("Built In"));
  EXPECT_EQ(FileText(PromotionGameManager::JsonCacheFile(false)),
            List({Entry("Built In", "Builtin.png", "com.maker.builtin")}));
  EXPECT_TRUE(Logged("is damaged"));
}

TEST_F(PromotionGameManagerTest, AnIconNameThatWouldLeaveTheCacheFolderIsRefusedAndNothingIsWrittenOutsideIt) {
  // The picture is served at the very address the source would give, "/" + "../../escape.png". A
  // download would therefore succeed if it were tried, so the missing file comes from the refusal
  // and not from a failed request.
  server.Serve("/../../escape.png", PngBytes(2, 2, {1, 2, 3, 255}));
  Apply(false,
        List({Entry("Escape", "../../escape.png", "com.maker.escape"), Entry("Fine", "Builtin.png", "com.fine")}));
  EXPECT_THAT(Shown(false), ElementsAre("Fine"));
  EXPECT_THAT(*asked, IsEmpty());
  EXPECT_TRUE(Logged("\"../../escape.png\" holds a folder separator"));
  for (const auto& f : std::filesystem::recursive_directory_iterator(data_.path()))
    EXPECT_NE(f.path().filename(), "escape.png") << f.path();
}

// Icons come from the built-in folder, else the device cache, else a download that is cached
// byte for byte; a download that fails leaves its entry waiting for the next start.
TEST_F(PromotionGameManagerTest, IconsAreBuiltInCachedOrDownloadedAndAFailedDownloadLeavesTheEntryWaiting) {
  const std::string fetched = PngBytes(3, 3, {0, 255, 0, 255});
  server.Serve("/Fetched.png", fetched);
  server.Serve("/Text.png", "this is not a picture", 200, "text/plain");
  server.Serve("/Huge.png", std::string(services::web::WebRequests::kMaxBodyBytes + 1, 'x'));
  // One entry per outcome: a built-in icon, a good download, an address that is not served, a
  // reply that is no picture, a body one byte over the limit, and no address. The first two reach
  // the list; the others stay waiting.
  const std::string text = List({Entry("Built", "BuiltinPromo.png", "com.a"), Entry("Fetched", "Fetched.png", "com.b"),
                                 Entry("Missing", "Missing.png", "com.c"), Entry("Text", "Text.png", "com.d"),
                                 Entry("Huge", "Huge.png", "com.e"), Entry("Unknown", "unknown.png", "com.f")});
  Apply(true, text);
  EXPECT_THAT(Shown(true), ElementsAre("Built", "Fetched"));
  EXPECT_THAT(*asked, ElementsAre("Fetched.png", "Missing.png", "Text.png", "Huge.png", "unknown.png"));
  EXPECT_EQ(FileText(PromotionGameManager::IconCacheFile(PromotionType::Highly, "Fetched.png")), fetched);
  EXPECT_FALSE(
      std::filesystem::exists(data_.path() / PromotionGameManager::IconCacheFile(PromotionType::Highly, "Text.png")));
  EXPECT_EQ(watcher->Count(EventStringEnum::OnHighlyRecommentedDataDownload), 1u + 4u)
      << "one for the built-in entry, one per download ended (none for the address that failed)";

  // The next start finds the cached icon without asking; a damaged cached icon is fetched again.
  std::ofstream(data_.path() / PromotionGameManager::IconCacheFile(PromotionType::Highly, "Huge.png")) << "junk";
  Begin();
  // Cleared so that the names below belong to the second start. The server's count is left alone,
  // so the single hit on "/Fetched.png" covers both starts.
  asked->clear();
  // The address that sent too much now sends a small picture, so the waiting entry can be
  // completed this time.
  server.Serve("/Huge.png", PngBytes(2, 2, {9, 9, 9, 255}));
  manager->LoadAndCheckLocalJsonTxt(true);
  Settle();
  EXPECT_THAT(Shown(true), ElementsAre("Built", "Fetched", "Huge"));
  EXPECT_THAT(*asked, ElementsAre("Missing.png", "Text.png", "Huge.png", "unknown.png"));
  EXPECT_EQ(server.Hits("/Fetched.png"), 1);
}

TEST_F(PromotionGameManagerTest, DisplaysGetNeitherThisGameNorInstalledAppsAndTheIconRotationWraps) {
  const std::string own = rt().device().facts().packageId;
  Apply(false, List({Entry("A", "Builtin.png", "com.a"), Entry("Self", "Builtin.png", own),
                     Entry("Installed", "Builtin.png", "com.maker.installed"), Entry("B", "Builtin.png", "com.b")}));
  Apply(true,
        List({Entry("Self", "BuiltinPromo.png", own), Entry("Installed", "BuiltinPromo.png", "com.maker.installed"),
              Entry("C", "BuiltinPromo.png", "com.c")}));
  EXPECT_THAT(Shown(false), ElementsAre("A", "Self", "Installed", "B")) << "kept in the manager's list";
  EXPECT_THAT(Names(manager->GetMoreGameIconListWithOutSelf()), ElementsAre("A", "B"));
  EXPECT_THAT(Names(manager->HighlyPromotionGameInfoList()), ElementsAre("C"));
  // A downloaded icon adds its entry whatever its package: the featured displays still skip this game.
  PromotionGameInfo self;
  // No icon is set, so if this entry slipped through it would appear as "Self downloaded (no
  // icon)".
  self.gameName = "Self downloaded";
  self.gamePackageId = own;
  manager->AddHighlyPromotionItem(self);
  EXPECT_THAT(Names(manager->HighlyPromotionGameInfoList()), ElementsAre("C"));
  std::vector<std::string> turns;
  // The rotation runs over the two entries left after filtering, not the four held: turns 0 to 4
  // give A, B, A, B, A.
  for (int i = 0; i < 5; ++i) turns.push_back(manager->GetIconAdsMessageItem()->gameName);
  EXPECT_THAT(turns, ElementsAre("A", "B", "A", "B", "A"));
}

}  // namespace
}  // namespace korvadine::test
