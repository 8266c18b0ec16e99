/*
 * Turns promotion list texts into entries with icons and hands those to the displays. A backend
 * text is checked, written to the cache file and read back after a delay, so backend, cached and
 * built-in lists all end in DealPromotionMessages. Entries whose icon is built in or cached become
 * showable at once; the rest wait in a queue per kind, from which Download takes one entry at a
 * time, the end of one download starting the next. The filtered getters leave out this game and
 * installed apps when asked, so the stored lists may still hold them.
 */
#include "game/ads/promotion_game_manager.h"

#include <algorithm>
#include <span>
#include <utility>

#include <fmt/format.h>

#include "engine/device/files.h"
#include "engine/installed_hooks.h"
#include "engine/resources.h"
#include "engine/routine.h"
#include "engine/runtime.h"
#include "game/ads/package_manager.h"
#include "game/core/event_dispatcher.h"
#include "game/core/resource_manager.h"
#include "services/web/web_requests.h"

namespace korvadine {

engine::Ref<PromotionGameManager> PromotionGameManager::instance;

void PromotionIconSource::Install(std::unique_ptr<PromotionIconSource> source) {
  engine::RuntimeHeld<PromotionIconSource>::Install(std::move(source));
}
PromotionIconSource* PromotionIconSource::Installed() { return engine::RuntimeHeld<PromotionIconSource>::Installed(); }

namespace {

// Covers ".png" and ".jpg" with their dot, the two endings IsPlainTextureName accepts.
constexpr std::size_t kPictureExtensionLength = 4;

const char* KindName(PromotionType type) { return type == PromotionType::Highly ? "featured" : "ordinary"; }
PromotionType KindOf(bool isHighly) { return isHighly ? PromotionType::Highly : PromotionType::Common; }

// Built-in textures live as long as the runtime's resources, which outlive every entry.
std::shared_ptr<const engine::Texture> Unowned(const engine::Texture* texture) {
  // Aliasing an empty shared_ptr gives a pointer that is not null yet owns nothing and deletes
  // nothing, so built-in icons fit the same field as cached and downloaded ones.
  return std::shared_ptr<const engine::Texture>(std::shared_ptr<const engine::Texture>(), texture);
}

const std::string& OwnPackageId() { return engine::Runtime::Current().device().facts().packageId; }

}  // namespace

void PromotionGameManager::Awake() { instance = this; }

void PromotionGameManager::OnDestroy() {
  // Only the registered component clears the pointer: if a newer one has already replaced it in
  // Awake, destroying the older one must not unregister the newer.
  if (instance.get() == this) instance = nullptr;
}

std::string PromotionGameManager::CachePath() {
  return (engine::Runtime::Current().files().persistentDataPath() / kCacheFolder).string();
}

std::filesystem::path PromotionGameManager::JsonCacheFile(bool isHighlyPromotion) {
  return std::filesystem::path(kCacheFolder) / "JsonData" /
         (isHighlyPromotion ? _highlyJsonTxtName : _commonJsonTxtName);
}

// "gem.png" of the featured kind gives Cache/Texture/Highly/gem.png. Each kind has its own folder,
// so the same name in both lists can stand for two pictures. The name must have passed
// IsPlainTextureName, because appending an absolute path with operator/ would discard the folders
// in front of it.
std::filesystem::path PromotionGameManager::IconCacheFile(PromotionType type, std::string_view textureName) {
  return std::filesystem::path(kCacheFolder) / "Texture" / (type == PromotionType::Highly ? "Highly" : "Common") /
         std::string(textureName);
}

// ---- lists ----

void PromotionGameManager::ApplyJsonData(bool isHighlyPromotion, const std::string& contentMessage) {
  engine::Log& log = runtime().log();
  std::string why;
  // Parsed only as a check, before anything is written, so that a bad text cannot overwrite a good
  // cache file. The entries themselves are built later, from the file.
  if (!ParsePromotionList(contentMessage, KindOf(isHighlyPromotion), why)) {
    log.Warningf("The {} promotion list from the backend is refused ({}); the cached list stays",
                 KindName(KindOf(isHighlyPromotion)), why);
    return;
  }
  const std::filesystem::path file = JsonCacheFile(isHighlyPromotion);
  targetFilePath = (runtime().files().persistentDataPath() / file.parent_path()).string();
  try {
    runtime().files().CreateDirectory(file.parent_path());
    // The bytes as received: names in any script read back as they came.
    runtime().files().WriteAllText(file, contentMessage);
  } catch (const engine::FileError& e) {
    // Without a new cache file there is nothing new to load, so the download flag and the shown
    // list stay as they are.
    log.Error(e.what());
    return;
  }
  // The text is not captured: the load reads whatever the cache file holds when the delay ends. If
  // a second list of this kind is written within the 0.2 s, the first callback already shows the
  // second list.
  engine::Delay(*this, kApplyDelay, [this, isHighlyPromotion] {
    (isHighlyPromotion ? _isHighlyPromotionDataDownLoad : _isCommonPromotionDataDownLoad) = true;
    LoadAndCheckLocalJsonTxt(isHighlyPromotion);
  });
}

void PromotionGameManager::LocalLoadJsonData() { LoadAndCheckLocalJsonTxt(false); }

void PromotionGameManager::LoadBuiltInIcons() {
  _commonLocalTexture2d = ResourceManager::GetInstance()->GetPromotionIcons(false);
  _highlyLocalTexture2d = ResourceManager::GetInstance()->GetPromotionIcons(true);
}

void PromotionGameManager::LoadAndCheckLocalJsonTxt(bool isHighlyPromotion) {
  // Has to come before DealPromotionMessages, which looks up icons in these two arrays; with empty
  // arrays, entries with a built-in icon would be taken for uncached ones and queued for download.
  LoadBuiltInIcons();
  engine::Files& files = runtime().files();
  engine::Log& log = runtime().log();
  const PromotionType type = KindOf(isHighlyPromotion);
  const std::filesystem::path file = JsonCacheFile(isHighlyPromotion);
  // Empty means that no usable list has been found yet. A missing, unreadable, zero-length or
  // damaged cache file leaves it empty, and each of these cases leads to the built-in default
  // below.
  std::string text;
  try {
    // Created even before reading, so that the folder exists when the built-in default has to be
    // written into it.
    files.CreateDirectory(file.parent_path());
    targetFilePath = (files.persistentDataPath() / file.parent_path()).string();
    if (files.Exists(file)) {
      if (std::optional<std::string> cached = files.ReadAllText(file)) {
        text = std::move(*cached);
      } else {
        log.Errorf("The cached {} promotion list {} cannot be read", KindName(type), file.string());
      }
    }
    std::string why;
    if (!text.empty() && !ParsePromotionList(text, type, why)) {
      log.Warningf("The cached {} promotion list is damaged ({}); the built-in list replaces it", KindName(type), why);
      text.clear();
    }
    if (text.empty()) {
      const engine::TextAsset* builtIn = ResourceManager::GetInstance()->GetPromotionDefaultList(isHighlyPromotion);
      if (!builtIn) return;
      // Set before the write: if writing throws, the error is logged and the built-in list is
      // still shown for this run, only without a cache file.
      text = builtIn->text;
      files.WriteAllText(file, text);
    }
  } catch (const engine::FileError& e) {
    log.Error(e.what());
  }
  if (!text.empty()) DealPromotionMessages(text, isHighlyPromotion);
}

int PromotionGameManager::LocalTextureIndex(const std::vector<const engine::Texture*>& textures,
                                            std::string_view textureName) {
  // For a shorter name the unsigned subtraction below would wrap around and substr would return
  // the whole name instead of a stem.
  if (textureName.size() < kPictureExtensionLength) return -1;
  const std::string_view stem = textureName.substr(0, textureName.size() - kPictureExtensionLength);
  for (std::size_t i = 0; i < textures.size(); ++i) {
    // "gem.png" is cut to "gem" and compared with the last part of each picture's path. Null slots
    // are skipped but still counted, so the index fits the array as passed in.
    if (textures[i] && engine::LastPart(textures[i]->path) == stem) return static_cast<int>(i);
  }
  return -1;
}

bool PromotionGameManager::DealPromotionMessages(std::string_view message, bool isHighlyPromotion) {
  engine::Log& log = runtime().log();
  const PromotionType type = KindOf(isHighlyPromotion);
  std::string why;
  // Parsed before anything is cleared, which is what lets a refused text leave the shown list and
  // the queue untouched.
  std::optional<PromotionList> list = ParsePromotionList(message, type, why);
  if (!list) {
    log.Warningf("The {} promotion list is refused ({}); the list shown stays", KindName(type), why);
    return false;
  }
  for (const std::string& refused : list->refused)
    log.Warningf("A {} promotion {} is refused", KindName(type), refused);
  (isHighlyPromotion ? _highlyPromotionGameList : _commonPromotionGameList).clear();
  std::deque<PromotionGameInfo>& queue =
      isHighlyPromotion ? needUpdateHighlyPromotionInfo : needUpdateCommonPromotionInfo;
  // Entries still waiting from the previous list are dropped together with it.
  queue.clear();
  const std::vector<const engine::Texture*>& builtIn =
      isHighlyPromotion ? _highlyLocalTexture2d : _commonLocalTexture2d;
  for (PromotionGameInfo& entry : list->entries) {
    // A built-in picture wins over a cached file of the same name; the device cache is read only
    // when there is no match.
    const int index = LocalTextureIndex(builtIn, entry.textureName);
    if (index >= 0) {
      entry.gameIconTexture = Unowned(builtIn[static_cast<std::size_t>(index)]);
    } else {
      entry.gameIconTexture = ReadCachedIcon(type, entry.textureName);
    }
    if (entry.gameIconTexture) {
      MakeShowable(std::move(entry), type);
    } else {
      log.Info("Image Not Load");
      queue.push_back(std::move(entry));
    }
  }
  // Starts on the icons queued above. With an empty queue it merely clears the current entry.
  Download(type);
  return true;
}

std::shared_ptr<const engine::Texture> PromotionGameManager::ReadCachedIcon(PromotionType type,
                                                                            std::string_view textureName) {
  engine::Files& files = runtime().files();
  const std::filesystem::path file = IconCacheFile(type, textureName);
  if (!files.Exists(file)) return nullptr;
  std::optional<std::vector<std::uint8_t>> bytes = files.ReadAllBytes(file);
  // This reason stands when the read returns no bytes; otherwise DecodePng gets the same string
  // for its own reason.
  std::string why = "cannot be read";
  if (bytes) {
    std::unique_ptr<engine::Texture> texture =
        engine::DecodePng(std::string_view(reinterpret_cast<const char*>(bytes->data()), bytes->size()), why);
    if (texture) {
      texture->path = file.generic_string();
      texture->name = std::string(textureName);
      return texture;
    }
  }
  runtime().log().Warningf("The cached icon {} is damaged ({}); it is downloaded again", file.string(), why);
  files.Delete(file);
  return nullptr;
}

// Raises its event once per entry, so during DealPromotionMessages the displays are notified while
// the list is still being filled, and one without missing icons needs no download to be announced.
void PromotionGameManager::MakeShowable(PromotionGameInfo entry, PromotionType type) {
  if (type == PromotionType::Highly) {
    // This game's own entry is left out, but the event below is raised all the same.
    if (entry.gamePackageId != OwnPackageId()) _highlyPromotionGameList.push_back(std::move(entry));
    Events().TriggerEvent(EventStringEnum::OnHighlyRecommentedDataDownload);
  } else {
    _commonPromotionGameList.push_back(std::move(entry));
    Events().TriggerEvent(EventStringEnum::OnCommonRecommentedIconChanged);
  }
}

// ---- icon downloads, one entry at a time per kind ----

void PromotionGameManager::DonwLoadCommonPromotionInfos() { Download(PromotionType::Common); }
void PromotionGameManager::DonwLoadHighlyPromotionInfos() { Download(PromotionType::Highly); }

// Takes the next waiting entry and asks for its icon's address. Both outcomes of the reply lead
// back here, directly when no address came, or by way of OnIconDownloaded, so the queue advances
// without a loop.
void PromotionGameManager::Download(PromotionType type) {
  const bool highly = type == PromotionType::Highly;
  std::deque<PromotionGameInfo>& queue = highly ? needUpdateHighlyPromotionInfo : needUpdateCommonPromotionInfo;
  std::optional<PromotionGameInfo>& current =
      highly ? _currentUpdateHighlyPromotionInfo : _currentUpdateCommonPromotionInfo;
  // An entry whose address request failed is still held here. It is dropped, not queued again, and
  // so stays hidden until its list is loaded anew.
  current.reset();
  if (queue.empty()) return;
  current = std::move(queue.front());
  queue.pop_front();
  PromotionIconSource* source = PromotionIconSource::Installed();
  if (!source) return;
  const std::string name = current->textureName;
  source->RequestIconAddress(
      type, name, engine::Reply<std::optional<std::string>>(*this, [this, type, name](std::optional<std::string> url) {
        if (url) {
          DowloadImageFromUrl(*url, name, type);
        } else {
          Download(type);
        }
      }));
}

void PromotionGameManager::DowloadImageFromUrl(const std::string& url, const std::string& savedTextureName,
                                               PromotionType type) {
  services::web::WebRequests::Of(runtime()).GetTexture(
      url, kDownloadTimeoutSeconds,
      services::web::TextureReply(*this, [this, type, savedTextureName](services::web::TextureResult result) {
        engine::Log& log = runtime().log();
        if (!result.ok()) {
          // The result can fail without an error object, when there is simply no picture, hence
          // the substitute text.
          log.Errorf("The icon {} was not downloaded: {}", savedTextureName,
                     result.error ? result.error->message : std::string("no picture"));
          // A null texture reports the failure and keeps the queue moving; returning without this
          // call would leave the remaining entries waiting.
          OnIconDownloaded(type, nullptr);
          return;
        }
        // The name passed the list's file-name rule, so the file stays inside the cache folder.
        if (result.bytes) {
          const std::filesystem::path file = IconCacheFile(type, savedTextureName);
          try {
            runtime().files().CreateDirectory(file.parent_path());
            const std::string& body = *result.bytes;
            runtime().files().WriteAllBytes(
                file, std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(body.data()), body.size()));
          } catch (const engine::FileError& e) {
            // A failed write costs only the cached copy: the picture in memory is still handed on
            // below.
            log.Error(e.what());
          }
        }
        OnIconDownloaded(type, result.texture);
      }));
}

