#pragma once

#include <map>
#include <string>

#include "game/core/game_types.h"
#include "game/core/resource_catalogue.h"

namespace korvadine {

// Where each window's template lives.
class UIResourceDefines {
 public:
  static inline const std::string UIRelativePath{catalogue::kWindows.path};
  // Every window type except UnKnown, to its template name.
  static const std::map<UIType, std::string> windowPrefabPathDic;

  // UIRelativePath + the mapped name ("UIInterface/ShopPlane"). A type without a mapping is a
  // programming error: std::logic_error.
  static std::string GetUIPrefabPath(UIType uiType);
};

}  // namespace korvadine
