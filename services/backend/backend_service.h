#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string_view>

#include <nlohmann/json.hpp>

#include "services/backend/backend_seed.h"
#include "services/backend/backend_storage.h"
#include "services/backend/backend_wire.h"

namespace services::backend {

// The backend itself: the operations over a storage, one transaction per request. Every request
// but the login carries a session ticket; a player writes only its own data, statistics and
// events, and reads another player's user data only where it is public. A refused request changes
// nothing and is answered with the error object. Not thread-safe: a server serialises its requests.
class BackendService {
 public:
  using Clock = std::function<std::int64_t()>;  // Unix seconds

  // Puts the seed's title data and content into the storage (the seed is their source). A session
  // ticket is refused `ticketLifetime` seconds after its login.
  BackendService(std::unique_ptr<BackendStorage> storage, const BackendSeed& seed, Clock clock = {},
                 std::int64_t ticketLifetime = Limits::kTicketLifetimeSeconds);

  // A request as a transport carries it: an operation name, a ticket (empty: none) and a body text
  // that must be a JSON object within the size limit.
  Answer HandleText(std::string_view operation, std::string_view ticket, std::string_view body);
  Answer Handle(Operation operation, std::string_view ticket, const nlohmann::json& body);

  BackendStorage& storage() { return *storage_; }

 private:
  nlohmann::json Run(Operation operation, std::string_view ticket, const nlohmann::json& body);

  std::unique_ptr<BackendStorage> storage_;
  Clock clock_;
  std::int64_t ticketLifetime_;
};

}  // namespace services::backend
