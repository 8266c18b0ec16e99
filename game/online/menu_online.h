#pragma once

namespace korvadine {

class PlayFabManager;

// The lobby's view of the online identity and of the online windows it opens, answered through
// `manager` while it exists.
void InstallMenuOnlineHooks(PlayFabManager& manager);

}  // namespace korvadine