// A null texture stands for a failed download. The entry is then dropped, but the event is still
// raised and the next download started, so one bad icon does not hold up the others.
void PromotionGameManager::OnIconDownloaded(PromotionType type, std::shared_ptr<const engine::Texture> texture) {
  if (type == PromotionType::Highly) {
    // DowloadImageFromUrl is public and can finish with no entry in progress; there is then
    // nothing to attach the picture to.
    if (texture && _currentUpdateHighlyPromotionInfo) {
      PromotionGameInfo entry = std::move(*_currentUpdateHighlyPromotionInfo);
      entry.gameIconTexture = std::move(texture);
      AddHighlyPromotionItem(std::move(entry));
    }
    // Moving the entry out leaves the optional engaged with a moved-from value, so it has to be
    // emptied explicitly.
    _currentUpdateHighlyPromotionInfo.reset();
    Events().TriggerEvent(EventStringEnum::OnHighlyRecommentedDataDownload);
    Download(type);
  } else {
    if (texture && _currentUpdateCommonPromotionInfo) {
      PromotionGameInfo entry = std::move(*_currentUpdateCommonPromotionInfo);
      entry.gameIconTexture = std::move(texture);
      AddCommonPromotionItem(std::move(entry));
    }
    _currentUpdateCommonPromotionInfo.reset();
    // The next entry is taken before the event here and after it in the featured branch; in both,
    // the finished entry is already in the list when the event is raised.
    Download(type);
    Events().TriggerEvent(EventStringEnum::OnCommonRecommentedIconChanged);
  }
}

