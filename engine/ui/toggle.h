#pragma once

#include <vector>

#include "engine/ref.h"
#include "engine/ui/selectable.h"

namespace engine::ui {

class ToggleGroup;

// An on/off switch. In a group it is a member while active and enabled.
class Toggle : public Selectable {
 public:
  Listeners<bool> onValueChanged;

  bool isOn() const { return isOn_; }
  // Listeners run when the state changes. Turning one on turns the group's others off (their
  // listeners first); turning the group's only lit toggle off is refused unless the group
  // allows switching off.
  void SetIsOn(bool value) { Set(value, true); }
  void SetIsOnWithoutNotify(bool value) { Set(value, false); }

  ToggleGroup* group() const { return group_.get(); }
  void SetGroup(ToggleGroup* group);

  void OnPointerClick(PointerEventData& data) override;
  void OnEnable() override;
  void OnDisable() override;

 private:
  friend void RegisterUiTypes();
  friend class ToggleGroup;
  void Set(bool value, bool notify);
  void Join();
  void Leave();

  bool isOn_ = false;
  Ref<ToggleGroup> group_;
  Ref<ToggleGroup> joined_;  // the group this toggle is a member of right now
};

// Keeps at most one of its toggles on (exactly one, unless allowSwitchOff).
class ToggleGroup : public Component {
 public:
  bool allowSwitchOff = false;

  // Turns every member except `toggle` off.
  void NotifyToggleOn(Toggle& toggle, bool sendCallback = true);
  bool AnyTogglesOn() const;
  std::vector<Toggle*> ActiveToggles() const;  // the members that are on
  Toggle* GetFirstActiveToggle() const;
  // Even when switching off is not allowed.
  void SetAllTogglesOff(bool sendCallback = true);
  // Without allowSwitchOff: lights the first member when none is on.
  void EnsureValidState();
  // Members in the order they joined.
  std::vector<Toggle*> toggles() const;

  void Start() override { EnsureValidState(); }

 private:
  friend class Toggle;
  // A newcomer that is on while another member already is comes in off: the choice already
  // made stands.
  void Register(Toggle& toggle);
  void Unregister(Toggle& toggle);

  std::vector<Ref<Toggle>> toggles_;
};

}  // namespace engine::ui
