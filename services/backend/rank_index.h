#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <unordered_map>
#include <utility>
#include <vector>

#include <ext/pb_ds/assoc_container.hpp>
#include <ext/pb_ds/tree_policy.hpp>

namespace services::backend {

// One board's order in memory: an order-statistic tree, so a player's position and the start of
// a page cost a logarithm of the board's size, never a walk over the players above.
class RankIndex {
 public:
  struct Score {
    std::int64_t value = 0;
    std::int64_t seq = 0;  // when the value was reached; the earlier one ranks higher on a tie
  };

  void Set(std::int64_t player, Score score) {
    if (auto it = byPlayer_.find(player); it != byPlayer_.end()) {
      order_.erase(KeyOf(it->second));
      it->second = score;
    } else {
      byPlayer_.emplace(player, score);
    }
    order_.insert({KeyOf(score), player});
    if (score.seq >= nextSeq_) nextSeq_ = score.seq + 1;
  }

  std::optional<Score> Find(std::int64_t player) const {
    const auto it = byPlayer_.find(player);
    if (it == byPlayer_.end()) return std::nullopt;
    return it->second;
  }

  std::optional<int> Position(std::int64_t player) const {
    const auto it = byPlayer_.find(player);
    if (it == byPlayer_.end()) return std::nullopt;
    return static_cast<int>(order_.order_of_key(KeyOf(it->second)));
  }

  // Players and values from zero-based position `start`, at most `count` of them.
  std::vector<std::pair<std::int64_t, std::int64_t>> Range(int start, int count) const {
    std::vector<std::pair<std::int64_t, std::int64_t>> out;
    if (start < 0 || count <= 0) return out;
    auto it = order_.find_by_order(static_cast<std::size_t>(start));
    for (; it != order_.end() && static_cast<int>(out.size()) < count; ++it) {
      out.emplace_back(it->second, -it->first.first);
    }
    return out;
  }

  std::int64_t NextSeq() { return nextSeq_++; }
  std::size_t size() const { return byPlayer_.size(); }

 private:
  using Key = std::pair<std::int64_t, std::int64_t>;  // (-value, seq): highest value first
  static Key KeyOf(const Score& s) { return {-s.value, s.seq}; }

  __gnu_pbds::tree<Key, std::int64_t, std::less<Key>, __gnu_pbds::rb_tree_tag,
                   __gnu_pbds::tree_order_statistics_node_update>
      order_;
  std::unordered_map<std::int64_t, Score> byPlayer_;
  std::int64_t nextSeq_ = 1;
};

}  // namespace services::backend
