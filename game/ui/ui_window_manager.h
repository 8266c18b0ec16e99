#pragma once

#include <map>

#include "engine/ref.h"
#include "game/core/game_types.h"

namespace korvadine {

class UIBaseWindow;

// Creates each window on first request and keeps it for the rest of its scene.
class UIWindowManager {
 public:
  static UIWindowManager* GetInstance();

  // The window of that type, created from its template inside a wrapper named "<Type>Panel".
  // A type whose template is missing or holds no window logs one error and answers null.
  UIBaseWindow* GetWindow(UIType uiType);

 private:
  // Outlives scenes: an entry whose window went with its scene reads empty and is made again.
  std::map<UIType, engine::Ref<UIBaseWindow>> allWindowDic;
};

}  // namespace korvadine
