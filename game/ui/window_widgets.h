#pragma once

#include <span>
#include <string_view>

namespace korvadine {

// The names a screen looks up under one template. Each screen class declares its list once
// (kWidgetNames); the screen and the content check both read it (WindowWidgetLists() in
// game/register_game.h), so a template missing a name is reported before anything runs.
struct WindowWidgetList {
  std::string_view templatePath;  // resource path, without extension
  std::span<const std::string_view> names;
};

}  // namespace korvadine
