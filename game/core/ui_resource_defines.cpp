/*
 * Builds one table from window type to template name before any lookup, then forms each path by
 * putting the shared window folder in front of the mapped name. UnKnown is left out on purpose, so
 * asking for it throws.
 */
#include "game/core/ui_resource_defines.h"

#include <stdexcept>

namespace korvadine {

namespace {
std::map<UIType, std::string> BuildWindowPaths() {
  std::map<UIType, std::string> paths;
  for (UIType type : EnumValues<UIType>()) {
    if (type != UIType::UnKnown) paths.emplace(type, ToString(type));  // a window's template carries its type's name
  }
  return paths;
}
}  // namespace

const std::map<UIType, std::string> UIResourceDefines::windowPrefabPathDic = BuildWindowPaths();

std::string UIResourceDefines::GetUIPrefabPath(UIType uiType) {
  const auto it = windowPrefabPathDic.find(uiType);
  if (it == windowPrefabPathDic.end()) {
    throw std::logic_error("no window template is mapped for UIType " + std::to_string(static_cast<int>(uiType)));
  }
  return UIRelativePath + it->second;
}

}  // namespace korvadine
