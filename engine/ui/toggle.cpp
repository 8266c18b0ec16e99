/*
 * Switches toggles on and off and keeps their groups consistent. A toggle joins its group while
 * enabled, and Set asks the joined group before changing anything, then lets it darken the others.
 * The group writes its members' state directly, so darkening them does not pass through Set and
 * its refusal.
 */
#include "engine/ui/toggle.h"

#include <algorithm>

namespace engine::ui {

// ---- Toggle ----

void Toggle::Set(bool value, bool notify) {
  if (isOn_ == value) return;
  ToggleGroup* group = joined_.get();
  if (group && !value && !group->allowSwitchOff) {
    // Refuses before any state changes or listener runs, so clicking the sole lit member leaves it
    // lit.
    const auto lit = group->ActiveToggles();
    if (lit.size() == 1 && lit.front() == this) return;
  }
  // Stored before the notifications, so listeners already see this toggle in its new state.
  isOn_ = value;
  if (group && value) group->NotifyToggleOn(*this, notify);
  if (notify) onValueChanged.Invoke(value);
}

void Toggle::SetGroup(ToggleGroup* group) {
  // Leaves the old group while joined_ still names it. A toggle that is not active just records
  // the new group, and OnEnable joins it later.
  Leave();
  group_ = group;
  if (isActiveAndEnabled()) Join();
}

void Toggle::Join() {
  if (!group_) return;
  group_->Register(*this);
  joined_ = group_;
}

void Toggle::Leave() {
  if (ToggleGroup* group = joined_.get()) group->Unregister(*this);
  joined_.reset();
}

void Toggle::OnPointerClick(PointerEventData&) {
  if (IsInteractable()) SetIsOn(!isOn_);
}

void Toggle::OnEnable() { Join(); }
void Toggle::OnDisable() { Leave(); }

// ---- ToggleGroup ----

std::vector<Toggle*> ToggleGroup::toggles() const {
  std::vector<Toggle*> out;
  for (const Ref<Toggle>& t : toggles_) {
    // Members already destroyed are passed over.
    if (t) out.push_back(t.get());
  }
  return out;
}

void ToggleGroup::Register(Toggle& toggle) {
  if (std::find(toggles_.begin(), toggles_.end(), &toggle) != toggles_.end()) return;
  // Written directly, so the newcomer's listeners do not hear of it.
  if (toggle.isOn_ && AnyTogglesOn()) toggle.isOn_ = false;
  toggles_.emplace_back(&toggle);
}

void ToggleGroup::Unregister(Toggle& toggle) {
  std::erase_if(toggles_, [&](const Ref<Toggle>& t) { return !t || t.get() == &toggle; });
}

void ToggleGroup::NotifyToggleOn(Toggle& toggle, bool sendCallback) {
  for (Toggle* other : toggles()) {
    if (other == &toggle || !other->isOn_) continue;
    other->isOn_ = false;
    if (sendCallback) other->onValueChanged.Invoke(false);
  }
}

bool ToggleGroup::AnyTogglesOn() const { return GetFirstActiveToggle() != nullptr; }

std::vector<Toggle*> ToggleGroup::ActiveToggles() const {
  std::vector<Toggle*> out;
  for (Toggle* t : toggles()) {
    if (t->isOn_) out.push_back(t);
  }
  return out;
}

Toggle* ToggleGroup::GetFirstActiveToggle() const {
  for (Toggle* t : toggles()) {
    if (t->isOn_) return t;
  }
  return nullptr;
}

void ToggleGroup::SetAllTogglesOff(bool sendCallback) {
  const bool allowed = allowSwitchOff;
  // Lifted for the loop, because Set would otherwise refuse to turn off the last lit member.
  allowSwitchOff = true;
  for (Toggle* t : toggles()) t->Set(false, sendCallback);
  allowSwitchOff = allowed;
}

void ToggleGroup::EnsureValidState() {
  if (allowSwitchOff || AnyTogglesOn()) return;
  const auto members = toggles();
  if (!members.empty()) members.front()->SetIsOn(true);
}

}  // namespace engine::ui
