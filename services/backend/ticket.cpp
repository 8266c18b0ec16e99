/*
 * Draws kernel random bytes as hex text and hashes text to a fixed-size digest, throwing
 * std::runtime_error rather than returning a partial result.
 */
#include "services/backend/ticket.h"

#include <openssl/evp.h>
#include <sys/random.h>

#include <cerrno>
#include <cstdint>
#include <stdexcept>
#include <vector>

namespace services::backend {

namespace {

// Gives a ticket of 64 hex characters.
constexpr std::size_t kTicketBytes = 32;

}  // namespace

std::string RandomHex(std::size_t bytes) {
  std::vector<std::uint8_t> raw(bytes);
  std::size_t filled = 0;
  while (filled < bytes) {
    // May deliver fewer bytes than asked, so each pass resumes at `filled`; an interrupted call is
    // retried.
    const ssize_t got = getrandom(raw.data() + filled, bytes - filled, 0);
    if (got < 0) {
      if (errno == EINTR) continue;
      throw std::runtime_error("the system's random source failed");
    }
    filled += static_cast<std::size_t>(got);
  }
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string out;
  out.reserve(bytes * 2);
  for (std::uint8_t b : raw) {
    // High nibble first: 0x3A becomes "3a".
    out.push_back(kDigits[b >> 4]);
    out.push_back(kDigits[b & 0xF]);
  }
  return out;
}

std::string NewSessionTicket() { return RandomHex(kTicketBytes); }

TicketHash Sha256(std::string_view text) {
  TicketHash out{};
  unsigned int length = 0;
  // The length must match too, since a shorter digest would leave zeros at the end of `out`.
  if (EVP_Digest(text.data(), text.size(), out.data(), &length, EVP_sha256(), nullptr) != 1 || length != out.size()) {
    throw std::runtime_error("the SHA-256 digest failed");
  }
  return out;
}

}  // namespace services::backend
