#pragma once

#include <array>
#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "game/core/type_names.h"

namespace korvadine {

// Raised for an event used with disagreeing argument types: a programming error.
class EventSignatureError : public std::logic_error {
 public:
  using std::logic_error::logic_error;
};

namespace detail {

// Argument types a handler takes or a trigger passes; one instance per type list, so
// signatures compare by address.
struct Signature {
  std::vector<std::type_index> types;
  std::string text;  // "Callback<float, int>"
  std::vector<std::string> argNames;
};

template <class... Args>
const Signature& SignatureOf() {
  static const Signature s = [] {
    Signature sig{{std::type_index(typeid(Args))...}, "Callback", {std::string(TypeName<Args>())...}};
    if constexpr (sizeof...(Args) > 0) {
      sig.text += "<";
      bool first = true;
      for (const auto& n : sig.argNames) {
        if (!first) sig.text += ", ";
        sig.text += n;
        first = false;
      }
      sig.text += ">";
    }
    return sig;
  }();
  return s;
}

// Triggers pass string literals and views as std::string, so "x" matches a string handler.
template <class T>
using EventArg = std::conditional_t<std::is_convertible_v<T, std::string_view> &&
                                        !std::is_same_v<std::remove_cvref_t<T>, std::nullptr_t>,
                                    std::string, std::remove_cvref_t<T>>;

// Who receives and which operation: handlers built separately from the same pair are equal.
struct HandlerIdentity {
  const void* receiver = nullptr;
  std::array<unsigned char, 2 * sizeof(void*)> operation{};
  std::type_index operationType = typeid(void);
  friend bool operator==(const HandlerIdentity& a, const HandlerIdentity& b) {
    return a.receiver == b.receiver && a.operationType == b.operationType && a.operation == b.operation;
  }
};

struct HandlerBase {
  const Signature* signature = nullptr;
  HandlerIdentity identity;
  virtual ~HandlerBase() = default;
};

template <class... Args>
struct TypedHandler : HandlerBase {
  virtual void Call(const Args&... args) const = 0;
};

template <class R, class Fn, class... Args>
struct MemberHandler final : TypedHandler<Args...> {
  R* receiver;
  Fn fn;
  MemberHandler(R* r, Fn f) : receiver(r), fn(f) {}
  void Call(const Args&... args) const override { (receiver->*fn)(args...); }
};

template <class Fn, class... Args>
struct FunctionHandler final : TypedHandler<Args...> {
  Fn fn;
  explicit FunctionHandler(Fn f) : fn(std::move(f)) {}
  void Call(const Args&... args) const override { fn(args...); }
};

template <class Op>
HandlerIdentity MakeIdentity(const void* receiver, const Op& op) {
  static_assert(sizeof(Op) <= 2 * sizeof(void*));
  HandlerIdentity id;
  id.receiver = receiver;
  std::memcpy(id.operation.data(), &op, sizeof(Op));
  id.operationType = typeid(Op);
  return id;
}

}  // namespace detail

// A typed event name: the handler and trigger argument types are checked at compile time when
// the key is used, and again at run time by the bus.
template <class... Args>
struct EventKey {
  std::string_view name;
};

// The process-wide publish/subscribe bus keyed by event name. Handlers run at once, on the
// raiser's stack, in subscription order; a trigger walks a snapshot, so handlers may subscribe,
// unsubscribe or raise events while it runs.
class EventManager {
 public:
  EventManager() = default;
  EventManager(const EventManager&) = delete;
  EventManager& operator=(const EventManager&) = delete;

  // ---- by name, checked at run time ----
  template <class R, class... P>
  void AddEventListener(std::string_view name, R* receiver, void (R::*fn)(P...)) {
    Add(name, MakeMember(receiver, fn));
  }
  template <class... P>
  void AddEventListener(std::string_view name, void (*fn)(P...)) {
    Add(name, MakeFunction(fn));
  }
  // A callable whose identity is (owner, key), for handlers that are not member functions.
  template <class... Args, class F>
  void AddEventListener(std::string_view name, const void* owner, std::string_view key, F&& fn);
  template <class R, class... P>
  void RemoveEventListener(std::string_view name, R* receiver, void (R::*fn)(P...)) {
    Remove(name, *MakeMember(receiver, fn));
  }
  template <class... P>
  void RemoveEventListener(std::string_view name, void (*fn)(P...)) {
    Remove(name, *MakeFunction(fn));
  }
  template <class... Args>
  void RemoveEventListener(std::string_view name, const void* owner, std::string_view key);

  template <class... A>
  void TriggerEvent(std::string_view name, const A&... args) {
    Trigger<detail::EventArg<A>...>(name, static_cast<const detail::EventArg<A>&>(detail::EventArg<A>(args))...);
  }

  // ---- by typed key ----
  template <class... Args, class R, class... P>
  void AddEventListener(const EventKey<Args...>& key, R* receiver, void (R::*fn)(P...)) {
    static_assert(std::is_same_v<std::tuple<Args...>, std::tuple<std::remove_cvref_t<P>...>>,
                  "handler arguments do not match the event");
    AddEventListener(key.name, receiver, fn);
  }
  template <class... Args, class R, class... P>
  void RemoveEventListener(const EventKey<Args...>& key, R* receiver, void (R::*fn)(P...)) {
    static_assert(std::is_same_v<std::tuple<Args...>, std::tuple<std::remove_cvref_t<P>...>>,
                  "handler arguments do not match the event");
    RemoveEventListener(key.name, receiver, fn);
  }
  template <class... Args>
  void TriggerEvent(const EventKey<Args...>& key, const std::type_identity_t<Args>&... args) {
    Trigger<Args...>(key.name, args...);
  }

