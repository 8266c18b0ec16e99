#pragma once

#include <array>
#include <bit>
#include <cassert>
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

#include "engine/object.h"
#include "engine/ref.h"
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

// The address of this tag is the identity of a type list, known at link time: a trigger compares
// it without the guard of SignatureOf's local static.
struct SignatureTag {
  const Signature& (*get)();
};
template <class... Args>
inline constexpr SignatureTag kSignatureTag{&SignatureOf<Args...>};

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

inline constexpr bool kAlwaysAlive = true;
inline constexpr std::uint64_t kNeverRemoved = ~std::uint64_t{0};

// The cold part of a handler: who it is (for removal), what keeps its owner observable, when it
// was removed, and the callable it owns, if any.
struct HandlerBase {
  const SignatureTag* signature = nullptr;
  HandlerIdentity identity;
  engine::Ref<engine::Object> owner;        // set when the receiver or owner is an engine object
  std::uint64_t removedAt = kNeverRemoved;  // removal epoch, when removed during a trigger
  virtual ~HandlerBase() = default;
  bool Removed() const { return removedAt != kNeverRemoved; }
};

template <class Fn>
struct CallableHandler final : HandlerBase {
  Fn fn;
  explicit CallableHandler(Fn f) : fn(std::move(f)) {}
};

// How a trigger hands each argument to a handler's thunk: small trivially copyable values in
// registers, anything else by reference to the trigger's own argument.
template <class T>
using PassArg = std::conditional_t<std::is_trivially_copyable_v<T> && sizeof(T) <= 2 * sizeof(void*), T, const T&>;

struct Slot;
// The one indirect call a trigger makes per handler.
template <class... Args>
using Thunk = void (*)(const Slot&, PassArg<Args>...);

// A thunk as an object of its own exact type, so a slot keeps its address as an object pointer
// and a trigger reads it back as the same type: no cast between function pointer types.
template <class T, T F>
inline constexpr T kThunk = F;

// What a trigger reads per handler, laid out flat so the walk touches one record, tests one
// condition and makes one call into the thunk. Trivially copyable and never changed once added,
// so a walk may keep reading the array it began on after a subscription regrew it elsewhere.
struct Slot {
  const void* thunk = nullptr;  // a kThunk of the handler's signature
  void* target = nullptr;       // the receiver, or the CallableHandler
  // A member or free function pointer, or a small callable kept in place.
  alignas(void*) unsigned char op[2 * sizeof(void*)]{};
  // The owner's liveness flag (read without going through the Ref, which the handler holds), or
  // a constant true for handlers without an owner: one test, no branch on which.
  const bool* alive = &kAlwaysAlive;
  bool OwnerGone() const { return !*alive; }
};
static_assert(std::is_trivially_copyable_v<Slot>);

// A handler as subscribing builds it: the slot a trigger walks and the rest, kept apart.
struct Binding {
  Slot slot;
  std::unique_ptr<HandlerBase> handler;
  void Own(const engine::Object* o) {
    handler->owner = const_cast<engine::Object*>(o);
    slot.alive = &o->anchor()->alive;
  }
};

// g++ 12's vptr sanitizer gets member-pointer calls wrong twice: `(h->receiver->*h->fn)(...)` on
// a polymorphic record h reads a stale register as h at -O0, and a member of a base at an offset
// is checked at the adjusted `this` as if it were the whole receiver. So the receiver and member
// pointer come from the plain slot into locals, and under g++ this one thunk skips that check
// (clang's is right and stays on).
#if defined(__GNUC__) && !defined(__clang__)
#define KORVADINE_MEMBER_CALL_ATTRIBUTES __attribute__((no_sanitize("vptr")))
#else
#define KORVADINE_MEMBER_CALL_ATTRIBUTES
#endif
template <class R, class Fn, class... Args>
KORVADINE_MEMBER_CALL_ATTRIBUTES void CallMember(const Slot& s, PassArg<Args>... a) {
  Fn fn;
  std::memcpy(&fn, s.op, sizeof(Fn));
  R* const receiver = static_cast<R*>(s.target);
  (receiver->*fn)(a...);
}
#undef KORVADINE_MEMBER_CALL_ATTRIBUTES

