#include "engine/types.h"
#include "engine/ui/graphic.h"
#include "engine/ui/text.h"
#include "game/combat/ai_player.h"
#include "game/combat/aim_controls.h"
#include "game/combat/register_combat.h"
#include "kits/fpc/player_event_hub.h"

namespace korvadine {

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
  r.Component<LookAt>("LookAt").Field("_tartgetPlayer", &LookAt::_tartgetPlayer);
  r.Component<WeaponZoomSelected>("WeaponZoomSelected");
}

}  // namespace korvadine
