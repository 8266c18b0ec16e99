#pragma once

#include <cstdint>
#include <filesystem>
#include <iosfwd>
#include <string>

namespace korvadine::app {

// `korvadine backend serve`: serves the backend as JSON over HTTP on `host`:`port` from the
// database file `db` (created when missing) with the seed under `contentRoot`, until SIGINT or
// SIGTERM; session tickets are accepted for `ticketLifetime` seconds after their login. Returns 0
// after such a stop, 1 when the database or the seed cannot be used or the port is in use or
// cannot be bound (named on `err`).
int RunBackendServe(const std::string& host, int port, const std::filesystem::path& db,
                    const std::filesystem::path& contentRoot, std::int64_t ticketLifetime, std::ostream& out,
                    std::ostream& err);

// `korvadine backend seed`: adds `players` synthetic players to the database file `db` (created
// when missing), each with a value on every statistic of the seed under `contentRoot`, drawn from
// `seed`. Returns 0, 1 when the database or the seed cannot be used, 2 for a count below 1.
int RunBackendSeed(int players, const std::filesystem::path& db, const std::filesystem::path& contentRoot,
                   std::uint64_t seed, std::ostream& out, std::ostream& err);

}  // namespace korvadine::app
