#pragma once

#include <string>
#include <string_view>

namespace korvadine {

// The links the game hands to the system: store pages, the publisher's store search and the
// feedback mail. Every value taken from elsewhere (package ids from remote title data, the
// support address) is percent-encoded, so it cannot add or change a link's parameters.
struct StoreLinks {
  // The prefix of a plain store page link.
  static constexpr std::string_view gameStore = "market://details?id=";
  static constexpr std::string_view kSearchPrefix = "market://search?q=pub:";
  // The publisher's name as the store lists it.
  static constexpr std::string_view kPublisherName = "Korvadine Studio";
  static constexpr std::string_view kMailSubject = "My Subject";
  static constexpr std::string_view kMailBody = "My Body";

  // Every byte but the unreserved ones (letters, digits, "-", ".", "_", "~") as "%XX".
  static std::string PercentEncode(std::string_view text);

  // gameStore + the encoded id.
  static std::string Details(std::string_view packageId);
  // A store page carrying where the player came from: {0} the promoted app, {1} and {3} this
  // game, {2} the display ("Common" or "Highly").
  static std::string DetailsWithReferrer(std::string_view packageId, std::string_view selfPackageId,
                                         std::string_view medium);
  static std::string PublisherSearch();
  // "mailto:" + address + "?subject=" + subject + "&body=" + body, each encoded.
  static std::string Mail(std::string_view address, std::string_view subject, std::string_view body);

  // Hands `url` to the system (headless: recorded on the device) and logs it.
  static void Open(const std::string& url);
};

}  // namespace korvadine