template <class Fn, class... Args>
void CallFunction(const Slot& s, PassArg<Args>... a) {
  Fn fn;
  std::memcpy(&fn, s.op, sizeof(Fn));
  fn(a...);
}

template <class Holder, class... Args>
void CallCallable(const Slot& s, PassArg<Args>... a) {
  static_cast<Holder*>(s.target)->fn(a...);
}

// A small, trivially copyable callable with a const call (a lambda that only captures) is kept in
// the slot, as std::function keeps it: the call reads nothing past the slot. It runs on a copy, so
// state that must last between calls (a `mutable` lambda) keeps its own holder.
template <class Fn, class... Args>
inline constexpr bool kKeptInSlot = std::is_trivially_copyable_v<Fn> && sizeof(Fn) <= sizeof(Slot::op) &&
                                    alignof(Fn) <= alignof(void*) && std::is_invocable_v<const Fn&, const Args&...>;

template <class Fn, class... Args>
void CallKept(const Slot& s, PassArg<Args>... a) {
  std::array<unsigned char, sizeof(Fn)> bytes;
  std::memcpy(bytes.data(), s.op, sizeof(Fn));
  const Fn fn = std::bit_cast<Fn>(bytes);
  fn(a...);
}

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
// the key is used, and again at run time by the bus. The name is a whole literal, so its address
// alone tells it from every other name: the bus remembers where it resolved it by that address.
template <class... Args>
struct EventKey {
  consteval EventKey(std::string_view n) : name(n) {
    // Not a literal's prefix: two keys at one address then always have the same length.
    if (n.data()[n.size()] != '\0') throw std::logic_error("an event key's name is a whole string literal");
  }
  std::string_view name;
};

// The process-wide publish/subscribe bus keyed by event name. Handlers run at once, on the
// raiser's stack, in subscription order. A trigger runs the handlers present when it began:
// handlers may subscribe, unsubscribe or raise events while it runs. A handler whose receiver or
// owner is an engine object is skipped, then dropped, once that object is destroyed.
class EventManager {
 public:
  EventManager() = default;
  EventManager(const EventManager&) = delete;
  EventManager& operator=(const EventManager&) = delete;

  // ---- by name, checked at run time ----
  // A receiver that is an engine object is held by Ref: the handler dies with it.
  template <class R, class... P>
  void AddEventListener(std::string_view name, R* receiver, void (R::*fn)(P...)) {
    Add(name, MakeMember(receiver, fn));
  }
  template <class... P>
  void AddEventListener(std::string_view name, void (*fn)(P...)) {
    Add(name, MakeFunction(fn));
  }
  // A callable whose identity is (owner, key), for handlers that are not member functions. An
  // owner that is an engine object also bounds its life: the callable never runs after it.
  template <class... Args, class O, class F>
  void AddEventListener(std::string_view name, const O* owner, std::string_view key, F&& fn) {
    Add(name, MakeCallable<Args...>(owner, key, std::forward<F>(fn)));
  }
  template <class R, class... P>
  void RemoveEventListener(std::string_view name, R* receiver, void (R::*fn)(P...)) {
    Remove(name, *MakeMember(receiver, fn).handler);
  }
  template <class... P>
  void RemoveEventListener(std::string_view name, void (*fn)(P...)) {
    Remove(name, *MakeFunction(fn).handler);
  }
  template <class... Args>
  void RemoveEventListener(std::string_view name, const void* owner, std::string_view key);

  template <class... A>
  void TriggerEvent(std::string_view name, const A&... args) {
    Dispatch<detail::EventArg<A>...>(FindEntry(name), name,
                                     static_cast<const detail::EventArg<A>&>(detail::EventArg<A>(args))...);
  }