  bool IsContainsEvent(std::string_view name) const { return entries_.find(name) != entries_.end(); }
  void Clear();
  // Handlers currently under the name (0 for an unknown name).
  std::size_t ListenerCount(std::string_view name) const;

  // The two checks run by add and remove.
  void CheckAnd_AddNewListener(std::string_view name, const detail::Signature& handler);
  bool CheckIsCanRemoveListener(std::string_view name, const detail::Signature& handler);

 private:
  struct Entry {
    const detail::Signature* signature = nullptr;  // null while empty
    std::vector<std::unique_ptr<detail::HandlerBase>> handlers;
  };
  // FNV-1a inline: event names are short, and a call into the library hash costs more than
  // the whole walk for a single handler. Not noexcept, so the table caches each node's hash.
  struct NameHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view s) const {
      std::uint64_t h = 1469598103934665603ull;
      for (const char c : s) h = (h ^ static_cast<unsigned char>(c)) * 1099511628211ull;
      return static_cast<std::size_t>(h);
    }
  };

  template <class R, class... P>
  static std::unique_ptr<detail::HandlerBase> MakeMember(R* receiver, void (R::*fn)(P...)) {
    using Fn = void (R::*)(P...);
    auto h = std::make_unique<detail::MemberHandler<R, Fn, std::remove_cvref_t<P>...>>(receiver, fn);
    h->signature = &detail::SignatureOf<std::remove_cvref_t<P>...>();
    h->identity = detail::MakeIdentity(receiver, fn);
    return h;
  }
  template <class... P>
  static std::unique_ptr<detail::HandlerBase> MakeFunction(void (*fn)(P...)) {
    using Fn = void (*)(P...);
    auto h = std::make_unique<detail::FunctionHandler<Fn, std::remove_cvref_t<P>...>>(fn);
    h->signature = &detail::SignatureOf<std::remove_cvref_t<P>...>();
    h->identity = detail::MakeIdentity(nullptr, fn);
    return h;
  }

  void Add(std::string_view name, std::unique_ptr<detail::HandlerBase> handler);
  void Remove(std::string_view name, const detail::HandlerBase& probe);
  [[noreturn]] void ThrowTriggerMismatch(std::string_view name, const detail::Signature& handler,
                                         const detail::Signature& given) const;

  template <class... Args>
  void Trigger(std::string_view name, const Args&... args);

  // Events are raised in bursts of the same name; the last hit skips the table. Entries are
  // nodes that only Clear() frees, so the pointer stays valid until then.
  const Entry* FindEntry(std::string_view name) {
    if (lastEntry_ && name == lastName_) return lastEntry_;
    auto it = entries_.find(name);
    if (it == entries_.end()) return nullptr;
    lastName_.assign(name);
    lastEntry_ = &it->second;
    return lastEntry_;
  }

  std::unordered_map<std::string, Entry, NameHash, std::equal_to<>> entries_;
  // Handlers removed while a trigger may still hold them; freed when the outermost trigger ends.
  std::vector<std::unique_ptr<detail::HandlerBase>> graveyard_;
  int triggerDepth_ = 0;
  std::string lastName_;
  const Entry* lastEntry_ = nullptr;
};

template <class... Args, class F>
void EventManager::AddEventListener(std::string_view name, const void* owner, std::string_view key, F&& fn) {
  using Fn = std::function<void(const Args&...)>;
  auto h = std::make_unique<detail::FunctionHandler<Fn, Args...>>(Fn(std::forward<F>(fn)));
  h->signature = &detail::SignatureOf<Args...>();
  h->identity = detail::MakeIdentity(owner, std::hash<std::string_view>{}(key));
  Add(name, std::move(h));
}

template <class... Args>
void EventManager::RemoveEventListener(std::string_view name, const void* owner, std::string_view key) {
  detail::HandlerBase probe;
  probe.signature = &detail::SignatureOf<Args...>();
  probe.identity = detail::MakeIdentity(owner, std::hash<std::string_view>{}(key));
  Remove(name, probe);
}

template <class... Args>
void EventManager::Trigger(std::string_view name, const Args&... args) {
  static_assert(sizeof...(Args) <= 3, "events carry at most three arguments");
  const Entry* entry = FindEntry(name);
  if (!entry || entry->handlers.empty()) return;
  const detail::Signature* given = &detail::SignatureOf<Args...>();
  // Snapshot raw pointers; removals during the walk park handlers in the graveyard.
  constexpr std::size_t kInline = 16;
  const auto& live = entry->handlers;
  const std::size_t n = live.size();
  std::array<const detail::HandlerBase*, kInline> inlineSnapshot;
  std::vector<const detail::HandlerBase*> heapSnapshot;
  const detail::HandlerBase** snapshot = inlineSnapshot.data();
  if (n > kInline) {
    heapSnapshot.resize(n);
    snapshot = heapSnapshot.data();
  }
  for (std::size_t i = 0; i < n; ++i) snapshot[i] = live[i].get();

  struct DepthGuard {
    EventManager& m;
    explicit DepthGuard(EventManager& mm) : m(mm) { ++m.triggerDepth_; }
    ~DepthGuard() {
      if (--m.triggerDepth_ == 0) m.graveyard_.clear();
    }
  } guard(*this);
  for (std::size_t i = 0; i < n; ++i) {
    const detail::HandlerBase* h = snapshot[i];
    if (h->signature != given) ThrowTriggerMismatch(name, *h->signature, *given);
    static_cast<const detail::TypedHandler<Args...>*>(h)->Call(args...);
  }
}

}  // namespace korvadine
