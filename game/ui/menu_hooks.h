#pragma once

#include <memory>
#include <string>

namespace korvadine {

// The menu's back key reaches two things built above the screens: the backend login component
// and the lucky-draw window. Each installs its side per runtime; while one is absent its step is
// skipped.
class MenuBackKeyHooks {
 public:
  class Backend {
   public:
    virtual ~Backend() = default;
    // The login component's cached data; called only while that component exists.
    virtual void ClearPlayFabData() = 0;
  };
  class LuckDraw {
   public:
    virtual ~LuckDraw() = default;
    // True when no lucky-draw window is in the scene or it is not in the middle of a draw.
    virtual bool IsCanChangedOrClosedLuckDrawPlane() const = 0;
  };

  // Held by the current runtime from then on; replaces any earlier one.
  static void Install(std::unique_ptr<Backend> backend);
  static void Install(std::unique_ptr<LuckDraw> luckDraw);
  static Backend* InstalledBackend();
  static LuckDraw* InstalledLuckDraw();
};

class UIBaseWindow;

// What the lobby shows of the player's online identity and tells the online windows it opens.
// The backend login component installs its side; while it is absent the archive's own values
// are shown and the windows are told nothing.
class MenuOnlineHooks {
 public:
  virtual ~MenuOnlineHooks() = default;
  // The head icon's number, drawing one for a player who has none yet.
  virtual int GetHeadIconIndex() = 0;
  virtual std::string GetSelfDisPlayName() = 0;
  // Right after the lobby pushed `window` (the leaderboards, the profile).
  virtual void OnWindowOpened(UIBaseWindow& window) = 0;
  // The featured-promotion settings (interval, showing at start) have come from the title data.
  virtual bool IsHighlyRecommentedDataAlreadyDownload() const { return false; }

  // Held by the current runtime from then on; replaces any earlier one.
  static void Install(std::unique_ptr<MenuOnlineHooks> hooks);
  static MenuOnlineHooks* Installed();
};

}  // namespace korvadine
