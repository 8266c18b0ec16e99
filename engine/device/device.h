#pragma once

#include <chrono>
#include <ctime>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// What the game can ask about the device it runs on. The defaults describe the editor's
// stand-in phone.
struct DeviceFacts {
  std::string uniqueId = "editor-device-0001";
  std::string systemLanguage = "English";
  std::string operatingSystem = "Android OS 13 / API-33";
  std::string appVersion = "1.0.0";
  std::string packageId = "com.korvadine.game";
  std::string productName = "Korvadine";
  // The advertising identifier the ad services read; the game logs that it read one, never its value.
  std::string advertisingId = "00000000-0000-0000-0000-000000000000";
  int screenWidth = 1920;
  int screenHeight = 1080;
  std::vector<std::string> installedPackages;
  // The wall clock when the run starts, as the device shows it; none: the real clock.
  std::optional<std::chrono::local_seconds> clockStart;
  // The device zone's offset from UTC; none: the zone of the system the run is on.
  std::optional<std::chrono::seconds> utcOffset;
};

enum class ScreenOrientation { Portrait, PortraitUpsideDown, LandscapeLeft, LandscapeRight };

// How the game asks the screen to be shown; the front end applies it.
struct DisplayRequest {
  ScreenOrientation orientation = ScreenOrientation::LandscapeLeft;
  bool fullScreen = false;
  int targetFrameRate = -1;  // -1: the platform's default
  int qualityLevel = 2;      // the graphics quality preset, 0 (fastest) and up
};

// The device as the game sees it. Opening a link and quitting are only recorded here; the
// front end reads them and acts.
class Device {
 public:
  explicit Device(DeviceFacts facts);

  const DeviceFacts& facts() const { return facts_; }
  // A window front end resizes the screen while the game runs; rect transforms follow at once.
  void SetScreenSize(int width, int height) {
    facts_.screenWidth = width;
    facts_.screenHeight = height;
  }

  void OpenURL(std::string url);
  const std::vector<std::string>& openedUrls() const { return openedUrls_; }

  void Quit() { quitRequested_ = true; }
  bool quitRequested() const { return quitRequested_; }

  bool IsPackageInstalled(std::string_view id) const;

  DisplayRequest& display() { return display_; }
  const DisplayRequest& display() const { return display_; }

  // The device clock: Unix seconds as the game sees them. Real time, unless the facts pin a
  // start: then it runs on from there with the frames (unscaled time), so a headless run walks
  // through days as fast as it steps. SetNow freezes it at one instant (none: back to running).
  std::time_t Now() const;
  void SetNow(std::optional<std::time_t> fixed) { fixedNow_ = fixed; }
  // The runtime's frame step, once per frame.
  void AdvanceClock(double seconds) { elapsed_ += seconds; }
  // From here on the clock runs with the frames from what it reads now (a no-op when pinned).
  void PinClock() {
    if (!pinnedStart_) pinnedStart_ = Now() - static_cast<std::time_t>(elapsed_);
  }

  // The device's wall clock at a Unix time, and back: by the pinned offset, else by the system's
  // zone rules of that date.
  std::chrono::local_seconds ToLocal(std::time_t t) const;
  std::time_t FromLocal(std::chrono::local_seconds local) const;
  std::chrono::local_seconds LocalNow() const { return ToLocal(Now()); }

 private:
  DeviceFacts facts_;
  std::vector<std::string> openedUrls_;
  bool quitRequested_ = false;
  DisplayRequest display_;
  std::optional<std::time_t> fixedNow_;
  std::optional<std::time_t> pinnedStart_;
  double elapsed_ = 0;  // seconds stepped since the start
};

}  // namespace engine
