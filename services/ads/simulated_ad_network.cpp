/*
 * Stands in for the ad servers behind both ad SDKs: it decides whether a request fills and how a
 * show ends, logs what happened, and calls the SDKs back through the runtime's scheduler. Each
 * callback is parked in pending_ under an id and only the id is scheduled, so Fire can run it or,
 * during a pause, hold it until SetPaused schedules it again. The tables at the top tie enum
 * values and setting keys to their text for parsing and printing alike, so a new value or key
 * needs a row there.
 */
#include "services/ads/simulated_ad_network.h"

#include <algorithm>

#include <fmt/format.h>

#include "engine/runtime.h"
#include "services/setting_text.h"

namespace services::ads {

namespace {

template <class E>
struct Name {
  E value;
  const char* text;
};
constexpr Name<AdSource> kSources[] = {{AdSource::Mediation, "mediation"}, {AdSource::Network, "network"}};
constexpr Name<AdFormat> kFormats[] = {
    {AdFormat::Banner, "banner"}, {AdFormat::Interstitial, "interstitial"}, {AdFormat::Rewarded, "rewarded"}};
constexpr Name<RecordKind> kKinds[] = {
    {RecordKind::Request, "request"}, {RecordKind::Show, "show"}, {RecordKind::Event, "event"}};
constexpr Name<ViewerEnding> kEndings[] = {
    {ViewerEnding::Watch, "watch"}, {ViewerEnding::Close, "close"}, {ViewerEnding::Fail, "fail"}};
constexpr Name<RewardOrder> kOrders[] = {{RewardOrder::RewardedFirst, "rewarded-first"},
                                         {RewardOrder::ClosedFirst, "closed-first"},
                                         {RewardOrder::Seeded, "random"}};

// Scans the table for the value. The text is a string literal, so the returned view stays valid
// for the whole run.
template <class E, std::size_t N>
std::string_view NameOf(const Name<E> (&names)[N], E value) {
  for (const auto& n : names) {
    if (n.value == value) return n.text;
  }
  // A value without a row prints as "?" instead of throwing.
  return "?";
}

// Joins the spellings for an error message; kEndings gives "watch|close|fail".
template <class E, std::size_t N>
std::string Choices(const Name<E> (&names)[N]) {
  std::string out;
  for (const auto& n : names) out += fmt::format("{}{}", out.empty() ? "" : "|", n.text);
  return out;
}

// Being [[noreturn]] lets ParseName end with a call to it and no return statement.
[[noreturn]] void Refuse(std::string_view key, std::string_view value, std::string_view why) {
  throw AdSettingsError(
      fmt::format("ad setting {}='{}': {} (accepted keys: {})", key, value, why, NetworkSettings::AcceptedKeys()));
}

// The match is exact and case-sensitive: "close" is accepted for "viewer", "Close" is refused with
// the list of choices.
template <class E, std::size_t N>
E ParseName(const Name<E> (&names)[N], std::string_view key, std::string_view value) {
  for (const auto& n : names) {
    if (value == n.text) return n.value;
  }
  Refuse(key, value, fmt::format("expected {}", Choices(names)));
}

double ParseNumber(std::string_view key, std::string_view value, double min, double max) {
  const SettingNumber number = ParseSettingNumber(value, min, max);
  if (number.problem) Refuse(key, value, *number.problem);
  return number.value;
}

// The settings' keys, each written once: parsed by Set, printed by ToJson.
constexpr double kLongest = 3600;
// Plain function pointers, which lambdas without captures convert to; that is what lets kKeys be
// constexpr.
struct Key {
  const char* name;
  void (*set)(NetworkSettings&, std::string_view key, std::string_view value);
  nlohmann::json (*get)(const NetworkSettings&);
};
constexpr Key kKeys[] = {
    {"fill", [](NetworkSettings& s, std::string_view k, std::string_view v) { s.fillRate = ParseNumber(k, v, 0, 1); },
     [](const NetworkSettings& s) { return nlohmann::json(s.fillRate); }},
    {"latency",
     [](NetworkSettings& s, std::string_view k, std::string_view v) { s.loadLatency = ParseNumber(k, v, 0, kLongest); },
     [](const NetworkSettings& s) { return nlohmann::json(s.loadLatency); }},
    {"viewer", [](NetworkSettings& s, std::string_view k, std::string_view v) { s.viewer = ParseName(kEndings, k, v); },
     [](const NetworkSettings& s) { return nlohmann::json(ToString(s.viewer)); }},
    {"order",
     [](NetworkSettings& s, std::string_view k, std::string_view v) { s.rewardOrder = ParseName(kOrders, k, v); },
     [](const NetworkSettings& s) { return nlohmann::json(ToString(s.rewardOrder)); }},
    {"show",
     [](NetworkSettings& s, std::string_view k, std::string_view v) { s.showSeconds = ParseNumber(k, v, 0, kLongest); },
     [](const NetworkSettings& s) { return nlohmann::json(s.showSeconds); }},
    {"retry",
     [](NetworkSettings& s, std::string_view k, std::string_view v) {
       s.retrySeconds = ParseNumber(k, v, 0, kLongest);
     },
     [](const NetworkSettings& s) { return nlohmann::json(s.retrySeconds); }},
};

}  // namespace

std::string_view ToString(AdSource source) { return NameOf(kSources, source); }
std::string_view ToString(AdFormat format) { return NameOf(kFormats, format); }
std::string_view ToString(RecordKind kind) { return NameOf(kKinds, kind); }
std::string_view ToString(ViewerEnding ending) { return NameOf(kEndings, ending); }
std::string_view ToString(RewardOrder order) { return NameOf(kOrders, order); }

// ---- NetworkSettings ----

std::string_view NetworkSettings::AcceptedKeys() {
  // Joined once, on the first call; the returned view points into this static string.
  static const std::string keys = [] {
    std::string out;
    for (const Key& k : kKeys) out += (out.empty() ? "" : ", ") + std::string(k.name);
    return out;
  }();
  return keys;
}

// A value that fails to parse throws before the assignment, so the setting keeps what it had.
void NetworkSettings::Set(std::string_view key, std::string_view value) {
  for (const Key& k : kKeys) {
    if (key == k.name) return k.set(*this, key, value);
  }
  Refuse(key, value, "unknown key");
}

// Entries are applied to a local copy, so one bad entry throws and the caller never sees
// half-applied settings.
NetworkSettings NetworkSettings::FromJson(const nlohmann::json& ads) {
  NetworkSettings out;
  if (ads.is_null()) return out;
  if (!ads.is_object()) throw AdSettingsError("ad settings: expected an object of " + std::string(AcceptedKeys()));
  SetFromJson(ads, out, [](const std::string& key, const std::string& value) {
    Refuse(key, value, "expected a number or a name");
  });
  return out;
}

// Enum settings are written with the spellings Set accepts, such as "closed-first".
nlohmann::json NetworkSettings::ToJson() const {
  nlohmann::json out = nlohmann::json::object();
  for (const Key& k : kKeys) out[k.name] = k.get(*this);
  return out;
}

// An unset field matches anything, so an empty query counts every record.
bool RecordQuery::Matches(const AdRecord& r) const {
  return (!source || *source == r.source) && (!format || *format == r.format) && (!kind || *kind == r.kind) &&
         (!unit || *unit == r.unit) && (!event || *event == r.event);
}

// ---- SimulatedAdNetwork ----

SimulatedAdNetwork::SimulatedAdNetwork(engine::Runtime& runtime)
    : runtime_(runtime),
      settings_(NetworkSettings::FromJson(runtime.config().settings.value("ads", nlohmann::json()))) {}

SimulatedAdNetwork::~SimulatedAdNetwork() = default;

SimulatedAdNetwork& SimulatedAdNetwork::Of(engine::Runtime& runtime) {
  return runtime.GetOrCreate<SimulatedAdNetwork>();
}

void SimulatedAdNetwork::Request(const AdPlacement& placement, std::function<void(bool)> answer) {
  Record(placement, RecordKind::Request, {});
  // Drawn even at fill 0 or 1, so the draws that follow do not depend on the fill rate.
  const bool filled = runtime_.random().Value() < settings_.fillRate;
  // Fill and wait are both fixed at the request, so a Configure before the answer changes neither.
  // With a fill rate of 0.25, a draw of 0.2 fills and 0.3 does not. The empty event name keeps the
  // answer itself out of the records.
  Deliver(placement, {}, settings_.loadLatency, [answer = std::move(answer), filled] { answer(filled); });
}

// The ending comes straight from the settings. Only the Seeded order uses up a random number, so
// switching to or from it shifts the fill draws of later requests.
SimulatedAdNetwork::ShowPlan SimulatedAdNetwork::Show(const AdPlacement& placement) {
  Record(placement, RecordKind::Show, {});
  bool rewardedFirst = settings_.rewardOrder == RewardOrder::RewardedFirst;
  if (settings_.rewardOrder == RewardOrder::Seeded) rewardedFirst = runtime_.random().Value() < 0.5;
  return {settings_.viewer, rewardedFirst};
}

void SimulatedAdNetwork::RecordBannerShown(const AdPlacement& placement) { Record(placement, RecordKind::Show, {}); }

// The event name is copied because the caller's view need not outlive this call. The entry must be
// in pending_ before its id is scheduled, as Fire ignores an id it cannot find.
void SimulatedAdNetwork::Deliver(const AdPlacement& placement, std::string_view event, double after,
                                 std::function<void()> deliver) {
  const std::uint64_t id = nextId_++;
  pending_.emplace(id, Pending{placement, std::string(event), std::move(deliver)});
  Schedule(id, after);
}

void SimulatedAdNetwork::Schedule(std::uint64_t id, double after) {
  // A free scheduled call: the network lives as long as the runtime and its scheduler.
  runtime_.scheduler().Invoke(nullptr, after, [this, id] { Fire(id); });
}

void SimulatedAdNetwork::Fire(std::uint64_t id) {
  if (paused_) {
    // Only the id moves to held_; the callback stays in pending_ until the network resumes.
    held_.push_back(id);
    return;
  }
  auto it = pending_.find(id);
  if (it == pending_.end()) return;
  Pending p = std::move(it->second);
  // Erased before the callback runs, so an entry is delivered at most once, and the callback is
  // free to post new deliveries.
  pending_.erase(it);
  // Recorded ahead of the callback, so a handler that reads records() already finds its own event.
  // The ad objects check that they still exist inside the callback, so an event of a destroyed ad
  // is recorded though no subscriber hears it.
  if (!p.event.empty()) Record(p.placement, RecordKind::Event, std::move(p.event));
  p.deliver();
}

void SimulatedAdNetwork::SetPaused(bool paused) {
  // A repeated pause or resume changes nothing; in particular, a second resume cannot schedule
  // held ids twice.
  if (paused == paused_) return;
  paused_ = paused;
  if (paused_) return;
  // Back in the scheduler, never on the stack of the resume.
  std::vector<std::uint64_t> held;
  // Swapping leaves held_ empty for the next pause. If ids 4 and 7 fell due, both are scheduled
  // again in that order; should the app pause before they run, Fire simply holds them once more.
  held.swap(held_);
  for (std::uint64_t id : held) Schedule(id, 0);
}

std::size_t SimulatedAdNetwork::Count(const RecordQuery& query) const {
  return static_cast<std::size_t>(
      std::count_if(records_.begin(), records_.end(), [&](const AdRecord& r) { return query.Matches(r); }));
}

// Stamped with the game time of this call, so an event held by a pause carries the time it was
// delivered, not the time it fell due.
void SimulatedAdNetwork::Record(const AdPlacement& placement, RecordKind kind, std::string event) {
  records_.push_back(
      {runtime_.time().time(), placement.source, placement.format, kind, placement.unit, std::move(event)});
}

}  // namespace services::ads
