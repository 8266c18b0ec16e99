// The opponents' and teammates' authored skill: a level curve on each body, with factors and
// level-1 values a match can play.
#include <functional>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "app/content_check.h"
#include "engine/resources.h"
#include "engine/template.h"
#include "game/combat/opponent_skill.h"
#include "game/core/resource_catalogue.h"
#include "kits/creature_ai/zombie_body.h"
#include "kits/tactical_ai/ai_target.h"
#include "kits/tactical_ai/soldier_brain.h"

namespace korvadine::app {

namespace {

float Number(const engine::ComponentNode& c, const char* field, float fallback) {
  const auto it = c.fields.find(field);
  return it != c.fields.end() && it->is_number() ? it->get<float>() : fallback;
}

}  // namespace

std::vector<std::string> CheckOpponentSkill(engine::Resources& resources) {
  std::vector<std::string> errors;
  const OpponentSkill skill;
  const kits::SoldierBrain brain;
  const kits::AITarget sight;
  const kits::ZombieBody zombie;
  for (const catalogue::Entry* bodies : {&catalogue::kEnemies, &catalogue::kHumanZombies, &catalogue::kTeammates}) {
    std::vector<const engine::Template*> templates;
    try {
      templates = resources.LoadAll<engine::Template>(bodies->path);
    } catch (const std::exception&) {
      continue;  // the templates' own check reports it
    }
    for (const engine::Template* body : templates) {
      const std::string file = body->file.generic_string();
      const auto fault = [&](const std::string& what) { errors.push_back(fmt::format("{}: {}", file, what)); };
      int curves = 0;
      for (const engine::ComponentNode& c : body->root.Components()) {
        if (c.type == "OpponentSkill") {
          ++curves;
          if (Number(c, "topLevel", static_cast<float>(skill.topLevel)) < 2) fault("OpponentSkill topLevel below 2");
          for (const auto& [field, fallback] : {std::pair{"curvePower", skill.curvePower},
                                                {"reactionAtTop", skill.reactionAtTop},
                                                {"aimErrorAtTop", skill.aimErrorAtTop},
                                                {"burstAtTop", skill.burstAtTop},
                                                {"sightAtTop", skill.sightAtTop},
                                                {"damageAtTop", skill.damageAtTop},
                                                {"speedAtTop", skill.speedAtTop}}) {
            if (Number(c, field, fallback) <= 0) fault(fmt::format("OpponentSkill {} must be above 0", field));
          }
        } else if (c.type == "SoldierBrain") {
          if (Number(c, "reactionTime", brain.reactionTime) < 0) fault("SoldierBrain reactionTime below 0");
          if (Number(c, "aimErrorMin", brain.aimErrorMin) > Number(c, "aimErrorMax", brain.aimErrorMax))
            fault("SoldierBrain aimErrorMin above aimErrorMax");
          if (Number(c, "burstMin", brain.burstMin) > Number(c, "burstMax", brain.burstMax))
            fault("SoldierBrain burstMin above burstMax");
        } else if (c.type == "AITarget") {
          if (Number(c, "sightRange", sight.sightRange) <= 0) fault("AITarget sightRange must be above 0");
        } else if (c.type == "ZombieBody") {
          if (Number(c, "attackDamage", zombie.attackDamage) <= 0) fault("ZombieBody attackDamage must be above 0");
        }
      }
      if (curves != 1) fault(fmt::format("{} OpponentSkill components on the root, a body needs one", curves));
    }
  }
  return errors;
}

}  // namespace korvadine::app
