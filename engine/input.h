#pragma once

#include <array>
#include <cstdint>

namespace engine {

enum class Key : std::uint8_t { Escape, Space, S, Count };

// Keys pressed by the front end or a test are seen as "went down" for exactly the next frame.
class Input {
 public:
  void PressKey(Key key) { pending_[Index(key)] = true; }
  bool GetKeyDown(Key key) const { return down_[Index(key)]; }

  // Called by the runtime at the start of each frame.
  void BeginFrame() {
    down_ = pending_;
    pending_.fill(false);
  }

 private:
  static std::size_t Index(Key k) { return static_cast<std::size_t>(k); }
  std::array<bool, static_cast<std::size_t>(Key::Count)> pending_{};
  std::array<bool, static_cast<std::size_t>(Key::Count)> down_{};
};

}  // namespace engine
