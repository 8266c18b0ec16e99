#pragma once

#include <filesystem>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

namespace services::backend {

// A seed file that cannot be used; the message names the file, the place in it and why.
class SeedError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// What the service starts from: the title's data, its stored content and its boards.
struct BackendSeed {
  // The seed's place under the content root.
  static constexpr const char* kContentPath = "backend/seed.json";

  std::map<std::string, std::string> titleData;  // key -> text
  std::map<std::string, std::string> content;    // key -> download address
  std::vector<std::string> statistics;           // the title's leaderboards (synthetic players fill each)
};

// Reads a seed file: an object with "titleData" (key -> text; an object, array or number is kept
// as its compact JSON text), "content" (key -> address; one without a scheme is a file next to
// the seed, given as a file URL) and "statistics" (names). Throws SeedError.
BackendSeed LoadSeed(const std::filesystem::path& file);

// The seed under a content root; an empty seed when the root has none.
BackendSeed LoadSeedFromContent(const std::filesystem::path& contentRoot);

}  // namespace services::backend
