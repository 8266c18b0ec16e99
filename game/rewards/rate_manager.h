#pragma once

#include <string>
#include <string_view>

namespace korvadine {

// What the rate prompt sends the player to: the game's store page for a good rating, a
// feedback mail to the support address for a poor one.
class RateManager {
 public:
  static RateManager* GetInstance();

  // A rating below GameConfig::targetMinStarNum asks for feedback instead of a store review.
  bool ChceckIsNeedSendEmail(int starNum) const;
  // A new mail to the support address with `emailBody`.
  void SendEmail(std::string_view emailBody);
  // `url` percent-encoded, spaces as "%20".
  std::string MyEscapeURL(std::string_view url) const;
  // The game's own store page.
  void RateGame();
};

}  // namespace korvadine
