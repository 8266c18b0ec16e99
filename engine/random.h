#pragma once

#include <cstdint>
#include <random>
#include <stdexcept>
#include <vector>

namespace engine {

// Seeded generator of one runtime, so a run with the same seed plays the same.
class Random {
 public:
  explicit Random(std::uint64_t seed) : gen_(seed) {}
  void Seed(std::uint64_t seed) { gen_.seed(seed); }

  // Integer in [minInclusive, maxExclusive); returns min when the range is empty.
  int Range(int minInclusive, int maxExclusive) {
    if (maxExclusive <= minInclusive) return minInclusive;
    return std::uniform_int_distribution<int>(minInclusive, maxExclusive - 1)(gen_);
  }
  // Float in [min, max].
  float Range(float min, float max) {
    if (max <= min) return min;
    return std::uniform_real_distribution<float>(min, std::nextafter(max, max + 1.0f))(gen_);
  }
  double Value() { return std::uniform_real_distribution<double>(0.0, 1.0)(gen_); }

  template <class T>
  const T& Pick(const std::vector<T>& items) {
    if (items.empty()) throw std::invalid_argument("cannot pick from an empty list");
    return items[static_cast<std::size_t>(Range(0, static_cast<int>(items.size())))];
  }

  std::mt19937_64& engine() { return gen_; }

 private:
  std::mt19937_64 gen_;
};

}  // namespace engine
