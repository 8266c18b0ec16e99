#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "game/core/analytics.h"

namespace korvadine::test {

// An analytics sink that keeps every event name sent, in order, in a list the test holds.
class RecordingSink : public AnalyticsSink {
 public:
  explicit RecordingSink(std::shared_ptr<std::vector<std::string>> sent) : sent_(std::move(sent)) {}
  void TriggerCustomEvent(std::string_view name) override { sent_->emplace_back(name); }

 private:
  std::shared_ptr<std::vector<std::string>> sent_;
};

}  // namespace korvadine::test
