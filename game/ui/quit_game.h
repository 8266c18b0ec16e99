#pragma once

#include <array>
#include <cstddef>
#include <string_view>

#include "game/ui/ui_base_window.h"
#include "game/ui/widget_table.h"

namespace korvadine {

// The pop-up that asks whether to leave the game: in the middle of the screen, or at its bottom
// while a banner is shown above it.
class QuitGame : public UIBaseWindow {
 public:
  enum Widget : std::size_t {
    kImageMiddleContent,
    kButtonLeaveGame,
    kButtonContinuePlay,
    kImageDownContent,
    kButtonDownLeaveGame,
    kButtonDownContinuePlay,
    kWidgetCount
  };
  static constexpr std::array<std::string_view, kWidgetCount> kWidgetNames{
      "Image_MiddleContent", "Button_LeaveGame",     "Button_ContinuePlay",
      "Image_DownContent",   "Button_DownLeaveGame", "Button_DownContinuePlay",
  };
  static constexpr double kQuitDelay = 0.1;

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;

  void QuitPlaneState();
  void OnClikNoQuitBtn();
  void OnClickQuitGameBtn();

  engine::GameObject* WidgetObject(Widget widget) const { return _widgets[widget]; }

 private:
  WidgetTable<kWidgetCount> _widgets;
};

}  // namespace korvadine
