#pragma once

#include <filesystem>
#include <map>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

namespace korvadine {

// The settings of a build (application keys, ad unit ids, the game's title): one flat JSON object
// in content/settings.json, every key of the table below present with a value of its form, and
// nothing else. A run may override any of them (the runtime's settings["build"], the CLI's
// --setting key=value).
enum class SettingForm {
  HexKey8,  // eight hexadecimal digits
  AdUnit,   // "ca-app-pub-<digits>/<digits>": the ad network's publisher and unit numbers
  Text,     // any text that is not empty
};

struct SettingRow {
  std::string_view key;
  SettingForm form;
  std::string_view meaning;
};

namespace setting {
inline constexpr std::string_view kAdsAppKey = "ads.appKey";
inline constexpr std::string_view kUnitBannerRectangle = "ads.unit.AdmobAds_Banner_Rectangle";
inline constexpr std::string_view kUnitBanner = "ads.unit.AdmobAds_Banner";
inline constexpr std::string_view kUnitInterstitial = "ads.unit.AdmobAds_Interstitial";
inline constexpr std::string_view kUnitRewardAds = "ads.unit.AdmobAds_RewardAds";
inline constexpr std::string_view kTitleEnglish = "game.title.English";
inline constexpr std::string_view kTitleChineseSimplified = "game.title.ChineseSimplified";
inline constexpr std::string_view kTitleChineseTraditional = "game.title.ChineseTraditional";
inline constexpr std::string_view kTitleJapanese = "game.title.Japanese";
inline constexpr std::string_view kTitlePortuguese = "game.title.Portuguese";
}  // namespace setting

inline constexpr SettingRow kBuildSettings[] = {
    {setting::kAdsAppKey, SettingForm::HexKey8, "the ad mediation SDK's application key"},
    {setting::kUnitBannerRectangle, SettingForm::AdUnit, "the fallback rectangle banner's ad unit"},
    {setting::kUnitBanner, SettingForm::AdUnit, "the fallback standard banner's ad unit"},
    {setting::kUnitInterstitial, SettingForm::AdUnit, "the fallback interstitial's ad unit"},
    {setting::kUnitRewardAds, SettingForm::AdUnit, "the fallback rewarded video's ad unit"},
    {setting::kTitleEnglish, SettingForm::Text, "the game's title in English"},
    {setting::kTitleChineseSimplified, SettingForm::Text, "the game's title in Simplified Chinese"},
    {setting::kTitleChineseTraditional, SettingForm::Text, "the game's title in Traditional Chinese"},
    {setting::kTitleJapanese, SettingForm::Text, "the game's title in Japanese"},
    {setting::kTitlePortuguese, SettingForm::Text, "the game's title in Portuguese"},
};

// A settings file or override that cannot be used; the message names the file (or the
// override), the key and what is wrong.
class BuildSettingsError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class BuildSettings {
 public:
  static constexpr const char* kFileName = "settings.json";

  // Reads contentRoot/settings.json and applies `overrides` (an object of key to text). Throws
  // BuildSettingsError with every problem found, one per line.
  static BuildSettings Load(const std::filesystem::path& contentRoot,
                            const nlohmann::json& overrides = nlohmann::json::object());
  // Every problem of the file and the overrides, one message each; empty when Load would succeed.
  static std::vector<std::string> Problems(const std::filesystem::path& contentRoot,
                                           const nlohmann::json& overrides = nlohmann::json::object());
  // "key=value": one override into `overrides`; throws BuildSettingsError for an unknown key
  // (naming the accepted ones) or a value not of the key's form.
  static void AddOverride(std::string_view keyValue, nlohmann::json& overrides);
  static std::string AcceptedKeys();

  // The current runtime's, read on first use from its content root and settings["build"].
  static const BuildSettings& Current();

  // Throws std::out_of_range for a key the table does not hold: a programming error.
  const std::string& Get(std::string_view key) const;

 private:
  std::map<std::string, std::string, std::less<>> values_;
};

}  // namespace korvadine
