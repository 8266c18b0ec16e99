/*
 * Checks how ResourceManager turns ids, enum values and numbers into assets, and how it loads the
 * tips and weapon tables into GameConst. The first fixture writes small manifests and tables with
 * Put, starts a runtime on them and compares the path, name or width of what comes back; table
 * faults are read both from the thrown ContentError and from the runtime's log. The second fixture
 * runs the same lookups on the real content folder, so a renamed or missing asset fails here. Both
 * reach ResourceManager and GameConst as singletons.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fmt/format.h>

#include <functional>
#include <set>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/resources.h"
#include "game/core/game_const.h"
#include "game/core/game_language.h"
#include "game/core/resource_manager.h"
#include "game/core/ui_resource_defines.h"
#include "game/register_game.h"
#include "tests/common/test_runtime.h"

namespace korvadine::test {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::SizeIs;

// Holders with inline sprites: `names` are the keys; each sprite is `width` = its position.
std::string HolderManifest(const std::vector<std::string>& names) {
  // A nlohmann object keeps its keys sorted as text, so the order of `names` is lost in the dump,
  // and HeadSprite10 is written before HeadSprite2. Only the width still tells the original
  // position.
  nlohmann::json holders = nlohmann::json::object();
  for (std::size_t i = 0; i < names.size(); ++i) {
    holders[names[i]] = {{"sprite", {{"width", static_cast<int>(i)}, {"height", 1}}}};
  }
  return nlohmann::json{{"holders", holders}}.dump();
}

// The five text fields that a tips or weapon record has to carry. Tests erase or mistype one of
// them to make a faulty record.
const char* const kLanguageKeys[] = {"english_Des", "chinese_Des", "chinese_Des_Tra", "japanese_Des", "portuguese_Des"};

// Each text joins the stem and its own key, so stem "a" gives "a-english_Des". A loader that puts
// a text into the wrong language field is then caught by a plain comparison.
nlohmann::json Described(const std::string& stem) {
  nlohmann::json e = nlohmann::json::object();
  for (const char* key : kLanguageKeys) e[key] = stem + "-" + key;
  return e;
}
// The stem is separate from the name so that two records can share a weapon name and still be told
// apart by their texts.
nlohmann::json Weapon(const std::string& name, const std::string& stem) {
  nlohmann::json e = Described(stem);
  e["weaponName"] = name;
  return e;
}

// Gives short access to the two singletons and two views of a failure: the error lines in the log
// and the message of the exception.
class ResourceManagerTest : public RuntimeTest {
 protected:
  ResourceManager& rm() { return *ResourceManager::GetInstance(); }
  GameConst& gc() { return *GameConst::GetInstance(); }
  // Reads only the lines the log still lists as recent, and returns their bare text so that it can
  // be compared with an exception message.
  std::vector<std::string> ErrorLines() {
    std::vector<std::string> out;
    for (const auto& line : rt().log().recent()) {
      if (line.level == engine::LogLevel::Error) out.push_back(line.text);
    }
    return out;
  }
  // The ContentError message of fn, or "" when it throws none.
  static std::string ContentErrorOf(const std::function<void()>& fn) {
    // Only ContentError is caught. An exception of another type leaves this helper and fails the
    // test, so a wrong error type cannot pass as a content error.
    try {
      fn();
    } catch (const engine::ContentError& e) {
      return e.what();
    }
    return "";
  }
};

TEST_F(ResourceManagerTest, NumSpriteSortsDigitsByObjectNameAndFallsBackToTheFirst) {
  // Paths in one order, object names in the reverse one: the sort must use the names.
  nlohmann::json holders = nlohmann::json::object();
  // D0 is named Num9 with width 9, and D9 is named Num0 with width 0. Sorting by path would return
  // the sprite of width 9 for digit 0.
  for (int i = 0; i < 10; ++i) {
    const int digit = 9 - i;
    holders[fmt::format("D{}", i)] = {{"name", fmt::format("Num{}", digit)},
                                      {"sprite", {{"width", digit}, {"height", 1}}}};
  }
  Put("Game/WaveNum/manifest.json", nlohmann::json{{"holders", holders}}.dump());
  Start();
  for (int digit = 0; digit < 10; ++digit) {
    ASSERT_NE(rm().GetNumSprite(digit), nullptr);
    EXPECT_EQ(rm().GetNumSprite(digit)->width, digit);
  }
  // Numbers above 9 or below 0 give the first sprite of the sorted list, which is digit 0.
  EXPECT_EQ(rm().GetNumSprite(10)->width, 0);
  EXPECT_EQ(rm().GetNumSprite(-1)->width, 0);
  // The out-of-range lookups above must not have added anything to the list.
  EXPECT_THAT(rm().numList, SizeIs(10));
}

TEST_F(ResourceManagerTest, NumSpriteIsNoneWithoutDigits) {
  // With an empty list there is no first sprite to fall back to, so even a valid digit gives null.
  EXPECT_EQ(rm().GetNumSprite(0), nullptr);
  EXPECT_EQ(rm().GetNumSprite(5), nullptr);
}

TEST_F(ResourceManagerTest, HeadSpritesComeInNaturalNameOrder) {
  std::vector<std::string> names;
  // Twelve names are enough to tell natural order from text order, in which HeadSprite10 would
  // come before HeadSprite2.
  for (int i = 12; i >= 1; --i) names.push_back("HeadSprite" + std::to_string(i));
  Put("HeadSprite/HeadSprites/manifest.json", HolderManifest(names));
  Put("HeadSprite/UnKnown/manifest.json", HolderManifest({"Unknown"}));
  Start();

  std::vector<std::string> order;
  for (const engine::Sprite* s : rm().GetHeadSprites()) order.push_back(s->name);
  EXPECT_THAT(order,
              ElementsAre("HeadSprite1", "HeadSprite2", "HeadSprite3", "HeadSprite4", "HeadSprite5", "HeadSprite6",
                          "HeadSprite7", "HeadSprite8", "HeadSprite9", "HeadSprite10", "HeadSprite11", "HeadSprite12"));

  // Indexes count from 1, so index 1 is the first sprite in natural order. Zero and negative
  // indexes give the sprite from the separate UnKnown folder.
  const std::vector<std::pair<int, std::string>> byIndex = {
      {-1, "HeadSprite/UnKnown/Unknown"},
      {0, "HeadSprite/UnKnown/Unknown"},
      {1, "HeadSprite/HeadSprites/HeadSprite1"},
      {12, "HeadSprite/HeadSprites/HeadSprite12"},
  };
  for (const auto& [index, path] : byIndex) {
    const engine::Sprite* s = rm().GetHeadSprite(index);
    ASSERT_NE(s, nullptr) << index;
    EXPECT_EQ(s->path, path) << index;
  }
  EXPECT_EQ(rm().GetHeadSprite(13), nullptr);
}

TEST_F(ResourceManagerTest, LeaderBoardRankMedalsClampToOneTwoThree) {
  Put("LeaderBoard/Rank/manifest.json", HolderManifest({"Rank1", "Rank2", "Rank3"}));
  Start();
  // Ranks outside 1 to 3 take the nearest medal: -5 and 0 become Rank1, and 57 becomes Rank3.
  const std::vector<std::pair<int, std::string>> cases = {
      {-5, "Rank1"}, {0, "Rank1"}, {1, "Rank1"}, {2, "Rank2"}, {3, "Rank3"}, {57, "Rank3"},
  };
  for (const auto& [rank, medal] : cases) {
    const engine::Sprite* s = rm().GetLeaderBoardRankIMg(rank);
    ASSERT_NE(s, nullptr) << rank;
    EXPECT_EQ(s->path, "LeaderBoard/Rank/" + medal) << rank;
  }
}

TEST_F(ResourceManagerTest, SpriteGettersReadTheCataloguePaths) {
  // Each manifest key becomes the last part of an asset path, so "Normal" here is found as
  // Map/MapTypeStar/Normal.
  Put("Map/MapTypeStar/manifest.json", HolderManifest({"Normal", "Team", "Zombie", "Defuse"}));
  Put("Map/ModeState/manifest.json", HolderManifest({"Selected", "UnSelected"}));
  Put("Shop/WeaponType/manifest.json",
      HolderManifest({"Knife", "Pistola", "Rifle", "MachineGun", "Sniper", "Grenade", "Howitzer"}));
  Put("SignIn/RewardType/manifest.json", HolderManifest({"Coin", "Grenade", "MedicalBag", "Gun"}));
  Put("LeaderBoard/LeaderBoardTitleImg/manifest.json", HolderManifest({"Null", "HeadShot", "Kill", "Defuse"}));
  Put("CountryCodeIcon/manifest.json", HolderManifest({"BR"}));
  // This one is a holder file of its own at the content root, so its path has no folder part.
  Put("GraySprite.holder.json", R"({"sprite": {"width": 8, "height": 8}})");
  Start();

  ResourceManager& r = rm();
  // The getters are wrapped in lambdas because their parameter types differ; in this form one loop
  // can call them all. The path is the full asset path, so a getter that reads the right name from
  // the wrong folder fails too.
  const std::vector<std::pair<std::function<const engine::Sprite*()>, std::string>> cases = {
      {[&] { return r.GetMapStarSpriteByGameType(GameType::Normal); }, "Map/MapTypeStar/Normal"},
      {[&] { return r.GetMapStarSpriteByGameType(GameType::Team); }, "Map/MapTypeStar/Team"},
      {[&] { return r.GetMapStarSpriteByGameType(GameType::Zombie); }, "Map/MapTypeStar/Zombie"},
      {[&] { return r.GetMapStarSpriteByGameType(GameType::Defuse); }, "Map/MapTypeStar/Defuse"},
      {[&] { return r.GetModeStateBg(true); }, "Map/ModeState/Selected"},
      {[&] { return r.GetModeStateBg(false); }, "Map/ModeState/UnSelected"},
      {[&] { return r.GetShopTypeSprite(WeaponType::Knife); }, "Shop/WeaponType/Knife"},
      {[&] { return r.GetShopTypeSprite(WeaponType::Pistola); }, "Shop/WeaponType/Pistola"},
      {[&] { return r.GetShopTypeSprite(WeaponType::Rifle); }, "Shop/WeaponType/Rifle"},
      {[&] { return r.GetShopTypeSprite(WeaponType::MachineGun); }, "Shop/WeaponType/MachineGun"},
      {[&] { return r.GetShopTypeSprite(WeaponType::Sniper); }, "Shop/WeaponType/Sniper"},
      {[&] { return r.GetShopTypeSprite(WeaponType::Grenade); }, "Shop/WeaponType/Grenade"},
      {[&] { return r.GetShopTypeSprite(WeaponType::Howitzer); }, "Shop/WeaponType/Howitzer"},
      {[&] { return r.GetSignInRewardIcon(SignInGiftType::Coin); }, "SignIn/RewardType/Coin"},
      {[&] { return r.GetSignInRewardIcon(SignInGiftType::Grenade); }, "SignIn/RewardType/Grenade"},
      {[&] { return r.GetSignInRewardIcon(SignInGiftType::MedicalBag); }, "SignIn/RewardType/MedicalBag"},
      {[&] { return r.GetSignInRewardIcon(SignInGiftType::Gun); }, "SignIn/RewardType/Gun"},
      {[&] { return r.GetLeaderBoardTitleImg(LeaderBoardType::Null); }, "LeaderBoard/LeaderBoardTitleImg/Null"},
      {[&] { return r.GetLeaderBoardTitleImg(LeaderBoardType::HeadShot); }, "LeaderBoard/LeaderBoardTitleImg/HeadShot"},
      {[&] { return r.GetLeaderBoardTitleImg(LeaderBoardType::Kill); }, "LeaderBoard/LeaderBoardTitleImg/Kill"},
      {[&] { return r.GetLeaderBoardTitleImg(LeaderBoardType::Defuse); }, "LeaderBoard/LeaderBoardTitleImg/Defuse"},
      {[&] { return r.GetPlayerCountryImg("BR"); }, "CountryCodeIcon/BR"},
      {[&] { return r.GetGrayBtnSprite(); }, "GraySprite"},
  };
  for (const auto& [get, path] : cases) {
    const engine::Sprite* s = get();
    // ASSERT ends the test at the first missing sprite, because the next line would follow a null
    // pointer.
    ASSERT_NE(s, nullptr) << path;
    EXPECT_EQ(s->path, path);
  }
  // Challenge has no star sprite, and "ZZ" has no flag in the manifest above. Both are answered
  // with null and not with some default picture.
  EXPECT_EQ(r.GetMapStarSpriteByGameType(GameType::Challenge), nullptr);
  EXPECT_EQ(r.GetPlayerCountryImg("ZZ"), nullptr);
}

TEST_F(ResourceManagerTest, SpriteGettersWantAHolderNotABareSprite) {
  // The asset sits at exactly the path the getter reads, but it is a sprite and not a holder, so
  // the lookup by kind finds nothing.
  Put("Map/ModeState/Selected.sprite.json", R"({"width": 4, "height": 4})");
  Start();
  EXPECT_EQ(rm().GetModeStateBg(true), nullptr);
}

TEST_F(ResourceManagerTest, CountryCodesListEachHolderNameOnce) {
  // "US" is put at two paths, CountryCodeIcon/US and CountryCodeIcon/Old/US, so that a repeated
  // name could show up in the list.
  Put("CountryCodeIcon/manifest.json", HolderManifest({"US", "CN", "JP"}));
  Put("CountryCodeIcon/Old/manifest.json", HolderManifest({"US"}));
  Start();
  const std::vector<std::string> codes = rm().GetCountryCodeList();
  // The set ignores order and would also hide a repeat, which is why the size of the list itself
  // is checked as well.
  EXPECT_EQ(std::set<std::string>(codes.begin(), codes.end()), (std::set<std::string>{"CN", "JP", "US"}));
  EXPECT_THAT(codes, SizeIs(3));
}

TEST_F(ResourceManagerTest, CountryCodesAreEmptyWithoutFlags) { EXPECT_THAT(rm().GetCountryCodeList(), IsEmpty()); }

TEST_F(ResourceManagerTest, HitEffectsLoadByEffectNameAndAreKept) {
  const std::vector<std::string> names = {"Effect_Blood",        "Effect_Wood",        "Effect_Iron",
                                          "Effect_Ground",       "Effect_IceWall",     "Effect_Blood_Green",
                                          "Effect_Blood_Zombie", "Effect_ZombieRitual"};
  // The template's own name and the last part of its path are the same here; the test below
  // compares the path.
  for (const auto& name : names) Put("Game/Effect/" + name + ".template.json", R"({"name": ")" + name + R"("})");
  Start();
  ResourceManager& r = rm();
  // Some getter names differ from the asset they load: ZombieDeathEffect reads
  // Effect_ZombieRitual, and BloodEffect_Zombie reads Effect_Blood_Zombie. The pairs fix that
  // mapping.
  const std::vector<std::pair<std::function<const engine::Template*()>, std::string>> cases = {
      {[&] { return r.BloodEffect(); }, "Effect_Blood"},
      {[&] { return r.WoodEffect(); }, "Effect_Wood"},
      {[&] { return r.IronEffect(); }, "Effect_Iron"},
      {[&] { return r.GroundEffect(); }, "Effect_Ground"},
      {[&] { return r.IceWallEffect(); }, "Effect_IceWall"},
      {[&] { return r.Effect_Blood_Green(); }, "Effect_Blood_Green"},
      {[&] { return r.BloodEffect_Zombie(); }, "Effect_Blood_Zombie"},
      {[&] { return r.ZombieDeathEffect(); }, "Effect_ZombieRitual"},
  };
  for (const auto& [get, name] : cases) {
    const engine::Template* t = get();
    ASSERT_NE(t, nullptr) << name;
    EXPECT_EQ(t->path, "Game/Effect/" + name);
    // A second call has to return the same pointer as the first.
    EXPECT_EQ(get(), t);
  }
  // A number with no effect behind it reads as null and does not throw.
  EXPECT_EQ(r.GetHitEffect(static_cast<HitEffect>(42)), nullptr);
}

TEST_F(ResourceManagerTest, HitEffectThatIsNotAnObjectReadsAsNone) {
  // A sprite lies where the template is expected. Both the named getter and the general one have
  // to treat that as no effect.
  Put("Game/Effect/Effect_Wood.sprite.json", R"({"width": 4, "height": 4})");
  Start();
  EXPECT_EQ(rm().WoodEffect(), nullptr);
  EXPECT_EQ(rm().GetHitEffect(HitEffect::Effect_Wood), nullptr);
}

TEST_F(ResourceManagerTest, WindowTemplatesLiveUnderTheInterfaceFolder) {
  // Lists every window that has a template path. The size check below ties this list to the
  // dictionary, so a window added there fails the test until it is added here too.
  const std::vector<std::pair<UIType, std::string>> paths = {
      {UIType::StartGame, "UIInterface/StartGame"},     {UIType::GameMenu, "UIInterface/GameMenu"},
      {UIType::Loading, "UIInterface/Loading"},         {UIType::MapChoosePlane, "UIInterface/MapChoosePlane"},
      {UIType::ShopPlane, "UIInterface/ShopPlane"},     {UIType::Setting, "UIInterface/Setting"},
      {UIType::MoreGame, "UIInterface/MoreGame"},       {UIType::LeaderBoard, "UIInterface/LeaderBoard"},
      {UIType::SelfProfile, "UIInterface/SelfProfile"}, {UIType::GamePlane, "UIInterface/GamePlane"},
      {UIType::Settlement, "UIInterface/Settlement"},   {UIType::RatePlane, "UIInterface/RatePlane"},
      {UIType::SignInPlane, "UIInterface/SignInPlane"}, {UIType::LuckDrawPlane, "UIInterface/LuckDrawPlane"},
      {UIType::QuitGame, "UIInterface/QuitGame"},
  };
  for (const auto& [type, path] : paths) EXPECT_EQ(UIResourceDefines::GetUIPrefabPath(type), path);
  EXPECT_THAT(UIResourceDefines::windowPrefabPathDic, SizeIs(paths.size()));
  // Asking for UnKnown is a mistake in the calling code and throws, whereas a known window whose
  // template is absent only gives null, as the Setting lookup below shows.
  EXPECT_THROW(UIResourceDefines::GetUIPrefabPath(UIType::UnKnown), std::logic_error);

  Put("UIInterface/ShopPlane.template.json", R"({"name": "ShopPlane"})");
  Start();
  ASSERT_NE(rm().GetWindowPrefab(UIType::ShopPlane), nullptr);
  EXPECT_EQ(rm().GetWindowPrefab(UIType::ShopPlane)->path, "UIInterface/ShopPlane");
  EXPECT_EQ(rm().GetWindowPrefab(UIType::Setting), nullptr);
  EXPECT_THROW(rm().GetWindowPrefab(UIType::UnKnown), std::logic_error);
}

TEST_F(ResourceManagerTest, TablesFillTheDescriptionsOnceEach) {
  // The third tip repeats the first one in full, so three records must leave two tips, in the
  // order of their first appearance.
  Put("Tips/Tips.json", nlohmann::json{{"tips", {Described("a"), Described("b"), Described("a")}}}.dump());
  // The two AK47 records differ in every text. The loaded entry therefore shows which one was
  // kept, and it has to be the first.
  Put("WeaponDescription/WeaponDescription.json",
      nlohmann::json{{"weapons", {Weapon("AK47", "first"), Weapon("AWP", "awp"), Weapon("AK47", "second")}}}.dump());
  Start();
  rm().LoadTipesMessage();
  rm().LoadWeaponMessageThings();

  // ASSERT guards the indexing below, which would read past the end of a shorter list.
  ASSERT_THAT(gc()._listTips, SizeIs(2));
  const TipsMessage& a = gc()._listTips[0];
  EXPECT_EQ(a.english_Des, "a-english_Des");
  EXPECT_EQ(a.chinese_Des, "a-chinese_Des");
  EXPECT_EQ(a.chinese_Des_Tra, "a-chinese_Des_Tra");
  EXPECT_EQ(a.japanese_Des, "a-japanese_Des");
  EXPECT_EQ(a.portuguese_Des, "a-portuguese_Des");
  EXPECT_EQ(gc()._listTips[1].english_Des, "b-english_Des");

  ASSERT_THAT(gc().WeaponMessageDeci(), SizeIs(2));
  const WeaponMessage& ak = gc().WeaponMessageDeci().at("AK47");
  EXPECT_EQ(ak.weaponName, "AK47");
  EXPECT_EQ(ak.english_Des, "first-english_Des");
  EXPECT_EQ(ak.chinese_Des_Tra, "first-chinese_Des_Tra");
  EXPECT_EQ(ak.japanese_Des, "first-japanese_Des");
  EXPECT_EQ(ak.portuguese_Des, "first-portuguese_Des");
  EXPECT_EQ(ak.chinese_Des, "first-chinese_Des");

  // Counts log lines and not table entries: the second AK47 is left out of the table but its name
  // is still logged, so the count is 2 while the table holds one.
  int loggedNames = 0;
  for (const auto& line : rt().log().recent()) {
    if (line.level == engine::LogLevel::Info && line.text.find("AK47") != std::string::npos) ++loggedNames;
  }
  EXPECT_EQ(loggedNames, 2) << "each weapon element is logged by name";
  // A repeated record is accepted input, so it must not leave an error line.
  EXPECT_THAT(ErrorLines(), IsEmpty());
}

TEST_F(ResourceManagerTest, FaultyWeaponElementStopsTheTableThere) {
  // The fault sits in the middle on purpose: AK47 before it shows what is kept, and AWP after it
  // shows that reading stops.
  nlohmann::json lacking = Weapon("M249", "m249");
  lacking.erase("japanese_Des");
  Put("WeaponDescription/WeaponDescription.json",
      nlohmann::json{{"weapons", {Weapon("AK47", "ak"), lacking, Weapon("AWP", "awp")}}}.dump());
  Start();
  const std::string error = ContentErrorOf([&] { rm().LoadWeaponMessageThings(); });
  // The message has to name the table, the element counted from zero and the missing field, which
  // together are enough to find the fault in the file.
  EXPECT_THAT(error, HasSubstr("WeaponDescription/WeaponDescription"));
  EXPECT_THAT(error, HasSubstr("weapons[1]"));
  EXPECT_THAT(error, HasSubstr("japanese_Des"));
  // The same text is thrown and logged, and logged exactly once.
  EXPECT_THAT(ErrorLines(), ElementsAre(error));
  // Entries read before the fault stay in the table. A caller that catches the error is left with
  // a part of the table and not with an empty one.
  EXPECT_THAT(gc().WeaponMessageDeci(), SizeIs(1));
  EXPECT_TRUE(gc().WeaponMessageDeci().contains("AK47"));
}

TEST_F(ResourceManagerTest, BrokenTipsTablesAreErrors) {
  nlohmann::json noEnglish = Described("x");
  noEnglish.erase("english_Des");
  // Here the field is present but holds a number, which must be refused just like a missing one.
  nlohmann::json numeric = Described("y");
  numeric["portuguese_Des"] = 3;
  // One broken document, a piece of text its error must contain, and the size the tips list must
  // have afterwards.
  struct Case {
    std::string doc;
    std::string mentions;
    std::size_t kept;  // records read before the fault
  };
  // The first three fail at a single element, so the records before it count: one before tips[1],
  // none before tips[0]. The fourth is cut off and cannot be parsed, and the fifth is valid JSON
  // without the "tips" key, so neither yields a record.
  const std::vector<Case> cases = {
      {nlohmann::json{{"tips", {Described("ok"), noEnglish, Described("after")}}}.dump(), "tips[1]", 1},
      {nlohmann::json{{"tips", {Described("ok"), numeric}}}.dump(), "portuguese_Des", 1},
      {nlohmann::json{{"tips", {"just text", Described("ok")}}}.dump(), "tips[0]", 0},
      {R"({"tips": [)", "not valid JSON", 0},
      {R"({"weapons": []})", "\"tips\"", 0},
  };
  for (const Case& c : cases) {
    Put("Tips/Tips.json", c.doc);
    // Each case needs a new start. The checks expect exactly one error line and only this
    // document's tips, so lines or tips left from the case before would break them.
    Start();
    const std::string error = ContentErrorOf([&] { rm().LoadTipesMessage(); });
    EXPECT_THAT(error, HasSubstr("Tips/Tips")) << c.doc;
    EXPECT_THAT(error, HasSubstr(c.mentions)) << c.doc;
    EXPECT_THAT(ErrorLines(), ElementsAre(error)) << c.doc;
    EXPECT_THAT(gc()._listTips, SizeIs(c.kept)) << c.doc;
  }
}

TEST_F(ResourceManagerTest, MissingTablesAreErrors) {
  // No table has been put, so the load has nothing to read. That is reported like a broken table,
  // by an exception and by one log line for each call.
  EXPECT_THAT(ContentErrorOf([&] { rm().LoadTipesMessage(); }), HasSubstr("Tips/Tips"));
  EXPECT_THAT(ContentErrorOf([&] { rm().LoadWeaponMessageThings(); }),
              HasSubstr("WeaponDescription/WeaponDescription"));
  EXPECT_THAT(ErrorLines(), SizeIs(2));
}

// The shipped content holds everything the catalogue reads today.
class ShippedCatalogueTest : public RuntimeTest {
 protected:
  // Builds the runtime here in place of the base SetUp, because the content root has to be changed
  // before the runtime is constructed from the config.
  void SetUp() override {
    RegisterGameTypes();  // shipped templates carry game components
    engine::RuntimeConfig c = config();
    c.contentRoot = SourceContentDir();
    runtime_ = std::make_unique<engine::Runtime>(c);
  }
};

TEST_F(ShippedCatalogueTest, EveryRequiredAssetLoads) {
  engine::Resources& res = rt().resources();
  int checked = 0;
  for (const CatalogueRequirement& req : CatalogueRequirements()) {
    // Entries marked pending are neither loaded nor counted.
    if (req.pending) continue;
    ++checked;
    if (req.IsFolder()) {
      // A folder entry is met by at least minCount assets of its kind; a single entry has to load
      // by its exact path.
      EXPECT_GE(res.LoadAllAssets(req.kind, req.path).size(), req.minCount)
          << engine::KindName(req.kind) << "s under " << req.path;
    } else {
      EXPECT_NE(res.LoadAsset(req.kind, req.path), nullptr) << engine::KindName(req.kind) << " " << req.path;
    }
  }
  // Without this the test would also pass when the requirement list is empty or nearly all
  // pending, since the loop would then check little or nothing.
  EXPECT_GT(checked, 50);
}

TEST_F(ShippedCatalogueTest, DigitsAreNamedInDigitOrder) {
  for (int digit = 0; digit < 10; ++digit) {
    const engine::Sprite* s = ResourceManager::GetInstance()->GetNumSprite(digit);
    ASSERT_NE(s, nullptr);
    // Compares the last character of the name with the digit. If a digit were missing from the
    // content, the ones after it would move down a place and fail here.
    EXPECT_EQ(s->name.back(), static_cast<char>('0' + digit)) << s->name;
  }
}

TEST_F(ShippedCatalogueTest, DescriptionTablesLoadCompletely) {
  ResourceManager::GetInstance()->LoadTipesMessage();
  ResourceManager::GetInstance()->LoadWeaponMessageThings();
  const GameConst& gc = *GameConst::GetInstance();

  EXPECT_GE(gc._listTips.size(), 20u);
  for (const TipsMessage& tip : gc._listTips) {
    // Walks over pointers to the five fields, so each language of each tip is checked without
    // copying the strings.
    for (const std::string* text :
         {&tip.english_Des, &tip.chinese_Des, &tip.chinese_Des_Tra, &tip.japanese_Des, &tip.portuguese_Des}) {
      EXPECT_FALSE(text->empty()) << tip.english_Des;
    }
  }
  std::set<std::string> names;
  for (const auto& [name, wm] : gc.WeaponMessageDeci()) {
    names.insert(name);
    for (const std::string* text :
         {&wm.english_Des, &wm.chinese_Des, &wm.chinese_Des_Tra, &wm.japanese_Des, &wm.portuguese_Des}) {
      EXPECT_FALSE(text->empty()) << name;
    }
  }
  // Compares for equality, so a weapon added to the shipped table fails this test just as a
  // removed one does, and the list has to be updated with the content.
  EXPECT_EQ(names, (std::set<std::string>{"AK47", "AWP", "Grenade", "Glock", "Knife", "M1014", "M249", "RPG7", "M4A1",
                                          "Deagle", "MP5"}));
}

}  // namespace
}  // namespace korvadine::test
