#pragma once

#include <string>
#include <string_view>

#include "services/backend/backend_storage.h"

namespace services::backend {

// `bytes` bytes from the operating system's random source, as lowercase hex. Never the game's
// seeded generator: tickets and player ids must not be guessable from a seed.
std::string RandomHex(std::size_t bytes);

// A fresh session ticket. The service keeps only its hash.
std::string NewSessionTicket();

// SHA-256 of `text`, by libcrypto; tickets are stored and looked up by it.
TicketHash Sha256(std::string_view text);

}  // namespace services::backend
