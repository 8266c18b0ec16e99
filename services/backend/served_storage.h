#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "services/backend/backend_storage.h"

namespace services::backend {

// The storage a server runs on, by the address it was given: a PostgreSQL URL (postgresql:// or
// postgres://), shared by any number of servers, or else a SQLite file (created when missing)
// that this storage holds for one server only. A StorageError names what cannot be used.
std::unique_ptr<BackendStorage> OpenServedStorage(const std::string& address);
// True for an address OpenServedStorage takes as a PostgreSQL URL.
bool IsPostgresUrl(std::string_view address);
// The address as messages show it: a URL's password hidden.
std::string PrintableAddress(std::string_view address);

}  // namespace services::backend
