#pragma once

#include "kits/fpc/inventory.h"

namespace korvadine {

// The player's inventory for scoped play: a shot at an already empty magazine also asks for an
// auto-reload, later for a sniper and later still with the scope up, so the scope can come down
// first.
class ZoomReload : public kits::Inventory {
 public:
  static constexpr double kSniperReloadDelay = 1.3;
  static constexpr double kScopeUpReloadDelay = 2.3;

  // The wait before that auto-reload, from the match driver's sniper flags.
  static double EmptyBankReloadDelay();

 protected:
  bool DoRemoveUnits(kits::Weapon& bank, int amount) override;
};

}  // namespace korvadine
