// The daily-reward windows' content: a sign-in item for each calendar day, and a lucky-draw wheel
// whose slots are numbered in order and can be won.
#include <map>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "app/content_check.h"
#include "engine/resources.h"
#include "engine/template.h"
#include "game/core/game_types.h"
#include "game/core/ui_resource_defines.h"
#include "game/rewards/sign_in_calendar.h"

namespace korvadine::app {

namespace {

// Appends matches in depth-first order, a node's own components before those of its children,
// whether or not the node is active. The pointers lead into the template's nodes, so they must not
// be used after the template is gone.
void CollectComponents(const engine::TemplateNode& node, const char* type,
                       std::vector<const engine::ComponentNode*>& out) {
  for (const engine::ComponentNode& c : node.Components()) {
    if (c.type == type) out.push_back(&c);
  }
  for (const engine::TemplateNode& child : node.Children()) CollectComponents(child, type, out);
}

// An authored whole number, or the field's default when it is not written.
int IntField(const engine::ComponentNode& c, const char* field, int fallback) {
  // A value of the wrong type counts as unwritten: 3.5 or "3" gives the fallback, not 3. The
  // fallbacks callers pass must therefore match the defaults the components use.
  const auto it = c.fields.find(field);
  return it != c.fields.end() && it->is_number_integer() ? it->get<int>() : fallback;
}
std::string TextField(const engine::ComponentNode& c, const char* field) {
  const auto it = c.fields.find(field);
  return it != c.fields.end() && it->is_string() ? it->get<std::string>() : std::string();
}

// Null means the window's template is not in the content, and `file` is then left untouched. Load
// may throw; CheckDailyRewards catches that.
const engine::Template* WindowTemplate(engine::Resources& resources, UIType type, std::string& file) {
  const std::string path = UIResourceDefines::GetUIPrefabPath(type);
  if (!resources.Contains(engine::AssetKind::Template, path)) return nullptr;  // the widget check names it
  file = resources.FileOf(engine::AssetKind::Template, path).generic_string();
  return resources.Load<engine::Template>(path);
}

void CheckSignIn(engine::Resources& resources, std::vector<std::string>& errors) {
  std::string file;
  const engine::Template* window = WindowTemplate(resources, UIType::SignInPlane, file);
  if (!window) return;
  std::vector<const engine::ComponentNode*> items;
  CollectComponents(window->root, "SignInItem", items);
  std::map<int, int> perDay;
  for (const engine::ComponentNode* item : items) {
    // An item without a rewardDay counts as day 1, so two such items show up below as day 1 having
    // 2 items.
    const int day = IntField(*item, "rewardDay", 1);
    // Counted before the range test, which does no harm: the loop below reads only days 1 to
    // kDays, so an item for day 9 gets just the out-of-range message.
    ++perDay[day];
    if (day < 1 || day > SignInCalendar::kDays) {
      errors.push_back(fmt::format("{}: sign-in item for day {}, outside 1..{}", file, day, SignInCalendar::kDays));
    }
    if (IntField(*item, "rewardNum", 100) <= 0) {
      errors.push_back(fmt::format("{}: sign-in day {} gives {}", file, day, IntField(*item, "rewardNum", 100)));
    }
  }
  for (int day = 1; day <= SignInCalendar::kDays; ++day) {
    // operator[] creates a zero entry for a day no item named, which is what this test looks for.
    if (perDay[day] == 0) errors.push_back(fmt::format("{}: sign-in day {} has no item", file, day));
    if (perDay[day] > 1) errors.push_back(fmt::format("{}: sign-in day {} has {} items", file, day, perDay[day]));
  }
}

void CheckLuckDraw(engine::Resources& resources, std::vector<std::string>& errors) {
  std::string file;
  const engine::Template* window = WindowTemplate(resources, UIType::LuckDrawPlane, file);
  if (!window) return;
  std::vector<const engine::ComponentNode*> slots;
  CollectComponents(window->root, "LuckDrawItem", slots);
  std::map<int, int> perIndex;
  int total = 0;
  for (const engine::ComponentNode* slot : slots) {
    const int index = IntField(*slot, "itemIndex", 0);
    const int weight = IntField(*slot, "drawWeight", 5);
    ++perIndex[index];
    if (weight < 0) errors.push_back(fmt::format("{}: lucky-draw slot {} has weight {}", file, index, weight));
    // Negative weights add nothing, so they cannot cancel good ones: 5 and -5 total 5, not 0, and
    // only the negative slot is reported.
    total += weight > 0 ? weight : 0;
    // A weapon slot is exempt from the amount test. A missing giftType reads as an empty string
    // and so needs a positive rewardNum.
    const bool isGun = TextField(*slot, "giftType") == ToString(SignInGiftType::Gun);
    if (!isGun && IntField(*slot, "rewardNum", 0) <= 0) {
      errors.push_back(fmt::format("{}: lucky-draw slot {} gives {}", file, index, IntField(*slot, "rewardNum", 0)));
    }
  }
  // The highlight walks the slots by position and stops on the picked one's index.
  for (int i = 0; i < static_cast<int>(slots.size()); ++i) {
    // Testing 0..n-1 is enough to catch stray indices too. With three slots numbered 0, 1, 1,
    // index 1 has 2 and index 2 has 0, giving two messages; with 0, 1, 7, index 2 has 0.
    if (perIndex[i] != 1) {
      errors.push_back(fmt::format("{}: lucky-draw slot indices must be 0..{}, each once ({} has {})", file,
                                   slots.size() - 1, i, perIndex[i]));
    }
  }
  if (!slots.empty() && total == 0) errors.push_back(fmt::format("{}: no lucky-draw slot has any weight", file));
}

}  // namespace

std::vector<std::string> CheckDailyRewards(engine::Resources& resources) {
  std::vector<std::string> errors;
  try {
    // Both checks append to the same list, so messages found before a throw are still returned.
    CheckSignIn(resources, errors);
    CheckLuckDraw(resources, errors);
  } catch (const std::exception&) {
    // a template that does not load is reported by the templates' own check
  }
  return errors;
}

}  // namespace korvadine::app
