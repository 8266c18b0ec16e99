/*
 * Fills a storage with generated players through the ordinary storage calls, so they look like
 * stored players to the rest of the backend. A failure partway rolls the whole batch back.
 */
#include "services/backend/synthetic_players.h"

#include <algorithm>
#include <random>

#include <fmt/format.h>

#include "services/backend/ticket.h"

namespace services::backend {

namespace {
constexpr const char* kCountries[] = {"US", "CN", "JP", "BR", "DE", "FR", "GB", "IN", "KR", "RU", "TW", "PT"};
constexpr std::int64_t kMaxValue = 5000;
}  // namespace

void AddSyntheticPlayers(BackendStorage& storage, const std::vector<std::string>& statistics, int count,
                         std::uint64_t seed) {
  // Names, countries and scores follow the seed and the order of the draws below. The ids do not,
  // so repeated runs add new players.
  std::mt19937_64 rng(seed);
  std::uniform_int_distribution<std::int64_t> value(0, kMaxValue);
  std::uniform_int_distribution<int> name(1000, 99999);
  std::uniform_int_distribution<std::size_t> country(0, std::size(kCountries) - 1);
  storage.Transaction([&] {
    for (int i = 0; i < count; ++i) {
      // Eight bytes give 16 hex digits, put in upper case below.
      std::string id = RandomHex(8);
      std::transform(id.begin(), id.end(), id.begin(), [](char c) { return static_cast<char>(std::toupper(c)); });
      const PlayerRow p = storage.CreatePlayer(id, "synthetic-" + id, 0);
      storage.SetDisplayName(p.row, fmt::format("Player{}", name(rng)));
      storage.SetCountry(p.row, kCountries[country(rng)]);
      for (const std::string& s : statistics) storage.SetStatistic(s, p.row, value(rng));
    }
  });
}

}  // namespace services::backend
