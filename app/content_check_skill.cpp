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
#include "game/core/game_config.h"
#include "game/core/resource_catalogue.h"
#include "kits/creature_ai/zombie_body.h"
#include "kits/tactical_ai/ai_target.h"
#include "kits/tactical_ai/soldier_brain.h"

namespace korvadine::app {

namespace {

// A field that is absent or not a number is judged by the fallback. A body that authors only
// aimErrorMin therefore has it compared with the default aimErrorMax.
float Number(const engine::ComponentNode& c, const char* field, float fallback) {
  const auto it = c.fields.find(field);
  return it != c.fields.end() && it->is_number() ? it->get<float>() : fallback;
}

// Points of (level, share): levels rising within the game's levels, shares within 0..1.
void CheckLevelCurve(const engine::ComponentNode& c, const std::function<void(const std::string&)>& fault) {
  const auto it = c.fields.find("levelCurve");
  // A missing curve is accepted, while an empty one is a fault.
  if (it == c.fields.end()) return;
  if (!it->is_array() || it->empty()) return fault("OpponentSkill levelCurve needs at least one point");
  // The first point has no predecessor, so this value is not compared until the second one.
  float last = 0;
  for (std::size_t i = 0; i < it->size(); ++i) {
    const nlohmann::json& p = (*it)[i];
    // The points after a malformed one are not examined either, because the whole curve is given
    // up here.
    if (!p.is_array() || p.size() != 2 || !p[0].is_number() || !p[1].is_number())
      return;  // a parse fault, reported there
    const float level = p[0].get<float>(), share = p[1].get<float>();
    // Equal levels are refused as well: points at levels 1 and 1 stop at index 1, since 1 <= 1.
    // Reporting ends at the first bad point, so a curve yields at most one fault per run.
    if (level < 1 || level > GameConfig::eachMapLevelCount || (i > 0 && level <= last)) {
      return fault(
          fmt::format("OpponentSkill levelCurve[{}]: levels must rise within 1..{}", i, GameConfig::eachMapLevelCount));
    }
    // Shares need not rise or fall in any order; only their range is checked, with 0 and 1 both
    // allowed.
    if (share < 0 || share > 1) return fault(fmt::format("OpponentSkill levelCurve[{}]: share outside 0..1", i));
    last = level;
  }
}

}  // namespace

std::vector<std::string> CheckOpponentSkill(engine::Resources& resources) {
  std::vector<std::string> errors;
  // These default-constructed objects are never put in a scene. They supply the values that hold
  // for fields a template leaves out, so the checks follow the defaults in the code.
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
      // Only the root's components are read. An OpponentSkill on a child is not counted, and the
      // body is then reported as having 0.
      for (const engine::ComponentNode& c : body->root.Components()) {
        if (c.type == "OpponentSkill") {
          ++curves;
          CheckLevelCurve(c, fault);
          // The first element spells out its pair type and the braced ones after it take the same
          // type. All six factors are tested even when none is authored, and 0 itself is refused.
          for (const auto& [field, fallback] : {std::pair{"reactionAtTop", skill.reactionAtTop},
                                                {"aimErrorAtTop", skill.aimErrorAtTop},
                                                {"burstAtTop", skill.burstAtTop},
                                                {"sightAtTop", skill.sightAtTop},
                                                {"damageAtTop", skill.damageAtTop},
                                                {"speedAtTop", skill.speedAtTop}}) {
            if (Number(c, field, fallback) <= 0) fault(fmt::format("OpponentSkill {} must be above 0", field));
          }
        } else if (c.type == "SoldierBrain") {
          // Zero is allowed here, unlike the factors above: it means no delay, while a negative
          // time has no meaning.
          if (Number(c, "reactionTime", brain.reactionTime) < 0) fault("SoldierBrain reactionTime below 0");
          // Equal ends pass, which makes the range a single value; only a reversed range is a
          // fault.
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
      // Counted over the whole root before judging, so a missing component and a duplicate are
      // both caught. The curve and factors of each duplicate have been checked by then.
      if (curves != 1) fault(fmt::format("{} OpponentSkill components on the root, a body needs one", curves));
    }
  }
  return errors;
}

}  // namespace korvadine::app
