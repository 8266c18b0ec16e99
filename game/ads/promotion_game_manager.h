#pragma once

#include <deque>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/object.h"
#include "engine/ref.h"
#include "engine/service_reply.h"
#include "game/ads/promotion_list.h"

namespace engine {
class Texture;
}

namespace korvadine {

// Where the icon of an entry that is neither built in nor cached is stored on the backend. The
// online subsystem installs it; while none is installed the download queues stop.
class PromotionIconSource {
 public:
  virtual ~PromotionIconSource() = default;
  // Asks for the download address of `textureName`; false when it cannot be asked now (the
  // reply is then never completed). The reply gets the address, or none when the request failed.
  virtual bool RequestIconAddress(PromotionType type, const std::string& textureName,
                                  engine::Reply<std::optional<std::string>> reply) = 0;

  static void Install(std::unique_ptr<PromotionIconSource> source);
  static PromotionIconSource* Installed();
};

// The two lists of the makers' other apps: the ordinary list (the promotion icon and the
// more-games window) and the featured list (the lobby's pop-up). A list arrives as text from the
// backend's title data, is cached on the device, and falls back to the default built into the
// game; each entry's icon comes from the built-in icons, the device cache, or a download that is
// then cached. Kept across scenes.
class PromotionGameManager : public engine::Component {
 public:
  static engine::Ref<PromotionGameManager> instance;

  static constexpr std::string_view _commonJsonTxtName = "CommmonPromotionLocalJson.txt";
  static constexpr std::string_view _highlyJsonTxtName = "HighlyPromotionLocalJson.txt";
  // Under the persistent data folder.
  static constexpr std::string_view kCacheFolder = "Cache";
  static constexpr double kApplyDelay = 0.2;
  static constexpr double kDownloadTimeoutSeconds = 20;

  std::vector<const engine::Texture*> _commonLocalTexture2d;
  std::vector<const engine::Texture*> _highlyLocalTexture2d;
  // Entries whose icon is known: what is shown.
  std::vector<PromotionGameInfo> _commonPromotionGameList;
  std::vector<PromotionGameInfo> _highlyPromotionGameList;
  // Entries whose icon still has to be downloaded, front first.
  std::deque<PromotionGameInfo> needUpdateCommonPromotionInfo;
  std::deque<PromotionGameInfo> needUpdateHighlyPromotionInfo;
  std::optional<PromotionGameInfo> _currentUpdateCommonPromotionInfo;
  std::optional<PromotionGameInfo> _currentUpdateHighlyPromotionInfo;
  std::string targetFilePath;
  bool _isCommonPromotionDataDownLoad = false;
  bool _isHighlyPromotionDataDownLoad = false;
  int adsIconIndex = 0;
  // Matches between two automatic showings of the featured panel, from the featured list's
  // title data.
  int showInterval = 1;

  void Awake() override;
  void OnDestroy() override;

  // A list text from the backend: cached byte for byte when it reads as a list, then (after
  // kApplyDelay) shown from the cache. A text that does not read as a list is refused with a
  // logged reason; the cached list stays.
  void ApplyJsonData(bool isHighlyPromotion, const std::string& contentMessage);
  // The ordinary list from the cache or the built-in default.
  void LocalLoadJsonData();
  // The list of a kind from its cache file; a missing or damaged cache file is replaced by the
  // built-in default first.
  void LoadAndCheckLocalJsonTxt(bool isHighlyPromotion);
  // Replaces the shown list of a kind; false (nothing changed) for a text that is not a list.
  bool DealPromotionMessages(std::string_view message, bool isHighlyPromotion);
  // The first built-in picture named `textureName` without its last four characters, or -1.
  static int LocalTextureIndex(const std::vector<const engine::Texture*>& textures, std::string_view textureName);

  void DonwLoadCommonPromotionInfos();
  void DonwLoadHighlyPromotionInfos();
  void DowloadImageFromUrl(const std::string& url, const std::string& savedTextureName, PromotionType type);
  void AddCommonPromotionItem(PromotionGameInfo entry);
  void AddHighlyPromotionItem(PromotionGameInfo entry);

  const std::vector<PromotionGameInfo>& CommonPromotionGameInfoList() const { return _commonPromotionGameList; }
  // The featured entries that are neither this game nor installed.
  std::vector<PromotionGameInfo> HighlyPromotionGameInfoList() const;
  // The ordinary entries that are neither this game nor installed.
  std::vector<PromotionGameInfo> GetMoreGameIconListWithOutSelf() const;
  // The next ordinary entry for the promotion icon, in turn; raises OnPromotionAdsOn.
  std::optional<PromotionGameInfo> GetIconAdsMessageItem();

  // The persistent data folder + "/Cache".
  static std::string CachePath();
  // Relative to the persistent data folder.
  static std::filesystem::path JsonCacheFile(bool isHighlyPromotion);
  static std::filesystem::path IconCacheFile(PromotionType type, std::string_view textureName);

 private:
  void LoadBuiltInIcons();
  void Download(PromotionType type);
  void OnIconDownloaded(PromotionType type, std::shared_ptr<const engine::Texture> texture);
  // A cached icon, or none (a damaged one is removed so it is downloaded again).
  std::shared_ptr<const engine::Texture> ReadCachedIcon(PromotionType type, std::string_view textureName);
  void MakeShowable(PromotionGameInfo entry, PromotionType type);
};

}  // namespace korvadine
