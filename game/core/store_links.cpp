/*
 * Builds store and mail links as plain strings and hands finished ones to the device. The builders
 * share no state, and each passes its variable parts through PercentEncode while the fixed
 * prefixes and separators stay as written. Open takes a link as it is, so encoding must be done
 * before the call.
 */
#include "game/core/store_links.h"

#include <fmt/format.h>

#include "engine/runtime.h"

namespace korvadine {

std::string StoreLinks::PercentEncode(std::string_view text) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  out.reserve(text.size());
  for (const char c : text) {
    // Taken as unsigned because char may be signed, and a negative value would give a wrong index
    // into kHex below.
    const auto byte = static_cast<unsigned char>(c);
    const bool unreserved = (byte >= 'A' && byte <= 'Z') || (byte >= 'a' && byte <= 'z') ||
                            (byte >= '0' && byte <= '9') || byte == '-' || byte == '.' || byte == '_' || byte == '~';
    if (unreserved) {
      out += c;
    } else {
      out += '%';
      // High half first, then low: a space is 0x20 and becomes "%20".
      out += kHex[byte >> 4];
      out += kHex[byte & 0xF];
    }
  }
  return out;
}

std::string StoreLinks::Details(std::string_view packageId) {
  return std::string(gameStore) + PercentEncode(packageId);
}

std::string StoreLinks::DetailsWithReferrer(std::string_view packageId, std::string_view selfPackageId,
                                            std::string_view medium) {
  // The referrer is itself one encoded parameter: its own "=" and "&" are written %3D and %26,
  // and each value inside it is encoded once more so it cannot end the referrer early.
  const auto inner = [](std::string_view v) { return PercentEncode(PercentEncode(v)); };
  // For an id "a b", inner gives "a%20b" and then "a%2520b", so decoding the referrer once leaves
  // "a%20b" as a value. This game's id fills both source and campaign.
  return fmt::format("{}{}&referrer=utm_source%3D{}%26utm_medium%3D{}%26utm_campaign%3D{}", gameStore,
                     PercentEncode(packageId), inner(selfPackageId), inner(medium), inner(selfPackageId));
}

std::string StoreLinks::PublisherSearch() { return std::string(kSearchPrefix) + PercentEncode(kPublisherName); }

std::string StoreLinks::Mail(std::string_view address, std::string_view subject, std::string_view body) {
  return fmt::format("mailto:{}?subject={}&body={}", PercentEncode(address), PercentEncode(subject),
                     PercentEncode(body));
}

void StoreLinks::Open(const std::string& url) {
  engine::Runtime& rt = engine::Runtime::Current();
  rt.log().Info("Open URL: " + url);
  rt.device().OpenURL(url);
}

}  // namespace korvadine
