#include "game/core/event_manager.h"

#include <algorithm>

#include <fmt/format.h>

namespace korvadine {

void EventManager::CheckAnd_AddNewListener(std::string_view name, const detail::Signature& handler) {
  auto it = entries_.find(name);
  if (it == entries_.end()) it = entries_.emplace(std::string(name), Entry{}).first;
  const Entry& e = it->second;
  if (!e.handlers.empty() && e.signature != &handler) {
    throw EventSignatureError(fmt::format(
        "trying to add incorrect eventCode Is {0}  need Listener eventCode Is {1} , given listener eventCode Is {2}.",
        name, e.signature->text, handler.text));
  }
}

bool EventManager::CheckIsCanRemoveListener(std::string_view name, const detail::Signature& handler) {
  auto it = entries_.find(name);
  if (it == entries_.end()) return false;
  const Entry& e = it->second;
  if (!e.handlers.empty() && e.signature != &handler) {
    throw EventSignatureError(fmt::format(
        "trying to remove incorrect eventCode Is {0}  need Listener eventCode Is {1} , given listener eventCode Is "
        "{2}.",
        name, e.signature->text, handler.text));
  }
  return true;
}

void EventManager::Add(std::string_view name, std::unique_ptr<detail::HandlerBase> handler) {
  CheckAnd_AddNewListener(name, *handler->signature);
  Entry& e = entries_.find(name)->second;
  e.signature = handler->signature;
  e.handlers.push_back(std::move(handler));
}

void EventManager::Remove(std::string_view name, const detail::HandlerBase& probe) {
  if (!CheckIsCanRemoveListener(name, *probe.signature)) return;
  Entry& e = entries_.find(name)->second;
  // The most recently added equal handler goes first.
  auto it = std::find_if(e.handlers.rbegin(), e.handlers.rend(),
                         [&](const auto& h) { return h->identity == probe.identity; });
  if (it == e.handlers.rend()) return;
  auto pos = std::next(it).base();
  if (triggerDepth_ > 0) graveyard_.push_back(std::move(*pos));
  e.handlers.erase(pos);
  if (e.handlers.empty()) e.signature = nullptr;
}

void EventManager::Clear() {
  if (triggerDepth_ > 0) {
    for (auto& [name, e] : entries_) {
      for (auto& h : e.handlers) graveyard_.push_back(std::move(h));
    }
  }
  entries_.clear();
  lastEntry_ = nullptr;
}

std::size_t EventManager::ListenerCount(std::string_view name) const {
  auto it = entries_.find(name);
  return it == entries_.end() ? 0 : it->second.handlers.size();
}

void EventManager::ThrowTriggerMismatch(std::string_view name, const detail::Signature& handler,
                                        const detail::Signature& given) const {
  const auto& g = given.argNames;
  switch (g.size()) {
    case 0:
      throw EventSignatureError(
          fmt::format("triggerEvnet {0} error : eventCode of parameters are not match.", name));
    case 1:
      throw EventSignatureError(fmt::format(
          "triggerEvnet {0} error : eventCode of parameters are not match. Needed type {1}, given p1 type {2}.", name,
          handler.text, g[0]));
    case 2:
      throw EventSignatureError(fmt::format(
          "triggerEvnet {0} error : eventCode of parameters are not match. Needed type{1}, given p1 p2 type [{2}], "
          "[type{3}].",
          name, handler.text, g[0], g[1]));
    default:
      throw EventSignatureError(fmt::format(
          "triggerEvnet {0} error : eventCode of parameters are not match. Needed type{1}, given p1 p2 p3 type [{2}], "
          "[type{3}],[4].",
          name, handler.text, g[0], g[1]));
  }
}

}  // namespace korvadine
