/*
 * Writes the tip's line into the text found below this object; without that text nothing happens.
 */
#include "game/ui/tips.h"

#include "engine/ui/text.h"
#include "game/core/game_utility.h"

namespace korvadine {

void Tips::SetContent(const std::string& content) {
  if (auto* text = GameUtility::FindDeepChild<engine::ui::Text>(&gameObject(), kTextName)) text->text = content;
}

}  // namespace korvadine