  // ---- by typed key ----
  template <class... Args, class R, class... P>
  void AddEventListener(const EventKey<Args...>& key, R* receiver, void (R::*fn)(P...)) {
    static_assert(std::is_same_v<std::tuple<Args...>, std::tuple<std::remove_cvref_t<P>...>>,
                  "handler arguments do not match the event");
    AddEventListener(key.name, receiver, fn);
  }
  template <class... Args, class O, class F>
  void AddEventListener(const EventKey<Args...>& key, const O* owner, std::string_view id, F&& fn) {
    static_assert(std::is_invocable_v<F&, const Args&...>, "handler arguments do not match the event");
    Add(key.name, MakeCallable<Args...>(owner, id, std::forward<F>(fn)));
  }
  template <class... Args, class R, class... P>
  void RemoveEventListener(const EventKey<Args...>& key, R* receiver, void (R::*fn)(P...)) {
    static_assert(std::is_same_v<std::tuple<Args...>, std::tuple<std::remove_cvref_t<P>...>>,
                  "handler arguments do not match the event");
    RemoveEventListener(key.name, receiver, fn);
  }
  template <class... Args>
  void RemoveEventListener(const EventKey<Args...>& key, const void* owner, std::string_view id) {
    RemoveEventListener<Args...>(key.name, owner, id);
  }
  template <class... Args>
  void TriggerEvent(const EventKey<Args...>& key, const std::type_identity_t<Args>&... args) {
    Dispatch<Args...>(ResolveKey(key.name), key.name, args...);
  }

  bool IsContainsEvent(std::string_view name) const { return entries_.find(name) != entries_.end(); }
  void Clear();
  // Live handlers under the name (0 for an unknown name); one whose object is gone does not count.
  std::size_t ListenerCount(std::string_view name) const;

  // The two checks run by add and remove.
  void CheckAnd_AddNewListener(std::string_view name, const detail::Signature& handler);
  bool CheckIsCanRemoveListener(std::string_view name, const detail::Signature& handler);

 private:
  struct Entry {
    const detail::SignatureTag* signature = nullptr;  // null while no handler is live; else slots is not empty
    // Two parallel lists, erased in place when no trigger runs; during a trigger removals are
    // marked and erased after it, and a subscription that needs room moves the slots to a new
    // array and parks the old one, so a walk reads the array it began on to its end.
    std::vector<detail::Slot> slots;
    std::vector<std::unique_ptr<detail::HandlerBase>> handlers;
    bool dirty = false;  // holds marked or dead handlers
    bool Live(std::size_t i) const { return !handlers[i]->Removed() && !slots[i].OwnerGone(); }
    // The signature while the entry is not dirty, else null: a trigger's one test for both.
    const detail::SignatureTag* clean = nullptr;
    void SetSignature(const detail::SignatureTag* s) {
      signature = s;
      clean = dirty ? nullptr : s;
    }
    void SetDirty(bool d) {
      dirty = d;
      clean = d ? nullptr : signature;
    }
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
  using EntryMap = std::unordered_map<std::string, Entry, NameHash, std::equal_to<>>;

  template <class R, class... P>
  static detail::Binding MakeMember(R* receiver, void (R::*fn)(P...)) {
    using Fn = void (R::*)(P...);
    detail::Binding b;
    b.handler = std::make_unique<detail::HandlerBase>();
    b.handler->signature = &detail::kSignatureTag<std::remove_cvref_t<P>...>;
    b.handler->identity = detail::MakeIdentity(receiver, fn);
    b.slot.thunk = &detail::kThunk<detail::Thunk<std::remove_cvref_t<P>...>,
                                   &detail::CallMember<R, Fn, std::remove_cvref_t<P>...>>;
    b.slot.target = receiver;
    static_assert(sizeof(Fn) <= sizeof(b.slot.op));
    std::memcpy(b.slot.op, &fn, sizeof(Fn));
    if constexpr (std::is_base_of_v<engine::Object, R>) {
      if (receiver) b.Own(receiver);
    }
    return b;
  }
  template <class... P>
  static detail::Binding MakeFunction(void (*fn)(P...)) {
    using Fn = void (*)(P...);
    detail::Binding b;
    b.handler = std::make_unique<detail::HandlerBase>();
    b.handler->signature = &detail::kSignatureTag<std::remove_cvref_t<P>...>;
    b.handler->identity = detail::MakeIdentity(nullptr, fn);
    b.slot.thunk =
        &detail::kThunk<detail::Thunk<std::remove_cvref_t<P>...>, &detail::CallFunction<Fn, std::remove_cvref_t<P>...>>;
    std::memcpy(b.slot.op, &fn, sizeof(Fn));
    return b;
  }
  template <class... Args, class O, class F>
  static detail::Binding MakeCallable(const O* owner, std::string_view key, F&& fn) {
    using Fn = std::decay_t<F>;
    detail::Binding b;
    if constexpr (detail::kKeptInSlot<Fn, Args...>) {
      const Fn kept(std::forward<F>(fn));
      std::memcpy(b.slot.op, &kept, sizeof(Fn));
      b.slot.thunk = &detail::kThunk<detail::Thunk<Args...>, &detail::CallKept<Fn, Args...>>;
      b.handler = std::make_unique<detail::HandlerBase>();
    } else {
      // The callable itself, not a std::function around it: one indirect call reaches its body.
      using Holder = detail::CallableHandler<Fn>;
      auto holder = std::make_unique<Holder>(std::forward<F>(fn));
      b.slot.thunk = &detail::kThunk<detail::Thunk<Args...>, &detail::CallCallable<Holder, Args...>>;
      b.slot.target = holder.get();
      b.handler = std::move(holder);
    }
    b.handler->signature = &detail::kSignatureTag<Args...>;
    b.handler->identity = detail::MakeIdentity(static_cast<const void*>(owner), std::hash<std::string_view>{}(key));
    if constexpr (std::is_base_of_v<engine::Object, O>) {
      if (owner) b.Own(owner);
    }
    return b;
  }

