/*
 * Keeps the handler lists behind the event bus: adding, removing, clearing, lookups on a cache
 * miss and the cleanup after triggers. Adding and removing first check the argument types, then
 * edit the entry's two parallel lists. While triggerDepth_ is above zero a walk may be reading
 * those lists, so removals only mark, outgrown slot arrays are parked and cleared tables are set
 * aside; pendingEnd_ records that such work waits, and the end of the outermost trigger calls
 * EndTrigger to do it. Entries stay in the table when their last handler goes, and only Clear
 * drops them.
 */
#include "game/core/event_manager.h"

#include <algorithm>

#include <fmt/format.h>

namespace korvadine {

void EventManager::CheckAnd_AddNewListener(std::string_view name, const detail::Signature& handler) {
  auto it = entries_.find(name);
  if (it == entries_.end()) {
    it = entries_.emplace(std::string(name), Entry{}).first;
    ForgetKeys();  // misses remembered there may name this entry
  }
  const Entry& e = it->second;
  // HasLive must come first: signature is null when no handler is live, and a name whose handlers
  // are all gone may take new argument types.
  if (HasLive(e) && &e.signature->get() != &handler) {
    throw EventSignatureError(fmt::format(
        "trying to add incorrect eventCode Is {0}  need Listener eventCode Is {1} , given listener eventCode Is {2}.",
        name, e.signature->get().text, handler.text));
  }
}

bool EventManager::CheckIsCanRemoveListener(std::string_view name, const detail::Signature& handler) {
  auto it = entries_.find(name);
  if (it == entries_.end()) return false;
  const Entry& e = it->second;
  if (HasLive(e) && &e.signature->get() != &handler) {
    throw EventSignatureError(fmt::format(
        "trying to remove incorrect eventCode Is {0}  need Listener eventCode Is {1} , given listener eventCode Is "
        "{2}.",
        name, e.signature->get().text, handler.text));
  }
  return true;
}

bool EventManager::HasLive(const Entry& e) {
  for (std::size_t i = 0; i < e.slots.size(); ++i) {
    if (e.Live(i)) return true;
  }
  return false;
}

void EventManager::Compact(Entry& e) {
  // Both lists shift together in order, since slot i and handler i describe one subscription:
  // live, dead, live becomes entries 0 and 1.
  std::size_t kept = 0;
  for (std::size_t i = 0; i < e.slots.size(); ++i) {
    if (!e.Live(i)) continue;
    e.slots[kept] = e.slots[i];
    e.handlers[kept] = std::move(e.handlers[i]);
    ++kept;
  }
  e.slots.resize(kept);
  e.handlers.resize(kept);
  e.SetDirty(false);
  if (e.slots.empty()) e.SetSignature(nullptr);
}

void EventManager::GrowParked(Entry& e) {
  std::vector<detail::Slot> grown;
  grown.reserve(std::max<std::size_t>(4, 2 * e.slots.capacity()));
  grown.assign(e.slots.begin(), e.slots.end());
  parkedSlots_.push_back(std::move(e.slots));  // a moved vector keeps its array where it is
  e.slots = std::move(grown);
  pendingEnd_ = true;
}

void EventManager::Add(std::string_view name, detail::Binding b) {
  CheckAnd_AddNewListener(name, b.handler->signature->get());
  Entry& e = entries_.find(name)->second;
  // Handlers whose objects died since the last trigger go now, while nothing walks the list.
  if (triggerDepth_ == 0) {
    Compact(e);
  } else if (e.slots.size() == e.slots.capacity()) {
    GrowParked(e);
  }
  e.slots.push_back(b.slot);
  try {
    e.handlers.push_back(std::move(b.handler));
  } catch (...) {
    // Undo the slot so that both lists keep equal length when the handler cannot be stored.
    e.slots.pop_back();
    throw;
  }
  e.SetSignature(e.handlers.back()->signature);
}

void EventManager::Remove(std::string_view name, const detail::HandlerBase& probe) {
  if (!CheckIsCanRemoveListener(name, probe.signature->get())) return;
  Entry& e = entries_.find(name)->second;
  // The most recently added equal handler goes first. A dead one never matches: its address may
  // belong to a new object by now.
  std::size_t i = e.slots.size();
  while (i > 0 && !(e.Live(i - 1) && e.handlers[i - 1]->identity == probe.identity)) --i;
  if (i == 0) return;
  --i;
  if (triggerDepth_ > 0) {
    // With the epoch at 5, the stamp is 5 and the epoch becomes 6: a walk begun at 5 still runs
    // the handler, one begun at 6 skips it.
    e.handlers[i]->removedAt = removalEpoch_++;
    MarkDirty(e);
  } else {
    e.slots.erase(e.slots.begin() + static_cast<std::ptrdiff_t>(i));
    e.handlers.erase(e.handlers.begin() + static_cast<std::ptrdiff_t>(i));
  }
  if (!HasLive(e)) e.SetSignature(nullptr);
}

void EventManager::MarkDirty(Entry& e) {
  // The flag keeps an entry from being queued twice; setting it also nulls clean, which sends
  // later triggers to DispatchChecked.
  if (e.dirty) return;
  e.SetDirty(true);
  dirty_.push_back(&e);
  pendingEnd_ = true;
}

void EventManager::CheckTrigger(const Entry& e, std::string_view name, const detail::SignatureTag& given) const {
  if (!HasLive(e)) return;
  ThrowTriggerMismatch(name, e.signature->get(), given.get());
}

void EventManager::EndTrigger() {
  // Reset before any destructor runs, so that work parked by a trigger raised from one is not
  // forgotten.
  pendingEnd_ = false;
  // Freeing a handler may run arbitrary destructors: work on local copies.
  std::vector<Entry*> dirty;
  dirty.swap(dirty_);
  for (Entry* e : dirty) Compact(*e);
  // Compacted entries may live in these tables, so the tables are freed only on return, after the
  // loop above.
  std::vector<EntryMap> cleared;
  cleared.swap(clearedTables_);
  parkedSlots_.clear();
}

void EventManager::Clear() {
  // A walk in progress keeps its entry: the table is parked until the outermost trigger ends.
  if (triggerDepth_ > 0) {
    clearedTables_.push_back(std::move(entries_));
    pendingEnd_ = true;
  }
  // A moved-from map has unspecified contents, so it is emptied here in both cases.
  entries_.clear();
  dirty_.clear();
  lastName_.clear();
  lastEntry_ = nullptr;
  ForgetKeys();
}

EventManager::Entry* EventManager::FindEntrySlow(std::string_view name) {
  auto it = entries_.find(name);
  // A miss is not remembered here, so a name added later is found by the next lookup.
  if (it == entries_.end()) return &noEntry_;
  lastName_.assign(name.data(), name.size());
  lastEntry_ = &it->second;
  return lastEntry_;
}

void EventManager::ForgetKeys() { keyLines_.fill(KeyLine{}); }

EventManager::Entry* EventManager::ResolveKeySlow(std::string_view name, KeyLine& line) {
  auto it = entries_.find(name);
  line.data = name.data();
  line.entry = it == entries_.end() ? &noEntry_ : &it->second;
  return line.entry;
}

std::size_t EventManager::ListenerCount(std::string_view name) const {
  auto it = entries_.find(name);
  if (it == entries_.end()) return 0;
  const Entry& e = it->second;
  std::size_t live = 0;
  for (std::size_t i = 0; i < e.slots.size(); ++i) live += e.Live(i) ? 1u : 0u;
  return live;
}

void EventManager::ThrowTriggerMismatch(std::string_view name, const detail::Signature& handler,
                                        const detail::Signature& given) const {
  const auto& g = given.argNames;
  switch (g.size()) {
    case 0:
      throw EventSignatureError(fmt::format("triggerEvnet {0} error : eventCode of parameters are not match.", name));
    case 1:
      throw EventSignatureError(fmt::format(
          "triggerEvnet {0} error : eventCode of parameters are not match. Needed type {1}, given p1 type {2}.", name,
          handler.text, g[0]));
    case 2:
      throw EventSignatureError(fmt::format(
          "triggerEvnet {0} error : eventCode of parameters are not match. Needed type{1}, given p1 p2 type [{2}], "
          "[type{3}].",
          name, handler.text, g[0], g[1]));
    // Dispatch allows at most three arguments, so a trigger that lands here passed exactly three.
    default:
      throw EventSignatureError(fmt::format(
          "triggerEvnet {0} error : eventCode of parameters are not match. Needed type{1}, given p1 p2 p3 type [{2}], "
          "[type{3}],[4].",
          name, handler.text, g[0], g[1]));
  }
}

}  // namespace korvadine
