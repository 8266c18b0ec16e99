#include "game/register_game.h"

#include "engine/types.h"
#include "game/match/game_enums.h"
#include "game/match/game_manager.h"
#include "kits/register_kits.h"

namespace korvadine {

void RegisterGameTypes() {
  kits::RegisterKitTypes();
  auto& reg = engine::TypeRegistry::Get();
  reg.Enum<GameType>({{"Normal", GameType::Normal},
                      {"Team", GameType::Team},
                      {"Zombie", GameType::Zombie},
                      {"Defuse", GameType::Defuse},
                      {"Challenge", GameType::Challenge},
                      {"Unknown", GameType::Unknown}});
  reg.Component<GameManager>("GameManager").Field("MaxPlayerHealth", &GameManager::MaxPlayerHealth);
}

}  // namespace korvadine
