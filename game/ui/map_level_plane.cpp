/*
 * Builds the level select from a row of level toggles made from a template and the map buttons
 * already placed in one grid per mode. Opening it restores the stored mode, then after a short
 * delay fits the layout, shows that mode's grid and announces the stored map. The announcement
 * travels through the matching MapChooseBtn and the lobby and comes back as OnChooseMap, which
 * saves the choice, switches on a level and scrolls both lists. _currentGameType selects the grid,
 * the button list and the archive entries, so it must be set before any of them is used.
 */
#include "game/ui/map_level_plane.h"

#include <algorithm>
#include <set>
#include <string>

#include "engine/input.h"
#include "engine/routine.h"
#include "engine/runtime.h"
#include "engine/template.h"
#include "engine/ui/effects.h"
#include "engine/ui/graphic.h"
#include "engine/ui/layout.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/selectable.h"
#include "engine/ui/text.h"
#include "engine/ui/toggle.h"
#include "game/boot/loading_onces.h"
#include "game/core/archive_data.h"
#include "game/core/event_dispatcher.h"
#include "game/core/game_config.h"
#include "game/core/game_const.h"
#include "game/core/resource_manager.h"
#include "game/ui/event_trigger_listener.h"
#include "game/ui/map_choose_btn.h"
#include "game/ui/map_level_toggle.h"
#include "game/ui/ui_main_controller.h"

