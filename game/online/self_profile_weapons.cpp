/*
 * Shows the weapon catalogue as a grid inside the profile window. Each time the gallery is enabled
 * it copies the template until there is an entry per weapon, then refills the entries in catalogue
 * order. Entries are kept between showings, so ownership changes appear the next time it is
 * enabled.
 */
#include "game/online/self_profile_weapons.h"

#include <string>

#include "engine/runtime.h"
#include "engine/ui/effects.h"
#include "engine/ui/graphic.h"
#include "engine/ui/selectable.h"
#include "engine/ui/text.h"
#include "game/core/weapon_item.h"
#include "game/core/weapon_manager.h"
#include "game/online/self_profile.h"
#include "game/ui/event_trigger_listener.h"

namespace korvadine {

// ---- one entry ----

void WeaponItem_Profile::Awake() { _widgets.Bind(gameObject(), kWidgetNames); }

void WeaponItem_Profile::InitInfo(const WeaponItem& weaponItem) {
  // Keeps a pointer, not a copy, so the record must outlive the entry. The owned flag is a
  // snapshot that lasts until the next InitInfo.
  _currentItem = &weaponItem;
  _isOwnedWeapon = weaponItem.owned;
  if (auto* icon = _widgets.Get<engine::ui::Image>(kWeaponIconImg)) icon->sprite = weaponItem.whiteGunSprite;
  _widgets.SetText(kWeaponNameTxt, weaponItem.Name());
  const engine::Color nameColor = _isOwnedWeapon ? _ownedColor_WeaponName : _unOwnedColor_WeaponName;
  if (engine::GameObject* name = _widgets[kWeaponNameTxt]) {
    if (auto* label = name->GetComponent<engine::ui::Text>()) label->color = nameColor;
    if (auto* shadow = name->GetComponent<engine::ui::Shadow>()) shadow->effectColor = nameColor;
  }
  // The background is the image on the entry's own object, so it is not looked up in the widget
  // table.
  if (auto* background = GetComponent<engine::ui::Image>())
    background->color = _isOwnedWeapon ? _ownedColor_WeaponBg : _unOwnedColor_WeaponBg;
}

// ---- the gallery ----

void ChangeWeaponPlane::Awake() {
  _widgets.Bind(gameObject(), kWidgetNames);
  EventTriggerListener::OnClickAddListener(
      _widgets.Get<engine::ui::Button>(kBackBtn), *this, [this] { OnClickBackBtn(); }, true);
}

// Entries whose component is gone are skipped, so callers get no null pointers.
std::vector<WeaponItem_Profile*> ChangeWeaponPlane::Entries() const {
  std::vector<WeaponItem_Profile*> entries;
  for (const auto& entry : _profileWeaponItemList) {
    if (WeaponItem_Profile* item = entry.get()) entries.push_back(item);
  }
  return entries;
}

void ChangeWeaponPlane::OnEnable() {
  const WeaponManager* weapons = WeaponManager::Instance.get();
  if (!weapons) return;
  const std::vector<const WeaponItem*>& list = weapons->weapons;
  engine::GameObject* content = _widgets[kWeaponContent];
  const engine::GameObject* original = _weaponItemPrefab.get();
  // Only the shortfall is created: with 30 weapons the first showing makes 30 copies and the next
  // none.
  while (content && original && _profileWeaponItemList.size() < list.size()) {
    engine::GameObject* copy = runtime().Instantiate(*original, &content->transform());
    copy->SetName(original->name() + std::to_string(_profileWeaponItemList.size() + 1));
    copy->transform().SetLocalPosition(engine::Vec3{0, 0, 0});
    copy->transform().SetLocalRotation(engine::Quat{1, 0, 0, 0});
    copy->transform().SetLocalScale(engine::Vec3{1, 1, 1});
    auto* entry = copy->GetComponent<WeaponItem_Profile>();
    // Without this exit the list would not grow, and the loop would go on copying forever.
    if (!entry) break;
    _profileWeaponItemList.emplace_back(entry);
  }
  const std::vector<WeaponItem_Profile*> entries = Entries();
  for (std::size_t i = 0; i < entries.size() && i < list.size(); ++i) {
    // The entry is made active before it is filled, since InitInfo writes to widgets that Awake
    // binds.
    if (!entries[i]->gameObject().activeSelf()) entries[i]->gameObject().SetActive(true);
    entries[i]->InitInfo(*list[i]);
  }
}

// The gallery does not hide itself; ShowSelfInfoPlane switches all three panels of the profile
// together.
void ChangeWeaponPlane::OnClickBackBtn() {
  if (SelfProfile* profile = SelfProfile::instance.get()) profile->ShowSelfInfoPlane();
}

}  // namespace korvadine
