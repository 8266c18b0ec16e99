/*
 * Checks a list of callbacks that may be changed while it is being walked and whose entries can be
 * tied to a component's life. The tests add listeners, invoke the list and compare what was
 * recorded. Between them they cover adding and removing during a walk, owners destroyed by the
 * runtime, and copies that part ways.
 */
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/listeners.h"
#include "engine/runtime.h"
#include "tests/common/test_runtime.h"

namespace korvadine::test {
namespace {

using ::testing::ElementsAre;

struct Screen : engine::Component {
  std::vector<std::string> heard;
};

class ListenersTest : public RuntimeTest {
 protected:
  Screen* MakeScreen(const char* name) { return rt().CreateGameObject(name)->AddComponent<Screen>(); }
  std::vector<std::string> log;
};

TEST_F(ListenersTest, AWalkSeesTheListAsItBeganAndSkipsWhatItRemoves) {
  engine::Listeners<int> list;
  // Captured by reference and filled in further down, so it must have its value before the first
  // Invoke.
  engine::ListenerId third;
  bool added = false;
  list.Add([&](int v) {
    log.push_back("first:" + std::to_string(v));
    list.Remove(third);
    // Guarded so that the second walk does not add another late listener.
    if (!added) list.Add([&](int w) { log.push_back("late:" + std::to_string(w)); });
    added = true;
  });
  list.Add([&](int v) { log.push_back("second:" + std::to_string(v)); });
  third = list.Add([&](int v) { log.push_back("third:" + std::to_string(v)); });

  list.Invoke(1);
  EXPECT_THAT(log, ElementsAre("first:1", "second:1")) << "added during the walk waits; removed during it is skipped";
  log.clear();
  list.Invoke(2);
  EXPECT_THAT(log, ElementsAre("first:2", "second:2", "late:2"));
  // First, second and late remain; third was removed during the first walk.
  EXPECT_EQ(list.size(), 3u);
}

TEST_F(ListenersTest, AnOwnedListenerDiesWithItsOwner) {
  Screen* gone = MakeScreen("Gone");
  Screen* kept = MakeScreen("Kept");
  engine::Listeners<> list;
  // Each owned listener touches its owner: running one after its owner is freed is a fault
  // the sanitizer reports.
  list.Add(*gone, [gone] { gone->heard.push_back("click"); });
  list.Add(*kept, [kept] { kept->heard.push_back("click"); });
  list.Add([this] { log.push_back("free"); });
  list.Invoke();
  EXPECT_THAT(gone->heard, ElementsAre("click"));

  rt().Destroy(&gone->gameObject());
  Frames(1);
  // Three were added and one owner has been destroyed, without any call to remove its listener.
  EXPECT_EQ(list.size(), 2u) << "a listener whose owner is gone does not count";
  list.Invoke();
  EXPECT_THAT(kept->heard, ElementsAre("click", "click"));
  EXPECT_THAT(log, ElementsAre("free", "free"));

  // Drops only the listeners owned by this component, leaving the unowned one.
  list.RemoveAll(*kept);
  list.Invoke();
  EXPECT_THAT(kept->heard, ElementsAre("click", "click"));
  EXPECT_EQ(list.size(), 1u);
}

TEST_F(ListenersTest, ACopyHasItsOwnList) {
  engine::Listeners<> a;
  a.Add([this] { log.push_back("shared"); });
  // Takes over the listeners present now; later additions and the Clear on the original stay
  // separate.
  engine::Listeners<> b = a;
  b.Add([this] { log.push_back("copy only"); });
  a.Clear();
  a.Invoke();
  b.Invoke();
  EXPECT_THAT(log, ElementsAre("shared", "copy only"));
}

}  // namespace
}  // namespace korvadine::test
