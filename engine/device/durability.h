#pragma once

#include <cstdint>

namespace engine {

// Whether what a store writes to the data folder is synced to the device. A scratch folder
// (a throwaway match of a sweep) keeps every write's atomicity but skips the syncs: a crash of
// the machine may lose it, which is all such a folder is for.
enum class Durability : std::uint8_t { Synced, Scratch };

}  // namespace engine
