#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/system.h"

namespace engine {
class Runtime;
}

namespace services::ads {

enum class AdSource : std::uint8_t { Mediation, Network };
enum class AdFormat : std::uint8_t { Banner, Interstitial, Rewarded };
enum class RecordKind : std::uint8_t { Request, Show, Event };
// How the viewer ends a full-screen ad that is shown.
enum class ViewerEnding : std::uint8_t {
  Watch,  // watched to the end (a rewarded video pays)
  Close,  // closed early (no reward)
  Fail,   // the show failed: nothing reached the screen
};
// Real networks deliver a watched video's "rewarded" and "closed" in either order.
enum class RewardOrder : std::uint8_t {
  RewardedFirst,
  ClosedFirst,
  Seeded,  // each show draws its order from the runtime's RNG, even odds
};

std::string_view ToString(AdSource source);
std::string_view ToString(AdFormat format);
std::string_view ToString(RecordKind kind);
std::string_view ToString(ViewerEnding ending);
std::string_view ToString(RewardOrder order);

// A setting that cannot be used; the message names the key, the value and what is accepted.
class AdSettingsError : public std::invalid_argument {
 public:
  using std::invalid_argument::invalid_argument;
};

// How the simulated network behaves. The same keys serve the runtime's "ads" settings object
// and a command line's key=value list.
struct NetworkSettings {
  double fillRate = 1.0;     // chance a request fills, 0..1
  double loadLatency = 1.0;  // game seconds from a request to its answer (none pass at time scale 0)
  ViewerEnding viewer = ViewerEnding::Watch;
  RewardOrder rewardOrder = RewardOrder::RewardedFirst;
  double showSeconds = 0.0;   // game seconds a full-screen ad stays up before it ends
  double retrySeconds = 5.0;  // the mediation SDK's wait before it asks again for a rewarded video

  // Keys as written in settings: "fill", "latency", "viewer", "order", "show", "retry".
  static std::string_view AcceptedKeys();
  // One key from text ("viewer", "close"); throws AdSettingsError naming the accepted keys.
  void Set(std::string_view key, std::string_view value);
  // The runtime's settings["ads"] (absent: the defaults); numbers may be numbers or text.
  static NetworkSettings FromJson(const nlohmann::json& ads);
  nlohmann::json ToJson() const;
};

// One thing the network saw: a request sent, an ad put on screen, an event delivered.
struct AdRecord {
  double time = 0;  // game time
  AdSource source = AdSource::Mediation;
  AdFormat format = AdFormat::Banner;
  RecordKind kind = RecordKind::Request;
  std::string unit;   // the ad unit id, or the mediation placement
  std::string event;  // for events: the event's name ("rewarded", "closed", ...)
};

// Matches every record whose set fields are equal.
struct RecordQuery {
  std::optional<AdSource> source = std::nullopt;
  std::optional<AdFormat> format = std::nullopt;
  std::optional<RecordKind> kind = std::nullopt;
  std::optional<std::string> unit = std::nullopt;
  std::optional<std::string> event = std::nullopt;
  bool Matches(const AdRecord& record) const;
};

// Where an ad comes from, as the SDKs name it to the network.
struct AdPlacement {
  AdSource source;
  AdFormat format;
  std::string unit;
};

// The ad network both SDKs talk to, one per runtime. Answers come through the runtime's
// scheduler in game time; every random choice is drawn from the runtime's seeded RNG at the
// moment of the request or show, so the same seed and the same calls give the same answers.
//
// While paused (the app is in the background) nothing the network holds is delivered: an answer
// or event that falls due waits and is delivered, in due order, in the first scheduled-call pass
// after the resume. Time keeps counting while paused, so a load that was due completes at once.
class SimulatedAdNetwork : public engine::System {
 public:
  explicit SimulatedAdNetwork(engine::Runtime& runtime);
  ~SimulatedAdNetwork() override;

  // Made on first use from the runtime's settings["ads"].
  static SimulatedAdNetwork& Of(engine::Runtime& runtime);

  const NetworkSettings& settings() const { return settings_; }
  void Configure(const NetworkSettings& settings) { settings_ = settings; }

  // ---- for the SDKs ----
  // Records the request and draws whether it fills; `answer(filled)` runs loadLatency later.
  void Request(const AdPlacement& placement, std::function<void(bool filled)> answer);
  struct ShowPlan {
    ViewerEnding ending;
    bool rewardedFirst;
  };
  // Records an ad put on screen and draws how its viewer ends it.
  ShowPlan Show(const AdPlacement& placement);
  // A banner on screen: recorded as shown, draws nothing.
  void RecordBannerShown(const AdPlacement& placement);
  // Runs `deliver` `after` game seconds from now (at the earliest in the next scheduled-call
  // pass) and records the event then. An empty event name marks the SDK's own timer, not recorded.
  void Deliver(const AdPlacement& placement, std::string_view event, double after, std::function<void()> deliver);

  void SetPaused(bool paused);
  bool paused() const { return paused_; }

  // ---- what happened ----
  const std::vector<AdRecord>& records() const { return records_; }
  std::size_t Count(const RecordQuery& query) const;
  void ClearRecords() { records_.clear(); }

 private:
  struct Pending {
    AdPlacement placement;
    std::string event;
    std::function<void()> deliver;
  };
  void Schedule(std::uint64_t id, double after);
  void Fire(std::uint64_t id);
  void Record(const AdPlacement& placement, RecordKind kind, std::string event);

  engine::Runtime& runtime_;
  NetworkSettings settings_;
  bool paused_ = false;
  std::uint64_t nextId_ = 1;
  std::map<std::uint64_t, Pending> pending_;  // by id, which is the order they were posted
  std::vector<std::uint64_t> held_;           // fell due while paused, in due order
  std::vector<AdRecord> records_;
};

}  // namespace services::ads