namespace korvadine {

engine::Ref<MapLevelPlane> MapLevelPlane::instance;

namespace {

// Archive values already reported as unreadable, so each is logged once per run.
struct UnreadableArchiveValues {
  // Holds archive keys, with map names and the mode key in one set.
  std::set<std::string> logged;
};

void LogUnreadableOnce(engine::Runtime& rt, const std::string& key, std::string_view what) {
  // insert reports false in its second member for a key already present, which ends the call
  // before anything is logged. The set belongs to the runtime rather than the panel, so building a
  // new panel doesn't repeat the warnings.
  if (!rt.Singleton<UnreadableArchiveValues>().logged.insert(key).second) return;
  rt.log().Warningf("level select: the stored {} \"{}\" is not a number; read as the default", what, key);
}

engine::ui::RectTransform* RectOf(engine::GameObject* o) {
  return o ? o->GetComponent<engine::ui::RectTransform>() : nullptr;
}

}  // namespace

const MapLevelPlane::ModeGrid& MapLevelPlane::GridOf(GameType mode) const {
  for (const ModeGrid& g : kModeGrids) {
    if (g.mode == mode) return g;
  }
  return kModeGrids.front();  // the Normal grid stands for any other mode
}

std::vector<engine::Ref<MapChooseBtn>>& MapLevelPlane::ListOf(GameType mode) {
  // Goes through GridOf so that a mode without a grid gets the Normal list, matching the grid
  // shown for it. The result refers to a member, which lets _currentMapChooseBtnList keep its
  // address.
  switch (GridOf(mode).mode) {
    case GameType::Team: return _mapList_Team;
    case GameType::Zombie: return _mapList_Zombie;
    case GameType::Defuse: return _mapList_Defuse;
    default: return _mapList_Normal;
  }
}

// ---- lifetime ----

void MapLevelPlane::Awake() {
  instance = this;
  _eachMapLevel = GameConfig::eachMapLevelCount;
  _widgets.Bind(gameObject(), kWidgetNames);
  ResourceManager& resources = *ResourceManager::GetInstance();
  _selectedStateModeSprite = resources.GetModeStateBg(true);
  _unSelectedStateModeSprite = resources.GetModeStateBg(false);

  auto bind = [this](Widget button, void (MapLevelPlane::*handler)()) {
    EventTriggerListener::OnClickAddListener(
        _widgets.Get<engine::ui::Button>(button), *this, [this, handler] { (this->*handler)(); }, true);
  };
  bind(kButtonMoreGame, &MapLevelPlane::OnclickMoreGameBtn);
  bind(kButtonNormalMode, &MapLevelPlane::OnClickNormalBtn);
  bind(kButtonTeamMode, &MapLevelPlane::OnClickTeamBtn);
  bind(kButtonDefuseMode, &MapLevelPlane::OnClickDefuseBtn);
  bind(kButtonZombieMode, &MapLevelPlane::OnClickZombieBtn);

  engine::GameObject* levelGrid = _widgets[kMapLevelGrid];
  const engine::Template* toggleTemplate = resources.GetMapLevelToggle();
  if (levelGrid && toggleTemplate) {
    auto* group = levelGrid->GetComponent<engine::ui::ToggleGroup>();
    // Levels count from 1, and the same number goes into the object's name, the toggle's index and
    // the stored progress it is compared with.
    for (int k = 1; k <= _eachMapLevel; ++k) {
      engine::GameObject* made = runtime().Instantiate(*toggleTemplate);
      // Named by level, so a finger (and a script) can tell the levels apart by path.
      made->SetName(made->name() + std::to_string(k));
      if (auto* toggle = made->GetComponent<MapLevelToggle>()) {
        _mapLevelList.emplace_back(toggle);
        toggle->SetMapLevelIndex(k);
        // Sharing one group makes the toggles exclusive, so switching one on switches the previous
        // one off.
        if (engine::ui::Toggle* t = toggle->GetToggle()) t->SetGroup(group);
      }
      engine::Transform& t = made->transform();
      t.SetParent(&levelGrid->transform(), false);
      // The grid places the toggle in x and y; depth and scale are reset so the template's own
      // values don't carry over.
      const engine::Vec3 p = t.localPosition();
      t.SetLocalPosition({p.x, p.y, 0});
      t.SetLocalScale({1, 1, 1});
    }
  }
  for (const ModeGrid& g : kModeGrids) {
    engine::GameObject* grid = _widgets[g.grid];
    if (!grid) continue;
    // Only direct children are searched. A button is listed under the grid it sits in, even if its
    // own gameType names another mode, and the grid's mode is what it plays when it has none.
    for (engine::Transform* child : grid->transform().children()) {
      if (auto* button = child->gameObject().GetComponent<MapChooseBtn>()) {
        button->SetGridMode(g.mode);
        ListOf(g.mode).emplace_back(button);
      }
    }
  }
}

void MapLevelPlane::OnEnable() {
  // The stored mode comes first, since the list pointer and the button look below both depend on
  // it.
  _currentGameType = StoredGameType();
  GameConst::GetInstance()->currentGameType = _currentGameType;
  _currentMapChooseBtnList = &ListOf(_currentGameType);
  ChangeModeBtnLook();
  // The width is adapted before a map is announced, because the announcement leads to scrolling
  // that uses the grid's column count and sizes.
  engine::Delay(*this, kShowDelay, [this] {
    AdaptWideScreen();
    UpdateMapGrid();
    DoModeAnimation(true);
  });
}

void MapLevelPlane::OnDestroy() {
  if (instance.get() == this) instance.reset();
}

void MapLevelPlane::Update() {
  // Passing false replays the pulse even if the archive says it was already shown.
  if (runtime().input().GetKeyDown(engine::Key::S)) DoModeAnimation(false);
}

GameType MapLevelPlane::StoredGameType() {
  const GameType stored = ArchiveData::GetInstance()->GetGameType();
  // A stored value counts only if it names a mode with a grid here; anything else is logged once
  // and read as Normal.
  for (const ModeGrid& g : kModeGrids) {
    if (g.mode == stored) return stored;
  }
  LogUnreadableOnce(runtime(), "DefaultGameType", "mode");
  return GameType::Normal;
}

int MapLevelPlane::StoredMapLevel(const std::string& mapName) {
  const ArchiveData& archive = *ArchiveData::GetInstance();
  if (archive.IsLocalArchiveValueUnreadable(mapName)) LogUnreadableOnce(runtime(), mapName, "level of map");
  // The level is looked up for the map and the current mode together, so one map can hold
  // different progress in each mode.
  return archive.GetMapLevel(mapName, _currentGameType);
}

// ---- modes ----

void MapLevelPlane::ChangeModeBtnLook() {
  for (const ModeGrid& g : kModeGrids) {
    engine::GameObject* button = _widgets[g.button];
    if (!button) continue;
    const bool selected = g.mode == _currentGameType;
    if (auto* star = GameUtility::FindDeepChild<engine::ui::Image>(button, kModeStarName))
      star->color = selected ? kSelectedStarColor : engine::Color{1, 1, 1, 1};
    if (auto* image = button->GetComponent<engine::ui::Image>()) {
      // An unselected button's background is made fully transparent rather than disabled, so its
      // image component stays in place.
      image->color = {1, 1, 1, selected ? 1.0f : 0.0f};
      image->sprite = selected ? _selectedStateModeSprite : _unSelectedStateModeSprite;
    }
    if (auto* text = button->GetComponentInChildren<engine::ui::Text>(true)) {
      text->color = selected ? _selectedStateColor : _unSelectedStateColor;
      if (auto* outline = text->gameObject().GetComponent<engine::ui::Outline>()) outline->effectColor = text->color;
    }
  }
}

void MapLevelPlane::SwitchMode(GameType mode) {
  GameConst& selection = *GameConst::GetInstance();
  // Compares with the shared mode, not _currentGameType. A map button with its own gameType
  // changes the shared one alone, so pressing the mode of the visible grid afterwards still runs
  // the whole switch.
  if (selection.currentGameType == mode) return;
  // Two modes may have the same map name stored. Without this reset, UpdateMapGrid would take the
  // new mode's map for the one already announced and return early.
  _oldChooseMapName.clear();
  selection.currentGameType = _currentGameType = mode;
  ArchiveData::GetInstance()->SetGameType(mode);
  _currentMapChooseBtnList = &ListOf(mode);
  UpdateMapGrid();
  ChangeModeBtnLook();
}

void MapLevelPlane::OnclickMoreGameBtn() {
  if (UIMainController* menu = UIMainController::GetInstance()) menu->HttpPush(UIType::MoreGame);
}

// ---- maps ----

void MapLevelPlane::UpdateMapGrid() {
  const ModeGrid& shown = GridOf(_currentGameType);
  // Compares grids rather than modes, so a mode without its own grid still shows the Normal one.
  // The scroll view is then pointed at that grid, or dragging would move a hidden one.
  for (const ModeGrid& g : kModeGrids) _widgets.Show(g.grid, g.grid == shown.grid);
  if (auto* scroll = _widgets.Get<engine::ui::ScrollRect>(kMapScrollect))
    scroll->content = RectOf(_widgets[shown.grid]);

  const std::string stored = ArchiveData::GetInstance()->GetChooseMapName(_currentGameType);
  // Reopening the panel with the same stored map announces nothing. An empty name never stops
  // here, so a mode with no choice yet still gets its default below.
  if (stored == _oldChooseMapName && !_oldChooseMapName.empty()) return;
  _oldChooseMapName = stored;
  // A snapshot: the announcement reaches the lobby, which may change what is shown.
  const std::vector<engine::Ref<MapChooseBtn>> buttons = *_currentMapChooseBtnList;
  // With nothing stored, the first button's map becomes the choice, and OnChooseMap saves it. A
  // stored name that matches no button in this grid announces nothing.
  if (stored.empty()) {
    if (!buttons.empty() && buttons.front())
      Events().TriggerEvent(EventStringEnum::OnSelectedMapChanged, buttons.front()->Mapname());
    return;
  }
  for (const engine::Ref<MapChooseBtn>& button : buttons) {
    if (button && button->Mapname() == stored) Events().TriggerEvent(EventStringEnum::OnSelectedMapChanged, stored);
  }
}

void MapLevelPlane::OnChooseMap(const std::string& mapName, int chooseMapIndex, bool isLocked) {
  // The same map can be announced again, for instance by tapping its button twice; returning here
  // keeps the chosen level and scroll position as they are.
  if (mapName == _mapName) return;
  _mapName = mapName;
  _choosedMapBtnIndex = chooseMapIndex;
  _isLocked = isLocked;
  _widgets.Show(kLevelLockedTips, false);
  ArchiveData::GetInstance()->SetChooseMapName(mapName, _currentGameType);
  GameConst::GetInstance()->currentMapName = mapName;

  const int toggles = static_cast<int>(_mapLevelList.size());
  // Capped at one past the last toggle: with 10 toggles, a stored 15 becomes 11. Since levels run
  // from 1 to 10, a value of 11 switches none of them on below.
  const int reached = std::min(StoredMapLevel(mapName), toggles + 1);
  // -1 means no level was requested by a finished match, so the reached level is switched on
  // instead.
  int target = -1;
  if (LoadingOnces* boot = LoadingOnces::Instance.get()) {
    // Finishing level 4 asks for 5, with the same cap as above. Each flag is cleared once used, so
    // choosing another map later falls back to its reached level. Retry is tested second and wins
    // if both are set.
    if (boot->isToNextLevel) {
      target = std::min(toggles + 1, boot->currentLevel + 1);
      boot->isToNextLevel = false;
    }
    if (boot->isRetryCurrentLevel) {
      target = boot->currentLevel;
      boot->isRetryCurrentLevel = false;
    }
  }
  engine::Delay(*this, kLevelScrollDelay, [this, reached] { ScrollLevelGrid(reached); });
  for (const engine::Ref<MapLevelToggle>& ref : _mapLevelList) {
    MapLevelToggle* toggle = ref.get();
    if (!toggle) continue;
    const int level = toggle->MapLevelIndex();
    if ((target != -1 && level == target) || (target == -1 && level == reached)) toggle->SetIsOn(true);
    toggle->SetMapNowLevel(reached, chooseMapIndex);
  }
  engine::Delay(*this, kMapScrollDelay, [this, chooseMapIndex] { ScrollMapGrid(chooseMapIndex); });
}

// ---- layout ----

engine::Vec2 MapLevelPlane::LevelGridPositionFor(int level) const {
  auto* grid = _widgets.Get<engine::ui::GridLayoutGroup>(kMapLevelGrid);
  const engine::ui::RectTransform* gridRect = RectOf(_widgets[kMapLevelGrid]);
  const engine::ui::RectTransform* view = RectOf(_widgets[kMapLevelScrollect]);
  if (!grid || !gridRect || !view) return {0, 0};
  // At least one column, so the row division below can't divide by zero.
  const int columns = std::max(1, grid->constraintCount);
  const int row = (level - 1) / columns;
  const float h = grid->cellSize.y;
  const float t = static_cast<float>(grid->padding.top);
  const float s = grid->spacing.y;
  const float viewHeight = view->rect().height;
  // Finds the offset of the level's row. With 4 columns, level 10 is in row 2; cells of 100, top
  // padding 10 and spacing 5 give 200 + 10 + 5 = 215. In a view 300 high that is under 280, so the
  // list stays at 0. In a view 200 high it isn't under 180, so the list moves to 215 - 100 - 10 =
  // 105, one cell and the padding short of the row.
  float e = h * static_cast<float>(row);
  if (row > 0) e += t + s * static_cast<float>(row - 1);
  const float y = e < viewHeight - 2 * t ? 0 : e - h - t;
  return {0, std::min(y, gridRect->rect().height - viewHeight - 10)};
}

void MapLevelPlane::ScrollLevelGrid(int level) {
  if (engine::ui::RectTransform* gridRect = RectOf(_widgets[kMapLevelGrid]))
    gridRect->anchoredPosition = LevelGridPositionFor(level);
}

engine::Vec2 MapLevelPlane::MapGridPositionFor(int map) const {
  const engine::GameObject* content = _widgets[GridOf(_currentGameType).grid];
  const engine::ui::RectTransform* contentRect = content ? content->GetComponent<engine::ui::RectTransform>() : nullptr;
  const engine::ui::RectTransform* view = RectOf(_widgets[kMapScrollect]);
  if (!contentRect || !view) return {0, 0};
  const float height = contentRect->rect().height;
  const float overflow = height - view->rect().height;
  const std::size_t children = content->transform().childCount();
  // Content shorter than the view keeps its position, and an empty grid would otherwise be divided
  // by zero below.
  if (overflow < 0 || children == 0) return contentRect->anchoredPosition;
  // Spreads the overflow evenly over the maps. Content 900 high in a view of 600 with 6 children
  // gives 50 a map: map 3 scrolls to 150 and map 6 to 300, while map 1 is pinned to the top.
  const float y = std::max(0.0f, overflow / static_cast<float>(children) * static_cast<float>(map == 1 ? 0 : map));
  return {0, std::min(y, height)};
}

void MapLevelPlane::ScrollMapGrid(int map) {
  // Runs after a delay and looks the grid up then, so it moves whichever grid is current at that
  // moment.
  engine::GameObject* content = _widgets[GridOf(_currentGameType).grid];
  if (engine::ui::RectTransform* rect = RectOf(content)) rect->anchoredPosition = MapGridPositionFor(map);
}

namespace {

// Local units between the level view's right edge and its parent's (the screen's) right edge.
float LevelViewRoomOnTheRight(const engine::ui::RectTransform& view) {
  const engine::ui::RectTransform* parent = view.parentRect();
  // Both edges are in screen units and are divided by the view's scale. Right edges at 1920 and
  // 1620 with a scale of 1.5 leave 200 local units. A scale of zero or less has no usable answer
  // and yields no room.
  const float scale = view.ScreenScale().x;
  if (!parent || scale <= 0) return 0;
  return (parent->ScreenRect().max().x - view.ScreenRect().max().x) / scale;
}

}  // namespace

void MapLevelPlane::AdaptWideScreen() {
  auto* grid = _widgets.Get<engine::ui::GridLayoutGroup>(kMapLevelGrid);
  engine::ui::RectTransform* gridRect = RectOf(_widgets[kMapLevelGrid]);
  engine::ui::RectTransform* view = RectOf(_widgets[kMapLevelScrollect]);
  const engine::ui::RectTransform* left = RectOf(_widgets[kLeftContent]);
  const engine::ui::RectTransform* middle = RectOf(_widgets[kMapLevelContent]);
  if (!grid || !gridRect || !view || !left || !middle) return;
  // Acts at most once per panel, since a second pass would add another column and more padding to
  // sizes already changed. The screen must be wider than the initial width by more than one cell.
  if (_isChangedWidth || screenWidth <= _initScreenWidth + grid->cellSize.x) return;
  _isChangedWidth = true;
  // The view grows only into the room right of it (keeping the grid's padding as a margin), so it
  // never reaches back over the map column; the extra column is added only when a cell fits.
  const float extra = std::min(screenWidth - (left->rect().width + middle->rect().width),
                               LevelViewRoomOnTheRight(*view) - static_cast<float>(grid->padding.left));
  if (extra < grid->cellSize.x) return;
  // Read before the resizing starts; both the new grid width and the column spacing are worked out
  // from it.
  const float oldGridWidth = gridRect->rect().width;
  view->SetSizeWithCurrentAnchors(engine::ui::RectTransform::Axis::Horizontal, view->rect().width + extra);
  // Keeps the left edge where it was: a resize grows about the pivot.
  view->anchoredPosition.x += extra * view->pivot.x;
  gridRect->SetSizeWithCurrentAnchors(engine::ui::RectTransform::Axis::Horizontal, oldGridWidth + extra);
  const int columns = grid->constraintCount + 1;
  const int leftPadding = grid->padding.left + 20;
  grid->constraintCount = columns;
  grid->padding.left = leftPadding;
  grid->spacing.y += 10;
  if (columns > 1) {
    // Shares what is left after the cells and equal side margins among the gaps. A width of 940
    // with 4 columns of 200 and padding 40 leaves 60, or 20 for each of the 3 gaps. A single
    // column has no gap to divide by.
    grid->spacing.x = (oldGridWidth + extra -
                       (grid->cellSize.x * static_cast<float>(columns) + 2.0f * static_cast<float>(leftPadding))) /
                      static_cast<float>(columns - 1);
  }
}

// ---- first-visit pulse ----

void MapLevelPlane::DoModeAnimation(bool show) {
  engine::GameObject* pulse = _widgets[kNeedDoAnimation];
  // A pulse stopped halfway leaves the object scaled, so each call starts again from full size.
  if (pulse) pulse->transform().SetLocalScale({1, 1, 1});
  if (_modeAnimation) _modeAnimation.Kill();
  // Once the pulse has been seen, the panel goes straight to its normal look with the left column
  // visible.
  if (show && ArchiveData::GetInstance()->GetHadShowModeAnimation()) {
    _widgets.Show(kImageModeBg, false);
    _widgets.Show(kLeftContent, true);
    _widgets.Show(kButtonMoreGame, true);
    return;
  }
  _widgets.Show(kLeftContent, false);
  _widgets.Show(kImageModeBg, true);
  if (!pulse) return;
  engine::Transform& t = pulse->transform();
  auto step = [&t](float scale, double seconds) {
    return engine::ScaleTo(t, scale, seconds).SetEase(engine::EaseType::Linear);
  };
  _modeAnimation = engine::Sequence::Create();
  // Two beats, the second smaller, taking 0.3 + 0.3 + 0.2 + 0.2 = 1 second and ending at scale 1.
  _modeAnimation.Append(step(1.25f, 0.3)).Append(step(1.0f, 0.3)).Append(step(1.15f, 0.2)).Append(step(1.0f, 0.2));
  _modeAnimation.SetLink(this);
  _modeAnimation.OnComplete([this] {
    // Must be recorded before the call below, which then takes the already-seen branch and reveals
    // the left column; otherwise the pulse would start over.
    ArchiveData::GetInstance()->SetHadShownModeAnimation();
    DoModeAnimation(true);
  });
}

std::vector<MapChooseBtn*> MapLevelPlane::MapList(GameType mode) const {
  std::vector<MapChooseBtn*> out;
  for (const ModeGrid& g : kModeGrids) {
    // Unlike ListOf, a mode without a grid gives an empty result here, not the Normal list. The
    // const_cast only reaches the non-const ListOf; the list is read, not changed.
    if (g.mode != mode) continue;
    const auto& list = const_cast<MapLevelPlane*>(this)->ListOf(mode);
    for (const auto& b : list) {
      if (b) out.push_back(b.get());
    }
  }
  return out;
}

std::vector<MapLevelToggle*> MapLevelPlane::LevelToggles() const {
  std::vector<MapLevelToggle*> out;
  for (const auto& t : _mapLevelList) {
    if (t) out.push_back(t.get());
  }
  return out;
}

}  // namespace korvadine
