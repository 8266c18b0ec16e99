/*
 * Drives the player's own profile window through the running game: its totals, name field, head
 * chooser and weapon gallery. Open() brings up the backend component, the menu scene and the
 * window in that order, and the tests then act through widgets and read back what is shown, what
 * ArchiveData stores and, for the head, what the backend holds. State that the window should start
 * from, such as the stored name or head, is therefore set before Open(), or followed by another
 * OnPlaneEnable() call to refresh it.
 */
#include "game/online/self_profile.h"

#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "engine/runtime.h"
#include "engine/types.h"
#include "engine/ui/graphic.h"
#include "engine/ui/input_field.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_driver.h"
#include "engine/ui/utf8.h"
#include "game/core/archive_data.h"
#include "game/core/event_dispatcher.h"
#include "game/core/resource_manager.h"
#include "game/core/weapon_item.h"
#include "game/core/weapon_manager.h"
#include "game/online/play_fab_manager.h"
#include "game/online/self_profile_head.h"
#include "game/online/self_profile_weapons.h"
#include "game/ui/ui_main_controller.h"
#include "game/ui/ui_window_manager.h"
#include "services/backend/backend_client.h"
#include "tests/common/event_watcher.h"
#include "tests/game/shipped_content_test.h"

namespace korvadine::test {
namespace {

// Has no behaviour of its own; it gives CloudHeadIndex() a live component to tie its backend reply
// to.
class Asker : public engine::Component {};

// The menu scene with the backend component (logged in unless asked otherwise) and the profile
// window opened as the lobby's own-info button does.
class SelfProfileTest : public ShippedContentTest {
 protected:
  // For the offline case the client is set to fail every request before PlayFabManager is added,
  // so no login attempt can get through first. The other settings are copied from the client and
  // stay as they were.
  void Open(bool login = true) {
    if (!login) {
      auto& client = services::backend::BackendClient::Of(rt());
      services::backend::BackendSettings offline = client.settings();
      offline.failure = 1.0;
      client.Configure(offline);
    }
    engine::GameObject* holder = rt().CreateGameObject("PlayFabManager");
    holder->AddComponent<PlayFabManager>();
    // The scene load that follows would otherwise destroy the holder and the login with it.
    rt().DontDestroyOnLoad(holder);
    rt().LoadScene("Start");
    rt().Step();
    if (login) {
      ASSERT_TRUE(rt().RunUntil([] { return PlayFabManager::instance->IsLoginedPlayFab(); }, 5));
    }
    rt().RunFor(1);
    UIMainController::GetInstance()->Push(UIType::SelfProfile);
    window = dynamic_cast<SelfProfile*>(UIWindowManager::GetInstance()->GetWindow(UIType::SelfProfile));
    // A fatal assertion only returns from this helper, so callers wrap Open() in
    // ASSERT_NO_FATAL_FAILURE to keep from going on with a null window.
    ASSERT_NE(window, nullptr);
    window->OnPlaneEnable();
    rt().Step();
  }
  engine::GameObject* Widget(SelfProfile::Widget w) { return window->WidgetObject(w); }
  // A widget that is missing counts as not shown, and so does one whose parent is inactive, even
  // if it is active itself.
  bool Shown(SelfProfile::Widget w) { return Widget(w) && Widget(w)->activeInHierarchy(); }
  // Compares what a player reads, without colour or size tags. The widget must exist and carry a
  // Text, as neither is checked.
  std::string Seen(SelfProfile::Widget w) {
    return engine::ui::StripRichText(Widget(w)->GetComponent<engine::ui::Text>()->text);
  }
  // Goes through the UI driver by object path instead of calling the button's handler directly.
  bool Tap(engine::GameObject* o) { return engine::ui::Tap(rt(), engine::detail::ObjectPath(o)); }
  engine::ui::InputField& Field() {
    return *Widget(SelfProfile::kNameInputField)->GetComponent<engine::ui::InputField>();
  }
  // Replaces the name as a player would: focus, clear, type.
  void Retype(const std::string& name) {
    Field().ActivateInputField();
    Field().SetText("");
    Field().Type(name);
  }
  // The window open on a stored head icon, then its head chooser, with the info events watched
  // from then on.
  void OpenChooserWithHead(int stored, EventWatcher& events) {
    ArchiveData::GetInstance()->SetSelfHeadSpriteIndex(stored);
    ASSERT_NO_FATAL_FAILURE(Open());
    // Watching starts after Open(), so announcements made while logging in and opening stay out of
    // the counts the tests compare.
    events.Watch(EventStringEnum::OnSelfInfoChanged);
    ASSERT_TRUE(Tap(Widget(SelfProfile::kChangeHeadImgBtn)));
    rt().Step();  // the grid lays the new icons out
  }
  ChangeHeadPlane& Chooser() { return *Widget(SelfProfile::kChangeHeadPlane)->GetComponent<ChangeHeadPlane>(); }
  // The icons' indexes whose selection mark shows.
  std::vector<int> Marked() {
    std::vector<int> out;
    // Indexes come in the chooser's order, and a second mark left on by mistake would show up as
    // an extra entry.
    for (HeadIconItem* icon : Chooser().Icons())
      if (icon->WidgetObject(HeadIconItem::kChooseImg)->activeInHierarchy()) out.push_back(icon->ImageIndex());
    return out;
  }

