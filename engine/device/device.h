#pragma once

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

  // Wall-clock time (Unix seconds) as the game sees it; tests and the autopilot can pin it.
  std::time_t Now() const;
  void SetNow(std::optional<std::time_t> fixed) { fixedNow_ = fixed; }

 private:
  DeviceFacts facts_;
  std::vector<std::string> openedUrls_;
  bool quitRequested_ = false;
  DisplayRequest display_;
  std::optional<std::time_t> fixedNow_;
};

}  // namespace engine