namespace {
// The package id identifies an app. The first entry with an id stays, and a later one is discarded
// even if its name or icon differs.
void AddUnlisted(std::vector<PromotionGameInfo>& list, PromotionGameInfo entry) {
  const bool listed = std::any_of(list.begin(), list.end(),
                                  [&](const PromotionGameInfo& e) { return e.gamePackageId == entry.gamePackageId; });
  if (!listed) list.push_back(std::move(entry));
}
}  // namespace

void PromotionGameManager::AddCommonPromotionItem(PromotionGameInfo entry) {
  AddUnlisted(_commonPromotionGameList, std::move(entry));
}
void PromotionGameManager::AddHighlyPromotionItem(PromotionGameInfo entry) {
  AddUnlisted(_highlyPromotionGameList, std::move(entry));
}

// ---- what the displays get ----

std::vector<PromotionGameInfo> PromotionGameManager::HighlyPromotionGameInfoList() const {
  // Built anew on each call and returned as copies that share their textures, so a caller may keep
  // the result while downloads or a new list change the stored one.
  std::vector<PromotionGameInfo> out;
  // This game is left out here too: an entry added by a finished download was not checked.
  for (const PromotionGameInfo& e : _highlyPromotionGameList) {
    if (e.gamePackageId != OwnPackageId() && !HarborKit::Utilities::PackageManager::IsPackageInstalled(e.gamePackageId))
      out.push_back(e);
  }
  return out;
}