  // The head index of the cloud-save record the backend holds for the player; -1 without one.
  int CloudHeadIndex() {
    // Asks the backend itself, not the local archive, and steps the game until the reply arrives
    // or 5 seconds pass. A timeout, an error reply, a missing record and a record without the
    // field all give -1, which no test expects as a head.
    auto* asker = rt().CreateGameObject("Asker")->AddComponent<Asker>();
    std::optional<services::backend::Result<services::backend::UserDataResult>> heard;
    services::backend::BackendClient::Of(rt()).GetUserData(
        {},
        services::backend::BackendReply<services::backend::UserDataResult>(*asker, [&heard](auto r) { heard = r; }));
    // An EXPECT, because a fatal assertion can't be used in a function that returns a value; the
    // check below handles the timeout.
    EXPECT_TRUE(rt().RunUntil([&] { return heard.has_value(); }, 5));
    if (!heard || !heard->value) return -1;
    const auto it = heard->value->data.find("QXPlayerData_2");
    if (it == heard->value->data.end()) return -1;
    return nlohmann::json::parse(it->second.value).value("HeadIndex", -1);
  }

  // Null until Open() finds the window, and set again by each Open().
  SelfProfile* window = nullptr;
};

// Coins and name come from the local archive and show without a login, while the id and the global
// totals need the backend and fall back to placeholders.
TEST_F(SelfProfileTest, OfflineTheIdIsNullAndTheTotalsAreDashes) {
  ArchiveData::GetInstance()->SetPlayerMoney(1234);
  ArchiveData::GetInstance()->SetSelfName("Walker");
  ASSERT_NO_FATAL_FAILURE(Open(false));
  EXPECT_EQ(Seen(SelfProfile::kIdTxt), "null");
  EXPECT_EQ(Seen(SelfProfile::kSelfCoinNumTxt), "1234");
  EXPECT_EQ(Seen(SelfProfile::kGlobalHeadShotRankTxt), "---");
  EXPECT_EQ(Seen(SelfProfile::kGlobalHeadShotTxt), "---");
  EXPECT_EQ(Seen(SelfProfile::kGlobalKillNumTxt), "---");
  EXPECT_EQ(Field().text(), "Walker");
  EXPECT_TRUE(Shown(SelfProfile::kSelfInfoPlane));
  EXPECT_FALSE(Shown(SelfProfile::kChangeHeadPlane));
}

TEST_F(SelfProfileTest, OnlineTheIdIsTheBackendsAndTheOwnTotalsShow) {
  ASSERT_NO_FATAL_FAILURE(Open());
  EXPECT_EQ(Seen(SelfProfile::kIdTxt), services::backend::BackendClient::Of(rt()).playerId());
  EXPECT_NE(Seen(SelfProfile::kIdTxt), "null");
  // A fresh account has no entries yet.
  EXPECT_EQ(Seen(SelfProfile::kGlobalHeadShotRankTxt), "---");
}

// Names are measured in characters, never bytes, and kept only when they are long enough.
TEST_F(SelfProfileTest, ANameIsSavedOnLeavingOnlyWhenValid) {
  // The cases sit on both sides of the three-character minimum. "王小" is 2 characters but 6 bytes
  // in UTF-8, so a byte count would show "6/" and accept it.
  const struct {
    const char* typed;
    const char* counter;
    bool wrong;
  } cases[] = {
      {"ab", "2/", true},
      {"abc", "3/", false},
      {"王小", "2/", true},
      {"王小明", "3/", false},
  };
  for (const auto& c : cases) {
    // Each case starts from the same valid name in both the archive and the manager, so a rejected
    // name can be told apart by "Walker" still being there.
    ArchiveData::GetInstance()->SetSelfName("Walker");
    ASSERT_NO_FATAL_FAILURE(Open());
    PlayFabManager::instance->SetSelfName("Walker");
    window->OnPlaneEnable();
    Retype(c.typed);
    const std::string limit = std::to_string(Field().characterLimit);
    EXPECT_EQ(Seen(SelfProfile::kLengthTipsTxt), c.counter + limit) << c.typed;
    EXPECT_EQ(Shown(SelfProfile::kWrongTips), c.wrong) << c.typed;
    const auto& counter = *Widget(SelfProfile::kLengthTipsTxt)->GetComponent<engine::ui::Text>();
    const engine::Color red{1, 0, 0, 1};
    const engine::Color white{1, 1, 1, 1};
    EXPECT_EQ(counter.color, c.wrong ? red : white) << c.typed;
    // Popping the window is the leaving that saves: "abc" replaces "Walker", while "ab" is
    // dropped.
    UIMainController::GetInstance()->Pop();
    rt().Step();
    EXPECT_EQ(ArchiveData::GetInstance()->GetSelfName(), c.wrong ? "Walker" : c.typed) << c.typed;
    // Open() creates its own manager and scene, so the game is restarted for the next case.
    Stop();
    Start();
  }
}

TEST_F(SelfProfileTest, TheNameFieldTakesNoMoreThanItsLimitInCharacters) {
  ASSERT_NO_FATAL_FAILURE(Open());
  const int limit = Field().characterLimit;
  ASSERT_GT(limit, 0);
  std::string typed;
  // Three characters past the limit, so the field has something to cut off.
  for (int i = 0; i < limit + 3; ++i) typed += "名";
  Retype(typed);
  EXPECT_EQ(Seen(SelfProfile::kLengthTipsTxt), std::to_string(limit) + "/" + std::to_string(limit));
  // size() counts bytes, and "名" takes 3 in UTF-8: a limit of 10 would give 30. A cut in the
  // middle of a character would break this equality.
  EXPECT_EQ(Field().text().size(), static_cast<std::size_t>(limit) * std::string("名").size());
  EXPECT_FALSE(Shown(SelfProfile::kWrongTips));
}

TEST_F(SelfProfileTest, TheEditHintBlinksUntilTheFieldIsFocused) {
  ASSERT_NO_FATAL_FAILURE(Open());
  std::vector<bool> seen;
  for (int i = 0; i < 3; ++i) {
    // Sampled before each wait, at 0, 1 and 2 blink periods after opening, hence on, off, on.
    seen.push_back(Shown(SelfProfile::kInputFieldContentImgTip));
    rt().RunFor(SelfProfile::kTipsBlinkSeconds);
  }
  EXPECT_EQ(seen, (std::vector<bool>{true, false, true}));
  Field().ActivateInputField();
  rt().RunFor(2 * SelfProfile::kTipsBlinkSeconds);
  EXPECT_TRUE(window->isForced);
  EXPECT_FALSE(Shown(SelfProfile::kInputFieldContentImgTip));
}

TEST_F(SelfProfileTest, PickingAnotherHeadStoresItAndAnnouncesIt) {
  EventWatcher events;
  ASSERT_NO_FATAL_FAILURE(OpenChooserWithHead(2, events));
  EXPECT_FALSE(Shown(SelfProfile::kSelfInfoPlane));
  ASSERT_TRUE(Shown(SelfProfile::kChangeHeadPlane));
  EXPECT_EQ(Chooser().Icons().size(), ResourceManager::GetInstance()->GetHeadSprites().size());
  EXPECT_EQ(Marked(), (std::vector<int>{2}));

  // Positions start at 0 and head indexes at 1, so the icon at position 3 is head 4.
  ASSERT_TRUE(Tap(Chooser().Icons()[3]->WidgetObject(HeadIconItem::kChooseBtn)));
  EXPECT_EQ(Marked(), (std::vector<int>{4}));
  EXPECT_EQ(ArchiveData::GetInstance()->GetSelfHeadSpriteIndex(), 2) << "stored only on leaving the chooser";
  ASSERT_TRUE(Tap(Chooser().WidgetObject(ChangeHeadPlane::kBackBtn)));
  EXPECT_EQ(ArchiveData::GetInstance()->GetSelfHeadSpriteIndex(), 4);
  // One change is announced once, although picking and leaving are two steps.
  EXPECT_EQ(events.Count(EventStringEnum::OnSelfInfoChanged), 1u);
  EXPECT_EQ(CloudHeadIndex(), 4) << "uploaded with the cloud save";
  EXPECT_TRUE(Shown(SelfProfile::kSelfInfoPlane));
  EXPECT_FALSE(Shown(SelfProfile::kChangeHeadPlane));
  EXPECT_EQ(Widget(SelfProfile::kSelfHeadImg)->GetComponent<engine::ui::Image>()->sprite,
            ResourceManager::GetInstance()->GetHeadSprite(4));
}

TEST_F(SelfProfileTest, LeavingTheChooserWithoutAnotherPickChangesNothing) {
  EventWatcher events;
  ASSERT_NO_FATAL_FAILURE(OpenChooserWithHead(2, events));
  // Position 1 is head 2, the one already stored, so this is a tap that picks nothing new.
  ASSERT_TRUE(Tap(Chooser().Icons()[1]->WidgetObject(HeadIconItem::kChooseBtn)));
  ASSERT_TRUE(Tap(Chooser().WidgetObject(ChangeHeadPlane::kBackBtn)));
  EXPECT_EQ(ArchiveData::GetInstance()->GetSelfHeadSpriteIndex(), 2);
  EXPECT_EQ(events.Count(EventStringEnum::OnSelfInfoChanged), 0u);
}

TEST_F(SelfProfileTest, TheWeaponGalleryColoursEachWeaponByOwnership) {
  // The catalogue is filled before Open() and kept through its scene load, so the gallery has
  // weapons to list.
  engine::GameObject* catalogue = rt().CreateGameObject("WeaponManager");
  catalogue->AddComponent<WeaponManager>()->InitWeapon();
  rt().DontDestroyOnLoad(catalogue);
  ASSERT_NO_FATAL_FAILURE(Open());
  engine::GameObject* plane = Widget(SelfProfile::kChangeWeaponPlane);
  Widget(SelfProfile::kSelfInfoPlane)->SetActive(false);
  plane->SetActive(true);
  auto& gallery = *plane->GetComponent<ChangeWeaponPlane>();

  // Entries and weapons are matched by position, so the gallery must keep the manager's order;
  // equal sizes are asserted first to keep the indexing in range.
  const std::vector<const WeaponItem*>& weapons = WeaponManager::Instance->weapons;
  const std::vector<WeaponItem_Profile*> entries = gallery.Entries();
  ASSERT_EQ(entries.size(), weapons.size());
  int owned = 0;
  for (std::size_t i = 0; i < entries.size(); ++i) {
    const WeaponItem_Profile& entry = *entries[i];
    const std::string& name = weapons[i]->Name();
    EXPECT_EQ(entry.CurrentItem(), weapons[i]) << name;
    EXPECT_EQ(entry.WidgetObject(WeaponItem_Profile::kWeaponNameTxt)->GetComponent<engine::ui::Text>()->text, name);
    const auto* background = entry.GetComponent<engine::ui::Image>();
    const auto* label = entry.WidgetObject(WeaponItem_Profile::kWeaponNameTxt)->GetComponent<engine::ui::Text>();
    // The expected colours are read from the entry's own fields, so the test checks which one is
    // chosen, not its value.
    EXPECT_EQ(background->color, weapons[i]->owned ? entry._ownedColor_WeaponBg : entry._unOwnedColor_WeaponBg) << name;
    EXPECT_EQ(label->color, weapons[i]->owned ? entry._ownedColor_WeaponName : entry._unOwnedColor_WeaponName) << name;
    owned += weapons[i]->owned ? 1 : 0;
  }
  // Requires at least one owned and one unowned weapon; otherwise one of the two colour branches
  // would go untested.
  EXPECT_GT(owned, 0);
  EXPECT_LT(owned, static_cast<int>(weapons.size()));

  rt().Step();
  ASSERT_TRUE(Tap(gallery.WidgetObject(ChangeWeaponPlane::kBackBtn)));
  EXPECT_TRUE(Shown(SelfProfile::kSelfInfoPlane));
  EXPECT_FALSE(plane->activeInHierarchy());
}

// The caption over the name field follows its text, but never grows past the field.
TEST_F(SelfProfileTest, TheNameCaptionSizesToItsTextUpToTheFieldsWidth) {
  ASSERT_NO_FATAL_FAILURE(Open());
  const auto& field = *Widget(SelfProfile::kNameInputField)->GetComponent<engine::ui::RectTransform>();
  const auto& caption = *Widget(SelfProfile::kInputFieldContentTip)->GetComponent<engine::ui::RectTransform>();
  const int fontSize = Widget(SelfProfile::kInputFieldContentTip)->GetComponent<engine::ui::Text>()->fontSize;
  const struct {
    const char* name;
    bool fillsField;
  } cases[] = {{"Walker", false}, {"王小明", false}, {"ABCDEFGHIJKLMNOPQRSTUVWX", true}};
  for (const auto& c : cases) {
    // The name is set on the manager and the window refreshed, which lets one open window serve
    // all the cases.
    PlayFabManager::instance->SetSelfName(c.name);
    window->OnPlaneEnable();
    // The caption is fitted after a delay, so twice that time passes before it is measured.
    rt().RunFor(2 * SelfProfile::kCaptionFitDelay);
    // Each character is taken as one font size wide: at size 20, "Walker" gives 120 and "王小明" 60.
    // The 24-letter name is expected to reach the cap, the field's width.
    const float expected =
        c.fillsField ? field.rect().width
                     : static_cast<float>(engine::ui::Utf8Length(c.name) * static_cast<std::size_t>(fontSize));
    EXPECT_FLOAT_EQ(caption.rect().width, expected) << c.name;
  }
}

}  // namespace
}  // namespace korvadine::test
