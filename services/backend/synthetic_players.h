#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "services/backend/backend_storage.h"

namespace services::backend {

// Adds `count` made-up players to a storage in one transaction: each with a display name, a
// country and a value on every statistic named, drawn from `seed`. For load tests and the
// command line; the players cannot log in as anyone real (their custom ids are "synthetic-" + id).
void AddSyntheticPlayers(BackendStorage& storage, const std::vector<std::string>& statistics, int count,
                         std::uint64_t seed);

}  // namespace services::backend
