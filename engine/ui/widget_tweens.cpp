/*
 * Drives a graphic's alpha and a rect's anchored position by tween, in two ways: calls that build
 * a Tween directly, and channels registered by animation type that find the component on a given
 * object. Both read and write through lambdas holding a raw component pointer, so the component
 * goes along as the tween's link or in the channel.
 */
#include "engine/ui/widget_tweens.h"

#include <optional>

#include "engine/tween/tween_animation.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"

namespace engine {

Tween FadeTo(ui::Graphic& graphic, float alpha, double seconds) {
  ui::Graphic* g = &graphic;
  return To([g] { return g->color.a; }, [g](float a) { g->color.a = a; }, alpha, seconds).SetLink(g);
}

Tween AnchorPosTo(ui::RectTransform& rect, Vec2 target, double seconds) {
  ui::RectTransform* r = &rect;
  return To([r] { return r->anchoredPosition; }, [r](Vec2 v) { r->anchoredPosition = v; }, target, seconds).SetLink(r);
}

namespace ui {

// The first graphic's alpha (in x), and the rect's anchored position (in x, y).
void RegisterWidgetTweenChannels() {
  // Nullopt when the object has no graphic. Alpha 0.5 reads as (0.5, 0, 0), and writing back
  // ignores y and z.
  RegisterTweenChannel(TweenAnimationType::Fade, [](GameObject& go) -> std::optional<TweenChannel> {
    Graphic* g = go.GetComponent<Graphic>();
    if (!g) return std::nullopt;
    return TweenChannel{[g] { return Vec3(g->color.a, 0, 0); }, [g](Vec3 v) { g->color.a = v.x; }, g};
  });
  RegisterTweenChannel(TweenAnimationType::AnchorPos, [](GameObject& go) -> std::optional<TweenChannel> {
    RectTransform* r = go.GetComponent<RectTransform>();
    if (!r) return std::nullopt;
    return TweenChannel{[r] { return Vec3(r->anchoredPosition, 0); },
                        [r](Vec3 v) { r->anchoredPosition = Vec2(v.x, v.y); }, r};
  });
}

}  // namespace ui
}  // namespace engine
