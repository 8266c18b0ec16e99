/*
 * A repeating timer, started on enable and cancelled on disable, sets the image's alpha by the
 * parity of a switch counter.
 */
#include "game/ui/arrow_color.h"

#include "engine/runtime.h"
#include "engine/ui/graphic.h"

namespace korvadine {

void ArrowColor::Awake() { _changeColorImg = GetComponent<engine::ui::Image>(); }

void ArrowColor::OnEnable() {
  _changeTimes = 0;
  _blink = runtime().scheduler().InvokeRepeating(this, kInterval, kInterval, [this] { ChangeColor(); });
}

void ArrowColor::OnDisable() {
  runtime().scheduler().CancelInvoke(_blink);
  _blink = {};
}

void ArrowColor::ChangeColor() {
  const bool odd = _changeTimes % 2 == 1;
  // By default counts 0, 1, 2 give alpha 1, about 0.41, 1; isToUnOpaque swaps the two.
  const bool dimmed = isToUnOpaque ? !odd : odd;
  if (engine::ui::Image* image = _changeColorImg.get()) image->color = {1, 1, 1, dimmed ? kDimmedAlpha : 1.0f};
  ++_changeTimes;
}

}  // namespace korvadine