std::vector<PromotionGameInfo> PromotionGameManager::GetMoreGameIconListWithOutSelf() const {
  std::vector<PromotionGameInfo> out;
  for (const PromotionGameInfo& e : _commonPromotionGameList) {
    // For the ordinary list this is the only place where this game is left out; neither
    // MakeShowable nor AddCommonPromotionItem checks for it.
    if (e.gamePackageId != OwnPackageId() && !HarborKit::Utilities::PackageManager::IsPackageInstalled(e.gamePackageId))
      out.push_back(e);
  }
  return out;
}

std::optional<PromotionGameInfo> PromotionGameManager::GetIconAdsMessageItem() {
  const std::vector<PromotionGameInfo> list = GetMoreGameIconListWithOutSelf();
  // Checked when used, not when advanced, because the filtered list can have shrunk since the last
  // call. With three entries the calls use 0, 1 and 2; the fourth finds 3 and starts again at 0.
  if (adsIconIndex >= static_cast<int>(list.size())) adsIconIndex = 0;
  if (list.empty()) {
    // Tells listeners that there is nothing to show; the index is already back at 0 for the next
    // list.
    Events().TriggerEvent(EventStringEnum::OnPromotionAdsOn, false);
    return std::nullopt;
  }
  PromotionGameInfo entry = list[static_cast<std::size_t>(adsIconIndex)];
  ++adsIconIndex;
  Events().TriggerEvent(EventStringEnum::OnPromotionAdsOn, true);
  return entry;
}

}  // namespace korvadine