  void Add(std::string_view name, detail::Binding b);
  void Remove(std::string_view name, const detail::HandlerBase& probe);
  [[noreturn]] void ThrowTriggerMismatch(std::string_view name, const detail::Signature& handler,
                                         const detail::Signature& given) const;
  static bool HasLive(const Entry& e);
  // Erases marked and dead handlers; only while no trigger runs.
  static void Compact(Entry& e);
  // Room for one more slot during a trigger, without moving the array a walk may be reading.
  void GrowParked(Entry& e);
  void EndTrigger();
  // The outermost trigger's end: parked work is done once the walks are over.
  void EndOuter() {
    triggerDepth_ = 0;
    if (pendingEnd_) [[unlikely]]
      EndTrigger();
  }

  // Inlined at each trigger: a call into a shared walk costs as much as the walk of one handler.
  template <class... Args>
  [[gnu::always_inline]] inline void Dispatch(Entry* entry, std::string_view name, detail::PassArg<Args>... args);
  // A trigger inside another, or on an entry holding removed or dead handlers: the walk that
  // checks each handler's removal epoch. One per signature, out of line.
  template <class... Args>
  [[gnu::noinline]] void DispatchChecked(Entry& entry, detail::PassArg<Args>... args);
  // A trigger whose arguments differ from the entry's: silent when no handler is live (those
  // whose objects are gone keep the old signature until erased), an error otherwise.
  [[gnu::noinline]] void CheckTrigger(const Entry& e, std::string_view name, const detail::SignatureTag& given) const;
  [[gnu::noinline]] void MarkDirty(Entry& e);

  // Events are raised in bursts of the same name; the last hit skips the table. Entries are
  // nodes that only Clear() frees, so the pointer stays valid until then. Never null.
  Entry* FindEntry(std::string_view name) {
    if (lastEntry_ && name == lastName_) return lastEntry_;
    return FindEntrySlow(name);
  }
  Entry* FindEntrySlow(std::string_view name);

  // A typed key's name is a constant, so its address and length identify it: each key resolves
  // through the table once, then through this direct-mapped cache. A miss is remembered (as
  // noEntry_) until a new entry appears, which empties the cache. Never null.
  struct KeyLine {
    const char* data = nullptr;  // a key's name, whole: its address is the whole test
    Entry* entry = nullptr;
  };
  static constexpr std::size_t kKeyLines = 64;
  Entry* ResolveKey(std::string_view name) {
    KeyLine& line = keyLines_[(reinterpret_cast<std::uintptr_t>(name.data()) >> 4) % kKeyLines];
    if (line.data == name.data()) [[likely]]
      return line.entry;
    return ResolveKeySlow(name, line);
  }
  Entry* ResolveKeySlow(std::string_view name, KeyLine& line);
  void ForgetKeys();

