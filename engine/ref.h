#pragma once

#include <memory>

namespace engine {

namespace detail {
// Shared by an object and every Ref to it; cleared when the object is destroyed.
struct Anchor {
  bool alive = true;
};
}  // namespace detail

// The only way to hold an object or component beyond the current call: reads empty once the
// target is destroyed.
template <class T>
class Ref {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}
  Ref(T* target) : ptr_(target) {
    if (target) anchor_ = target->anchor();
  }
  template <class U>
  requires std::is_convertible_v<U*, T*> Ref(const Ref<U>& other) : Ref(static_cast<T*>(other.get())) {}

  T* get() const { return anchor_ && anchor_->alive ? ptr_ : nullptr; }
  T* operator->() const { return get(); }
  T& operator*() const { return *get(); }
  explicit operator bool() const { return get() != nullptr; }
  void reset() {
    anchor_.reset();
    ptr_ = nullptr;
  }
  // Two refs are equal when they see the same live target (both empty counts as equal).
  friend bool operator==(const Ref& a, const Ref& b) { return a.get() == b.get(); }
  friend bool operator==(const Ref& a, const T* b) { return a.get() == b; }

 private:
  std::shared_ptr<detail::Anchor> anchor_;
  T* ptr_ = nullptr;
};

}  // namespace engine
