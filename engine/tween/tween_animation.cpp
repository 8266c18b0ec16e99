/*
 * Turns the authored settings of a component into a running tween. A process-wide table maps an
 * animation type to a finder, which yields a getter, a setter and an object to link for a given
 * GameObject. Make looks up that channel, fixes the start value, builds the tween through To and
 * keeps the handle that the playback methods act on. Start, DOPlay and DORestart differ only in
 * when they call Make. The types must be registered before content that names them is loaded.
 */
#include "engine/tween/tween_animation.h"

#include <algorithm>
#include <map>

#include "engine/runtime.h"
#include "engine/types.h"

namespace engine {

namespace {
std::map<TweenAnimationType, TweenChannelFinder>& Channels() {
  // Built on first use, so a finder can be registered at any point in startup. Fade and AnchorPos
  // have no entry until one is registered.
  static std::map<TweenAnimationType, TweenChannelFinder> channels = {
      {TweenAnimationType::Scale,
       [](GameObject& go) -> std::optional<TweenChannel> {
         Transform* t = &go.transform();
         return TweenChannel{[t] { return t->localScale(); }, [t](Vec3 v) { t->SetLocalScale(v); }, t};
       }},
      {TweenAnimationType::LocalMove,
       [](GameObject& go) -> std::optional<TweenChannel> {
         Transform* t = &go.transform();
         return TweenChannel{[t] { return t->localPosition(); }, [t](Vec3 v) { t->SetLocalPosition(v); }, t};
       }},
      {TweenAnimationType::Move,
       [](GameObject& go) -> std::optional<TweenChannel> {
         Transform* t = &go.transform();
         return TweenChannel{[t] { return t->position(); }, [t](Vec3 v) { t->SetPosition(v); }, t};
       }},
  };
  return channels;
}
}  // namespace

// A second finder for the same type replaces the first, built-in ones included.
void RegisterTweenChannel(TweenAnimationType type, TweenChannelFinder finder) { Channels()[type] = std::move(finder); }

std::optional<TweenChannel> TweenAnimation::Channel() {
  auto it = Channels().find(animationType);
  // An empty finder counts as no channel, since calling an empty std::function would throw.
  return it != Channels().end() && it->second ? it->second(gameObject()) : std::nullopt;
}

bool TweenAnimation::Make() {
  std::optional<TweenChannel> channel = Channel();
  if (!channel) {
    runtime().log().Warningf("TweenAnimation on '{}': nothing to animate", detail::ObjectPath(&gameObject()));
    return false;
  }
  // To reads its start value only once the delay is over, so a remake first puts the remembered
  // value back. Scaling 1 to 2 and killed at 1.5, it runs from 1 again, not from 1.5.
  if (startValue_) {
    channel->set(*startValue_);
  } else {
    startValue_ = channel->get();
  }
  // Set only after a channel was found, so DOPlay can try again after a failed Make.
  made_ = true;
  // Authored negatives are content slips: play them as zero.
  tween_ = To(channel->get, channel->set, endValue, std::max(duration, 0.0f));
  tween_.SetEase(easeType)
      .SetDelay(std::max(delay, 0.0f))
      .SetLoops(loops, loopType)
      .SetAutoKill(autoKill)
      .SetLink(this);
  // The built-in getters and setters hold a raw Transform pointer, so the tween must end with that
  // object too.
  if (channel->link) tween_.SetLink(channel->link);
  return true;
}

void TweenAnimation::Start() {
  if (autoPlay) Make();
}

void TweenAnimation::DOPlay() {
  if (made_) {
    tween_.Play();
  } else {
    Make();
  }
}

void TweenAnimation::DORestart() {
  // A finished tween kept by autoKill = false is still active and rewinds, delay included; a
  // killed or never made one is built anew.
  if (tween_.IsActive()) {
    tween_.Restart();
  } else {
    Make();
  }
}

void TweenAnimation::DOPause() { tween_.Pause(); }

void TweenAnimation::DOKill() {
  tween_.Kill();
  // made_ and startValue_ survive, so a later DOPlay makes nothing while DORestart rebuilds from
  // the first start value.
  tween_ = {};
}

void TweenAnimation::OnDestroy() { tween_.Kill(); }

void RegisterTweenTypes() {
  auto& r = TypeRegistry::Get();
  r.Enum<EaseType>({
      {"Linear", EaseType::Linear},
      {"InSine", EaseType::InSine},
      {"OutSine", EaseType::OutSine},
      {"InOutSine", EaseType::InOutSine},
      {"InQuad", EaseType::InQuad},
      {"OutQuad", EaseType::OutQuad},
      {"InOutQuad", EaseType::InOutQuad},
      {"InCubic", EaseType::InCubic},
      {"OutCubic", EaseType::OutCubic},
      {"InOutCubic", EaseType::InOutCubic},
      {"InQuart", EaseType::InQuart},
      {"OutQuart", EaseType::OutQuart},
      {"InOutQuart", EaseType::InOutQuart},
      {"InQuint", EaseType::InQuint},
      {"OutQuint", EaseType::OutQuint},
      {"InOutQuint", EaseType::InOutQuint},
      {"InExpo", EaseType::InExpo},
      {"OutExpo", EaseType::OutExpo},
      {"InOutExpo", EaseType::InOutExpo},
      {"InCirc", EaseType::InCirc},
      {"OutCirc", EaseType::OutCirc},
      {"InOutCirc", EaseType::InOutCirc},
      {"InElastic", EaseType::InElastic},
      {"OutElastic", EaseType::OutElastic},
      {"InOutElastic", EaseType::InOutElastic},
      {"InBack", EaseType::InBack},
      {"OutBack", EaseType::OutBack},
      {"InOutBack", EaseType::InOutBack},
      {"InBounce", EaseType::InBounce},
      {"OutBounce", EaseType::OutBounce},
      {"InOutBounce", EaseType::InOutBounce},
  });
  r.Enum<LoopType>({{"Restart", LoopType::Restart}, {"Yoyo", LoopType::Yoyo}});
  // These names only let content choose a type; Make still warns and returns false for one without
  // a finder.
  r.Enum<TweenAnimationType>({{"Scale", TweenAnimationType::Scale},
                              {"LocalMove", TweenAnimationType::LocalMove},
                              {"Move", TweenAnimationType::Move},
                              {"Fade", TweenAnimationType::Fade},
                              {"AnchorPos", TweenAnimationType::AnchorPos}});
  // The handle, made_ and startValue_ are not fields, so copying fields to another component
  // leaves its playback state alone.
  r.Component<TweenAnimation>("TweenAnimation")
      .Field("duration", &TweenAnimation::duration)
      .Field("delay", &TweenAnimation::delay)
      .Field("animationType", &TweenAnimation::animationType)
      .Field("endValue", &TweenAnimation::endValue)
      .Field("easeType", &TweenAnimation::easeType)
      .Field("loops", &TweenAnimation::loops)
      .Field("loopType", &TweenAnimation::loopType)
      .Field("autoPlay", &TweenAnimation::autoPlay)
      .Field("autoKill", &TweenAnimation::autoKill);
}

}  // namespace engine