  EntryMap entries_;
  // Tables cleared and slot arrays outgrown while a trigger walks them; freed when the outermost ends.
  std::vector<EntryMap> clearedTables_;
  std::vector<std::vector<detail::Slot>> parkedSlots_;
  std::vector<Entry*> dirty_;  // entries to compact when the outermost trigger ends
  bool pendingEnd_ = false;    // dirty_, clearedTables_ or parkedSlots_ holds something
  int triggerDepth_ = 0;
  // A removal during a trigger is stamped with this and bumps it: walks that began at or
  // before the stamp still run the handler, later ones skip it.
  std::uint64_t removalEpoch_ = 0;
  std::string lastName_;
  Entry* lastEntry_ = nullptr;
  // What a lookup of an unknown name gives: no handlers and no signature, so a trigger on it
  // stops at the signature check with no test of its own. Nothing is ever added to it.
  Entry noEntry_;
  std::array<KeyLine, kKeyLines> keyLines_{};
};

template <class... Args>
void EventManager::RemoveEventListener(std::string_view name, const void* owner, std::string_view key) {
  detail::HandlerBase probe;
  probe.signature = &detail::kSignatureTag<Args...>;
  probe.identity = detail::MakeIdentity(owner, std::hash<std::string_view>{}(key));
  Remove(name, probe);
}

template <class... Args>
void EventManager::Dispatch(Entry* entry, std::string_view name, detail::PassArg<Args>... args) {
  static_assert(sizeof...(Args) <= 3, "events carry at most three arguments");
  using Thunk = detail::Thunk<Args...>;
  // Every live handler of an entry shares its signature, so one check covers the walk; an entry
  // with no live handler (noEntry_ among them) has none and ends here.
  if (entry->clean != &detail::kSignatureTag<Args...> || triggerDepth_ != 0) [[unlikely]] {
    if (entry->signature != &detail::kSignatureTag<Args...>) {
      CheckTrigger(*entry, name, detail::kSignatureTag<Args...>);
      return;
    }
    DispatchChecked<Args...>(*entry, args...);
    return;
  }
  // The outermost trigger on an entry with nothing marked: every handler present was live when
  // it began, and one removed during it still runs in it, so only owners need a look. The depth
  // is written as constants, so back-to-back triggers never wait on each other's store.
  triggerDepth_ = 1;
  // The array as the walk began: handlers added during it land past its end (or in a new array),
  // and removals only mark. A slot that runs here was live when the walk began, so it was made
  // for this signature and its thunk has the type read back here. A signature means a slot.
  const detail::Slot* s = entry->slots.data();
  const detail::Slot* const end = s + entry->slots.size();
  assert(s != end);
  try {
    do {
      if (s->OwnerGone()) [[unlikely]]
        MarkDirty(*entry);
      else
        (*static_cast<const Thunk*>(s->thunk))(*s, args...);
    } while (++s != end);
  } catch (...) {
    EndOuter();
    throw;
  }
  EndOuter();
}

template <class... Args>
void EventManager::DispatchChecked(Entry& entry, detail::PassArg<Args>... args) {
  using Thunk = detail::Thunk<Args...>;
  struct DepthGuard {
    EventManager& m;
    const int outer;
    explicit DepthGuard(EventManager& mm) : m(mm), outer(mm.triggerDepth_) { m.triggerDepth_ = outer + 1; }
    ~DepthGuard() {
      m.triggerDepth_ = outer;
      if (m.pendingEnd_ && outer == 0) m.EndTrigger();
    }
  } guard(*this);
  const std::uint64_t epoch = removalEpoch_;
  const detail::Slot* const slots = entry.slots.data();
  const std::size_t n = entry.slots.size();
  for (std::size_t i = 0; i < n; ++i) {
    const detail::Slot& s = slots[i];
    if (s.OwnerGone()) {
      MarkDirty(entry);
      continue;
    }
    // Removed before this walk began; a later removal still runs in it.
    if (entry.handlers[i]->removedAt < epoch) continue;
    assert(entry.handlers[i]->signature == &detail::kSignatureTag<Args...>);
    (*static_cast<const Thunk*>(s.thunk))(s, args...);
  }
}

}  // namespace korvadine
