/*
 * Turns setting texts into a BackendSettings and writes one back out as JSON. Set takes one key at
 * a time and checks the text before it stores it, so a refused value leaves the field as it was.
 * Refusals of a single key go through RefuseSetting, which throws with the key, the value and the
 * accepted keys. FromJson starts from the defaults and passes the object to SetFromJson, while
 * ToJson writes names that Set accepts.
 */
#include "services/backend/backend_settings.h"

#include <cctype>
#include <charconv>

#include <fmt/format.h>

#include "services/setting_text.h"

namespace services::backend {

namespace {

constexpr double kLongest = 3600;
constexpr std::int64_t kLongestTicket = 366LL * 24 * 60 * 60;
// Indexed by TransportKind in ToJson and compared by position in Set, so the order must stay that
// of the enum.
constexpr const char* kTransports[] = {"embedded", "http"};

[[noreturn]] void RefuseSetting(std::string_view key, std::string_view value, std::string_view why) {
  throw BackendSettingsError(
      fmt::format("backend setting {}='{}': {} (accepted keys: {})", key, value, why, BackendSettings::AcceptedKeys()));
}

double Number(std::string_view key, std::string_view value, double min, double max) {
  const SettingNumber number = ParseSettingNumber(value, min, max);
  if (number.problem) RefuseSetting(key, value, *number.problem);
  return number.value;
}

}  // namespace

std::string_view BackendSettings::AcceptedKeys() {
  return "transport, url, country, seed, latency, failure, ticketLifetime, <Operation>.latency, <Operation>.failure";
}

void BackendSettings::Set(std::string_view key, std::string_view value) {
  if (key == "transport") {
    if (value == kTransports[0]) {
      transport = TransportKind::Embedded;
    } else if (value == kTransports[1]) {
      transport = TransportKind::Http;
    } else {
      RefuseSetting(key, value, "expected embedded|http");
    }
  } else if (key == "url") {
    if (value.rfind("http://", 0) != 0) RefuseSetting(key, value, "expected an http:// address");
    url = std::string(value);
  } else if (key == "country") {
    // "US" passes while "us" and "USA" are refused; an empty text clears the country. The cast is
    // needed because isupper is undefined for negative char values.
    const bool ok = value.empty() || (value.size() == 2 && std::isupper(static_cast<unsigned char>(value[0])) &&
                                      std::isupper(static_cast<unsigned char>(value[1])));
    if (!ok) RefuseSetting(key, value, "expected two capital letters, or nothing");
    country = std::string(value);
  } else if (key == "seed") {
    std::uint64_t out = 0;
    const auto [end, ec] = std::from_chars(value.data(), value.data() + value.size(), out);
    // from_chars stops without an error at the first character that is no digit, so the end
    // pointer must be checked too: "12x" parses as 12 and is refused here.
    if (ec != std::errc() || end != value.data() + value.size()) RefuseSetting(key, value, "expected a whole number");
    seed = out;
  } else if (key == "ticketLifetime") {
    std::int64_t out = 0;
    const auto [end, ec] = std::from_chars(value.data(), value.data() + value.size(), out);
    if (ec != std::errc() || end != value.data() + value.size() || out < 1 || out > kLongestTicket) {
      RefuseSetting(key, value, fmt::format("expected whole seconds from 1 to {}", kLongestTicket));
    }
    ticketLifetime = out;
  } else if (key == "latency") {
    latency = Number(key, value, 0, kLongest);
  } else if (key == "failure") {
    failure = Number(key, value, 0, 1);
  } else {
    // "GetLeaderboard.failure" splits into the operation GetLeaderboard and the field failure. A
    // key without a dot yields no operation and is refused as unknown.
    const std::size_t dot = key.rfind('.');
    const std::optional<Operation> op =
        dot == std::string_view::npos ? std::nullopt : ParseOperation(key.substr(0, dot));
    const std::string_view what = dot == std::string_view::npos ? key : key.substr(dot + 1);
    // RefuseSetting throws, so *op below is reached only when an operation was found.
    if (!op || (what != "latency" && what != "failure")) RefuseSetting(key, value, "unknown key");
    const auto i = static_cast<std::size_t>(*op);
    if (what == "latency") {
      latencyOf[i] = Number(key, value, 0, kLongest);
    } else {
      failureOf[i] = Number(key, value, 0, 1);
    }
  }
}

BackendSettings BackendSettings::FromJson(const nlohmann::json& backend) {
  BackendSettings out;
  if (backend.is_null()) return out;
  if (!backend.is_object()) {
    throw BackendSettingsError("backend settings: expected an object of " + std::string(AcceptedKeys()));
  }
  SetFromJson(backend, out, [](const std::string& key, const std::string& value) {
    RefuseSetting(key, value, "expected a number or a text");
  });
  return out;
}

nlohmann::json BackendSettings::ToJson() const {
  nlohmann::json out = {{"transport", kTransports[static_cast<std::size_t>(transport)]},
                        {"url", url},
                        {"country", country},
                        {"latency", latency},
                        {"failure", failure},
                        {"ticketLifetime", ticketLifetime}};
  // The seed and the per-operation values are written only when set; writing a fallback in their
  // place would pin it on the next load.
  if (seed) out["seed"] = *seed;
  for (std::size_t i = 0; i < kOperationCount; ++i) {
    const std::string name(ToString(static_cast<Operation>(i)));
    if (latencyOf[i]) out[name + ".latency"] = *latencyOf[i];
    if (failureOf[i]) out[name + ".failure"] = *failureOf[i];
  }
  return out;
}

}  // namespace services::backend
