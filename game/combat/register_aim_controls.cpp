/*
 * Binds the crosshair, zoom, reload and look components to text names, so that authored data can
 * name a type and set its members. Each Component call ties a string to a C++ class, and the Field
 * calls chained to it tie strings to pointers to members of that class. The function writes only
 * to the registry it is handed and keeps no state of its own.
 */
#include "engine/tween/tween_animation.h"
#include "engine/types.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/selectable.h"
#include "engine/ui/text.h"
#include "game/combat/ai_player.h"
#include "game/combat/aim_controls.h"
#include "game/combat/input_bridges.h"
#include "game/combat/register_combat.h"
#include "game/combat/weapon_reload_ui.h"
#include "game/combat/weapon_zoom.h"
#include "game/combat/zoom_reload.h"
#include "kits/fpc/player_event_hub.h"

namespace korvadine {

// The strings stand apart from the identifiers: renaming a C++ member leaves its string as it was,
// so data written with that string still matches. Changing a string breaks such data even though
// the code still compiles.
void RegisterAimControlTypes(engine::TypeRegistry& r) {
  r.Component<CrossHairHp>("CrossHairHp")
      .Field("nameLable", &CrossHairHp::nameLable)
      .Field("enemyMask", &CrossHairHp::enemyMask)
      .Field("AssistedTargetingRadius", &CrossHairHp::AssistedTargetingRadius)
      .Field("Player", &CrossHairHp::Player);
  r.Component<EnemyBloodSlider>("EnemyBloodSlider")
      .Field("_tartgetPlayer", &EnemyBloodSlider::_tartgetPlayer)
      .Field("_bloodSlideImg", &EnemyBloodSlider::_bloodSlideImg)
      .Field("_targetAIPlayer", &EnemyBloodSlider::_targetAIPlayer);
  // The string repeats the member's own spelling, the same one EnemyBloodSlider uses, so keep the
  // two in step.
  r.Component<LookAt>("LookAt").Field("_tartgetPlayer", &LookAt::_tartgetPlayer);
  // Registered by name alone: no member of this type is offered to authored data here.
  r.Component<WeaponZoomSelected>("WeaponZoomSelected");
  r.Component<WeaponZoom>("WeaponZoom")
      .Field("_zoomImg", &WeaponZoom::_zoomImg)
      .Field("_leftFrameImg", &WeaponZoom::_leftFrameImg)
      .Field("_rightFrameImg", &WeaponZoom::_rightFrameImg)
      .Field("_topFrameImg", &WeaponZoom::_topFrameImg)
      .Field("_bottomFrameImg", &WeaponZoom::_bottomFrameImg);
  r.Component<WeaponZoomBtn>("WeaponZoomBtn")
      .Field("_zoomBtn", &WeaponZoomBtn::_zoomBtn)
      .Field("_zoomImgIcon", &WeaponZoomBtn::_zoomImgIcon)
      .Field("_doScale", &WeaponZoomBtn::_doScale)
      .Field("animationDuration", &WeaponZoomBtn::animationDuration);
  r.Component<WeaponReloadUI>("WeaponReloadUI")
      .Field("_tartReloadUIParent", &WeaponReloadUI::_tartReloadUIParent)
      .Field("_doAnimationTime", &WeaponReloadUI::_doAnimationTime)
      .Field("_doFadeTime", &WeaponReloadUI::_doFadeTime)
      .Field("_doMoveTime", &WeaponReloadUI::_doMoveTime)
      .Field("_middleWaitTime", &WeaponReloadUI::_middleWaitTime);
  // _doFadeTime and _doMoveTime also appear under WeaponReloadUI. Each is bound to its own class's
  // member, so a value set on one does not reach the other.
  r.Component<WeaponReloadUIItem>("WeaponReloadUIItem")
      .Field("index", &WeaponReloadUIItem::index)
      .Field("_targetImg", &WeaponReloadUIItem::_targetImg)
      .Field("_targetRt", &WeaponReloadUIItem::_targetRt)
      .Field("_doFadeTime", &WeaponReloadUIItem::_doFadeTime)
      .Field("_doMoveTime", &WeaponReloadUIItem::_doMoveTime);
  r.Component<InputController>("InputController");
  r.Component<LookController>("LookController");
  r.Component<ETCButtonIntoLookPad>("ETCButtonIntoLookPad");
  r.Component<ZoomReload>("ZoomReload");
}

}  // namespace korvadine
