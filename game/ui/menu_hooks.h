#pragma once

#include <memory>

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

}  // namespace korvadine
