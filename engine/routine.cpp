/*
 * Runs coroutines and delayed calls frame by frame. A routine runs at once when started; awaiting
 * a wait leads to Suspend, which records what it waits for and queues a small Waiter by kind of
 * wait. The passes collect what is due and go back through Resume, in start order within a pass.
 * Stopping a routine leaves its queue entries behind, so an entry must pass Waiting before it is
 * used. Delayed calls bypass all this and sit in a list of their own, run by InvokePass.
 */
#include "engine/routine.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <stdexcept>
#include <type_traits>

#include "engine/object.h"
#include "engine/time.h"

namespace engine {

namespace {
// The routine whose body is executing on this thread. Resume saves and restores it, so a routine
// may start another and still be current afterwards.
thread_local detail::RoutineState* g_current = nullptr;

// Parameters are taken by value so that they live in the coroutine frame across the wait.
Routine DelayRoutine(double seconds, std::function<void()> fn) {
  co_await Wait(seconds);
  fn();
}
}  // namespace

namespace detail {

RoutineState& CurrentRoutine() {
  if (!g_current) throw std::logic_error("a routine wait was awaited outside a routine started by the engine");
  return *g_current;
}

// The state comes from the current routine, not from h, so a wait deep inside nested routines
// suspends the whole chain under one state.
void WaitAwaiter::await_suspend(std::coroutine_handle<> h) {
  RoutineState& s = CurrentRoutine();
  s.scheduler->Suspend(s, *this, h);
}

}  // namespace detail

// Hands control straight to the awaiting routine. An outermost routine has none, so control
// returns to Resume, which then sees the top frame done.
std::coroutine_handle<> Routine::FinalAwaiter::await_suspend(Handle h) noexcept {
  if (auto parent = h.promise().continuation) return parent;
  return std::noop_coroutine();
}

namespace {
// Stopped timers stay in their heap until they come due; rebuild once they are this many and
// more than half of it, so a few stops cost nothing and many cannot pile up.
constexpr std::size_t kStaleTimerSlack = 256;

constexpr auto kLater = [](const auto& a, const auto& b) { return a.at > b.at; };  // min-heap
// Ids rise with each start, so ordering by id is start order.
constexpr auto kById = [](const auto& a, const auto& b) {
  if constexpr (std::is_pointer_v<std::remove_cvref_t<decltype(a)>>) {
    return a->id < b->id;
  } else {
    return a.id < b.id;
  }
};

template <class T>
void SortById(std::vector<T>& v) {
  if (!std::is_sorted(v.begin(), v.end(), kById)) std::sort(v.begin(), v.end(), kById);
}
}  // namespace

// Puts back the waits a pass did not reach, so a routine that throws loses no other routine.
struct Scheduler::Requeue {
  Scheduler& scheduler;
  std::vector<Waiter>& batch;
  // A reference to the loop's own index, so the destructor sees how far the pass got. After a full
  // pass nothing is left to put back.
  const std::size_t& next;
  ~Requeue() {
    for (std::size_t i = next; i < batch.size(); ++i) {
      if (detail::RoutineState* s = scheduler.Waiting(batch[i])) scheduler.Enqueue(*s);
    }
    batch.clear();
  }
};

Scheduler::~Scheduler() { Clear(); }

void Scheduler::Clear() {
  // Frames are destroyed in start order; their destructors may reach the scheduler again.
  while (!index_.empty()) {
    // The states are moved out and the lookups emptied before any frame dies, so a destructor that
    // stops an old routine finds nothing. One that starts a routine fills the fresh containers,
    // and the outer loop goes round again.
    auto slots = std::move(slots_);
    slots_.clear();
    freeSlots_.clear();
    index_.clear();
    owned_.clear();
    timers_.clear();
    realtimers_.clear();
    nextFrame_.clear();
    endOfFrame_.clear();
    until_.clear();
    live_ = 0;
    staleTimers_ = 0;
    std::vector<detail::RoutineState*> order;
    for (auto& s : slots) {
      if (s->id != 0) order.push_back(s.get());
    }
    std::sort(order.begin(), order.end(), kById);
    for (detail::RoutineState* s : order) {
      s->dead = true;
      if (s->top) std::exchange(s->top, {}).destroy();
    }
  }
  // Comes last because the frame destructors above may still schedule calls.
  scheduled_.clear();
}

void Scheduler::Suspend(detail::RoutineState& s, const detail::WaitAwaiter& w, std::coroutine_handle<> h) {
  const Time& t = time_;
  s.leaf = h;
  s.kind = w.kind;
  // A new wait number makes Waiters from earlier suspensions of this routine invalid.
  ++s.wait;
  s.frame = t.frameCount();
  s.predicate = w.predicate;
  if (w.kind == detail::WaitKind::Time) s.until = t.time() + w.seconds;
  if (w.kind == detail::WaitKind::Realtime) s.until = t.unscaledTime() + w.seconds;
  // NaN would break the heap order; such a wait never came due before either.
  if (std::isnan(s.until)) s.until = std::numeric_limits<double>::infinity();
  // A routine stopped from its own body is not queued; Resume erases it as soon as control returns
  // there.
  if (!s.dead) Enqueue(s);
}

void Scheduler::Enqueue(detail::RoutineState& s) {
  const Waiter w{s.id, s.slot, s.wait, s.frame};
  switch (s.kind) {
    case detail::WaitKind::Time:
      timers_.push_back({s.until, w});
      std::push_heap(timers_.begin(), timers_.end(), kLater);
      break;
    case detail::WaitKind::Realtime:
      realtimers_.push_back({s.until, w});
      std::push_heap(realtimers_.begin(), realtimers_.end(), kLater);
      break;
    case detail::WaitKind::NextFrame: nextFrame_.push_back(w); break;
    case detail::WaitKind::EndOfFrame: endOfFrame_.push_back(w); break;
    case detail::WaitKind::Until:
      until_.push_back(w);
      untilSorted_ = false;
      break;
    case detail::WaitKind::Ready: break;
  }
}

// Runs the body up to its first wait before returning, so an exception from that stretch reaches
// the caller and a routine that never waits is already finished. An empty routine gives an empty
// handle.
RoutineHandle Scheduler::Start(Component* owner, Routine routine) {
  Routine::Handle h = routine.Release();
  if (!h) return {};
  const std::uint64_t id = nextId_++;
  std::uint32_t slot;
  if (freeSlots_.empty()) {
    slot = static_cast<std::uint32_t>(slots_.size());
    // States are held by pointer, so references to them survive when slots_ grows during a nested
    // start.
    slots_.push_back(std::make_unique<detail::RoutineState>());
  } else {
    slot = freeSlots_.back();
    freeSlots_.pop_back();
  }
  index_.emplace(id, slot);
  detail::RoutineState& s = *slots_[slot];
  s.id = id;
  s.slot = slot;
  s.scheduler = this;
  s.top = h;
  s.leaf = h;
  s.owner = owner;
  // Stays set as the key into owned_ after owner reads null; the difference between the two is how
  // OwnerGone detects a lost component.
  s.ownedBy = owner;
  ++live_;
  if (owner) {
    owner->everScheduled_ = true;
    OwnedList& list = owned_[owner];
    s.prevOwned = list.tail;
    (list.tail ? list.tail->nextOwned : list.head) = &s;
    list.tail = &s;
  }
  Resume(s);
  return {id};
}

void Scheduler::Resume(detail::RoutineState& s) {
  detail::RoutineState* previous = g_current;
  g_current = &s;
  s.running = true;
  s.kind = detail::WaitKind::Ready;
  s.predicate = {};
  // The leaf is the innermost suspended coroutine; top is the outermost, and only its end finishes
  // the routine.
  s.leaf.resume();
  s.running = false;
  g_current = previous;
  if (s.top.done()) {
    // The error is copied out before Erase destroys the promise holding it, and rethrown only once
    // the bookkeeping is complete.
    std::exception_ptr error = s.top.promise().error;
    Kill(s);
    Erase(s);
    if (error) std::rethrow_exception(error);
  } else if (s.dead) {
    // Stopped from inside its own body: the frame can go now that it has suspended.
    Erase(s);
  }
}

// Marks the routine dead and unlinks it from its owner, but leaves the frame to Erase. A timer
// counts as stale only when the routine is not running, because a running one's entry has already
// left the heap.
void Scheduler::Kill(detail::RoutineState& s) {
  if (s.dead) return;
  s.dead = true;
  --live_;
  const bool timed = s.kind == detail::WaitKind::Time || s.kind == detail::WaitKind::Realtime;
  if (!s.running && timed) ++staleTimers_;
  if (!s.ownedBy) return;
  auto it = owned_.find(s.ownedBy);
  if (it == owned_.end()) return;
  OwnedList& list = it->second;
  (s.prevOwned ? s.prevOwned->nextOwned : list.head) = s.nextOwned;
  (s.nextOwned ? s.nextOwned->prevOwned : list.tail) = s.prevOwned;
  s.prevOwned = s.nextOwned = nullptr;
  if (!list.head) owned_.erase(it);
}

void Scheduler::Erase(detail::RoutineState& s) {
  // The frame's destructors may start or stop routines; the state is already dead.
  if (Routine::Handle top = std::exchange(s.top, {})) top.destroy();
  index_.erase(s.id);
  const std::uint32_t slot = s.slot;
  s = detail::RoutineState{};
  // The slot is freed only after the frame's destructors have run, so a routine started by them
  // cannot take it too early.
  freeSlots_.push_back(slot);
}

detail::RoutineState* Scheduler::Find(std::uint64_t id) const {
  auto it = index_.find(id);
  return it == index_.end() ? nullptr : slots_[it->second].get();
}

// Null unless the entry still describes the current wait. If routine 7 in slot 2 is stopped and
// routine 12 reuses the slot, the old entry for 7 fails the id test.
detail::RoutineState* Scheduler::Waiting(const Waiter& w) const {
  detail::RoutineState& s = *slots_[w.slot];
  return s.id != w.id || s.dead || s.running || s.wait != w.wait ? nullptr : &s;
}

bool Scheduler::OwnerGone(detail::RoutineState& s) {
  if (!s.ownedBy || s.owner) return false;
  Stop({s.id});
  return true;
}

void Scheduler::Stop(RoutineHandle handle) {
  detail::RoutineState* s = Find(handle.id);
  if (!s || s->dead) return;
  Kill(*s);
  // A running frame cannot be destroyed under itself, so it is only marked dead until it suspends.
  if (!s->running) Erase(*s);
}

void Scheduler::StopAll(const Component* owner) {
  if (!owner || !owner->everScheduled_) return;
  auto it = owned_.find(owner);
  if (it == owned_.end()) return;
  // Ids are copied first because each Stop edits the list, and frame destructors may stop further
  // routines; Stop ignores ids already gone.
  std::vector<std::uint64_t> ids;
  for (const detail::RoutineState* s = it->second.head; s; s = s->nextOwned) ids.push_back(s->id);
  for (std::uint64_t id : ids) Stop({id});
}

bool Scheduler::IsRunning(RoutineHandle handle) const {
  const detail::RoutineState* s = Find(handle.id);
  return s && !s->dead;
}

void Scheduler::TakeDueTimers(std::vector<Timer>& heap, double now, std::uint64_t frame) {
  std::vector<Timer> early;  // due by time but suspended this frame: they wait for the next one
  while (!heap.empty() && heap.front().at <= now + kTimeEpsilon) {
    std::pop_heap(heap.begin(), heap.end(), kLater);
    const Timer t = heap.back();
    heap.pop_back();
    if (!Waiting(t.waiter)) {
      if (staleTimers_ > 0) --staleTimers_;
    } else if (t.waiter.frame >= frame) {
      // A zero-second wait made in frame 10 is due by time at once but runs in frame 11. It goes
      // back after the loop, since pushing it here would pop it again endlessly.
      early.push_back(t);
    } else {
      due_.push_back(t.waiter);
    }
  }
  for (const Timer& t : early) {
    heap.push_back(t);
    std::push_heap(heap.begin(), heap.end(), kLater);
  }
}

void Scheduler::DropStaleTimers() {
  // With 300 stale entries among 1000 the heaps stay as they are; with 300 among 500 they are
  // rebuilt.
  if (staleTimers_ <= kStaleTimerSlack || staleTimers_ * 2 <= timers_.size() + realtimers_.size()) return;
  for (std::vector<Timer>* heap : {&timers_, &realtimers_}) {
    std::erase_if(*heap, [&](const Timer& t) { return !Waiting(t.waiter); });
    std::make_heap(heap->begin(), heap->end(), kLater);
  }
  staleTimers_ = 0;
}

void Scheduler::ResumePass() {
  const Time& t = time_;
  const std::uint64_t frame = t.frameCount();
  DropStaleTimers();
  due_.clear();
  TakeDueTimers(timers_, t.time(), frame);
  TakeDueTimers(realtimers_, t.unscaledTime(), frame);
  // Stale entries go along and are dropped when reached.
  std::erase_if(nextFrame_, [&](const Waiter& w) {
    if (w.frame < frame) due_.push_back(w);
    return w.frame < frame;
  });
  SortById(due_);
  if (!untilSorted_) SortById(until_);
  untilSorted_ = true;
  // Until waits made during this pass land in until_ and are first polled in the next one.
  batch_.swap(until_);
  until_.clear();

  // Due routines and Until polls merge in start order, so a predicate sees what the routines
  // before it did in this pass.
  std::size_t i = 0, j = 0;
  Requeue keepDue{*this, due_, i};
  Requeue keepPolls{*this, batch_, j};
  while (i < due_.size() || j < batch_.size()) {
    // Due ids 3 and 8 with a poll for 5 run as 3, 5, 8.
    if (j == batch_.size() || (i < due_.size() && due_[i].id < batch_[j].id)) {
      // The index moves on before Resume, so a routine that throws is not queued again.
      detail::RoutineState* s = Waiting(due_[i++]);
      if (s && !OwnerGone(*s)) Resume(*s);
      continue;
    }
    const Waiter w = batch_[j];
    detail::RoutineState* s = Waiting(w);
    if (!s || OwnerGone(*s)) {
      ++j;
      continue;
    }
    const bool ready = s->predicate();
    // Advances only after the predicate returns: if it throws, Requeue puts this wait back and it
    // is polled again.
    ++j;
    // The predicate may have stopped its own routine.
    if (!(s = Waiting(w))) continue;
    if (ready) {
      Resume(*s);
    } else {
      // Pushed directly, not through Enqueue: batch_ is in id order, so until_ stays sorted unless
      // a new wait arrives.
      until_.push_back(w);
    }
  }
}

void Scheduler::EndOfFramePass() {
  // Waits made during this pass are for the next frame's.
  batch_.swap(endOfFrame_);
  endOfFrame_.clear();
  SortById(batch_);
  std::size_t i = 0;
  Requeue keep{*this, batch_, i};
  while (i < batch_.size()) {
    detail::RoutineState* s = Waiting(batch_[i++]);
    if (s && !OwnerGone(*s)) Resume(*s);
  }
}

InvokeHandle Scheduler::Invoke(Component* owner, double seconds, std::function<void()> fn) {
  if (owner) owner->everScheduled_ = true;
  const std::uint64_t id = nextId_++;
  // The flag tells a call without an owner from one whose owner is gone, and the negative interval
  // marks a single call.
  scheduled_.push_back({id, Ref<Component>(owner), owner != nullptr, time_.time() + seconds, -1.0, std::move(fn)});
  return {id};
}

InvokeHandle Scheduler::InvokeRepeating(Component* owner, double seconds, double interval, std::function<void()> fn) {
  // Written as a negation so that NaN is rejected too.
  if (!(interval > 0)) throw std::invalid_argument("a repeating call needs a positive interval");
  if (owner) owner->everScheduled_ = true;
  const std::uint64_t id = nextId_++;
  scheduled_.push_back({id, Ref<Component>(owner), owner != nullptr, time_.time() + seconds, interval, std::move(fn)});
  return {id};
}

void Scheduler::CancelInvoke(InvokeHandle handle) {
  for (auto& s : scheduled_) {
    // Only marks the entry; InvokePass removes it, so cancelling from inside a call does not shift
    // the entries being walked.
    if (s.id == handle.id) s.dead = true;
  }
}

void Scheduler::CancelInvokes(const Component* owner) {
  if (owner && !owner->everScheduled_) return;
  for (auto& s : scheduled_) {
    if (s.hasOwner && s.owner.get() == owner) s.dead = true;
  }
}

bool Scheduler::IsInvoking(const Component* owner) const {
  return std::any_of(scheduled_.begin(), scheduled_.end(),
                     [&](const Scheduled& s) { return !s.dead && s.hasOwner && s.owner.get() == owner; });
}

void Scheduler::InvokePass() {
  const double now = time_.time();
  // The count is fixed up front, so calls scheduled during this pass wait for the next one.
  const std::size_t n = scheduled_.size();
  for (std::size_t i = 0; i < n; ++i) {
    if (scheduled_[i].dead) continue;
    if (scheduled_[i].hasOwner && !scheduled_[i].owner) {
      scheduled_[i].dead = true;
      continue;
    }
    if (now + kTimeEpsilon < scheduled_[i].at) continue;
    // Copy first: the call may schedule more and move the vector.
    std::function<void()> fn = scheduled_[i].fn;
    if (scheduled_[i].interval >= 0) {
      // Steps from the due time, not from now, so late frames cause no drift. Due at 1 with
      // interval 1 and now 3.5, it runs once and is next due at 2, catching up one call per pass.
      scheduled_[i].at += scheduled_[i].interval;
    } else {
      scheduled_[i].dead = true;
    }
    fn();
  }
  std::erase_if(scheduled_, [](const Scheduled& s) { return s.dead; });
}

RoutineHandle StartRoutine(Component& owner, Routine routine) { return owner.StartCoroutine(std::move(routine)); }

// The delayed call is a routine, so its handle works with Stop and IsRunning, not CancelInvoke.
RoutineHandle Delay(Component& owner, double seconds, std::function<void()> fn) {
  return owner.StartCoroutine(DelayRoutine(seconds, std::move(fn)));
}

}  // namespace engine
