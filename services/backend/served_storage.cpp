/*
 * Chooses the storage by the form of the address and hides passwords for messages; whatever lacks
 * a PostgreSQL scheme counts as a file path.
 */
#include "services/backend/served_storage.h"

#include <fmt/format.h>

#include "services/backend/postgres_backend_storage.h"
#include "services/backend/sqlite_backend_storage.h"

namespace services::backend {

bool IsPostgresUrl(std::string_view address) {
  return address.rfind("postgresql://", 0) == 0 || address.rfind("postgres://", 0) == 0;
}

std::string PrintableAddress(std::string_view address) {
  if (!IsPostgresUrl(address)) return std::string(address);
  const std::size_t start = address.find("://") + 3;
  const std::string_view authority = address.substr(start, address.find_first_of("/?", start) - start);
  const std::size_t at = authority.rfind('@');  // a password may hold an '@' of its own
  const std::size_t colon = authority.find(':');
  if (at == std::string_view::npos || colon == std::string_view::npos || colon > at) return std::string(address);
  return fmt::format("{}:***{}", address.substr(0, start + colon), address.substr(start + at));
}

std::unique_ptr<BackendStorage> OpenServedStorage(const std::string& address) {
  if (IsPostgresUrl(address)) return std::make_unique<PostgresBackendStorage>(address);
  return std::make_unique<SqliteBackendStorage>(address, engine::Durability::Synced,
                                                SqliteBackendStorage::Holder::OneServer);
}

}  // namespace services::backend
