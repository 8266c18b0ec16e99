/*
 * Builds UI windows on demand and caches them by type. A request first looks for a live cached
 * window; otherwise the window and its wrapper are instantiated, joined, initialised and then
 * stored. Both templates are looked up before anything is instantiated, and a failure logs an
 * error, returns null and stores nothing, so a later request tries again.
 */
#include "game/ui/ui_window_manager.h"

#include <string>

#include "engine/runtime.h"
#include "engine/template.h"
#include "game/core/resource_manager.h"
#include "game/core/ui_resource_defines.h"
#include "game/ui/ui_base_window.h"
#include "game/ui/ui_window_panel.h"

namespace korvadine {

UIWindowManager* UIWindowManager::GetInstance() { return &engine::Runtime::Current().Singleton<UIWindowManager>(); }

UIBaseWindow* UIWindowManager::GetWindow(UIType uiType) {
  if (auto it = allWindowDic.find(uiType); it != allWindowDic.end()) {
    if (UIBaseWindow* window = it->second.get()) return window;
    // The window behind this entry is gone; dropping the entry keeps a failed rebuild from leaving
    // it behind.
    allWindowDic.erase(it);
  }
  engine::Runtime& rt = engine::Runtime::Current();
  const std::string typeName = ToString(uiType);
  const std::string path = UIResourceDefines::GetUIPrefabPath(uiType);
  ResourceManager* resources = ResourceManager::GetInstance();
  const engine::Template* windowTemplate = resources->GetWindowPrefab(uiType);
  if (!windowTemplate) {
    rt.log().Errorf("window {}: no template \"{}\"", typeName, path);
    return nullptr;
  }
  const engine::Template* panelTemplate = resources->GetUIWindowPanelPrefab();
  if (!panelTemplate) {
    rt.log().Errorf("window {}: no wrapper template", typeName);
    return nullptr;
  }

  engine::GameObject* windowObject = rt.Instantiate(*windowTemplate);
  UIBaseWindow* window = windowObject->GetComponent<UIBaseWindow>();
  if (!window) {
    rt.log().Errorf("window {}: template \"{}\" holds no UIBaseWindow", typeName, path);
    rt.Destroy(windowObject);
    return nullptr;
  }
  windowObject->SetName(typeName);
  engine::GameObject* wrapper = rt.Instantiate(*panelTemplate);
  UIWindowPanel* panel = wrapper->GetComponent<UIWindowPanel>();
  if (!panel) {
    rt.log().Errorf("window {}: the wrapper template holds no UIWindowPanel", typeName);
    // The window is not parented to the wrapper yet, so each object has to be destroyed
    // separately.
    rt.Destroy(windowObject);
    rt.Destroy(wrapper);
    return nullptr;
  }
  wrapper->SetName(typeName + "Panel");
  windowObject->transform().SetParent(&wrapper->transform(), false);
  // The panel learns its window before InitUI receives the panel, so InitUI can already reach the
  // window through it.
  panel->Init(*window);
  window->InitUI(uiType, *panel);
  allWindowDic[uiType] = window;
  return window;
}

}  // namespace korvadine
