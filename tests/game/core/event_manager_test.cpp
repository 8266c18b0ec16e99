#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/object.h"
#include "game/core/event_dispatcher.h"
#include "game/core/game_types.h"
#include "tests/common/test_runtime.h"

namespace korvadine::test {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;

struct Listener {
  std::vector<std::string>* log;
  std::string id;
  void OnPing() { log->push_back(id + ":ping"); }
  void OnValue(float v) { log->push_back(id + ":" + std::to_string(static_cast<int>(v))); }
  void OnTriple(const std::string& s, int i, bool b) {
    log->push_back(id + ":" + s + std::to_string(i) + (b ? "T" : "F"));
  }
  void OnState(GameState s) { log->push_back(id + ":state" + std::to_string(static_cast<int>(s))); }
};

class EventManagerTest : public RuntimeTest {
 protected:
  EventManager& bus() { return Events(); }
  std::vector<std::string> log;
};

TEST_F(EventManagerTest, OneBusPerRuntime) {
  EXPECT_EQ(EventDispatcher::GetInstance()->GetEventManagerInstance(), &bus());
  EXPECT_TRUE(EventDispatcher::GetInstance()->isInitEventManager);
  bus().AddEventListener(
      "X", +[] {});
  Start();
  EXPECT_FALSE(bus().IsContainsEvent("X"));
}

TEST_F(EventManagerTest, HandlersRunInSubscriptionOrderWithTheirArguments) {
  Listener a{&log, "a"}, b{&log, "b"};
  bus().AddEventListener(EventStringEnum::OnChooseMap, &a, &Listener::OnTriple);
  bus().AddEventListener("ON_CHOOSE_MAP_EVENT", &b, &Listener::OnTriple);
  bus().TriggerEvent(EventStringEnum::OnChooseMap, "Map", 3, true);
  bus().TriggerEvent("ON_CHOOSE_MAP_EVENT", std::string("Alt"), 1, false);
  EXPECT_THAT(log, ElementsAre("a:Map3T", "b:Map3T", "a:Alt1F", "b:Alt1F"));

  bus().AddEventListener(EventStringEnum::OnGameStateChanged, &a, &Listener::OnState);
  bus().TriggerEvent(EventStringEnum::OnGameStateChanged, GameState::GameEnd);
  EXPECT_EQ(log.back(), "a:state3");
}

TEST_F(EventManagerTest, UnknownOrEmptyNamesAreSilent) {
  Listener a{&log, "a"};
  bus().TriggerEvent("never-used", 1, 2);
  bus().RemoveEventListener("never-used", &a, &Listener::OnPing);
  bus().AddEventListener("X", &a, &Listener::OnPing);
  bus().RemoveEventListener("X", &a, &Listener::OnPing);
  EXPECT_TRUE(bus().IsContainsEvent("X")) << "an emptied entry stays";
  bus().TriggerEvent("X", 5);  // empty: no signature check
  EXPECT_TRUE(log.empty());
  // An empty entry takes the signature of the next handler.
  bus().AddEventListener("X", &a, &Listener::OnValue);
  bus().TriggerEvent("X", 5.0f);
  EXPECT_THAT(log, ElementsAre("a:5"));
  bus().Clear();
  EXPECT_FALSE(bus().IsContainsEvent("X"));
}

TEST_F(EventManagerTest, SignatureMismatchesRaiseTheExactMessages) {
  Listener a{&log, "a"};
  bus().AddEventListener("E", &a, &Listener::OnPing);
  try {
    bus().AddEventListener("E", &a, &Listener::OnValue);
    FAIL() << "expected an error";
  } catch (const EventSignatureError& e) {
    EXPECT_STREQ(e.what(),
                 "trying to add incorrect eventCode Is E  need Listener eventCode Is Callback , given listener "
                 "eventCode Is Callback<float>.");
  }
  EXPECT_EQ(bus().ListenerCount("E"), 1u) << "nothing added";
  try {
    bus().RemoveEventListener("E", &a, &Listener::OnValue);
    FAIL() << "expected an error";
  } catch (const EventSignatureError& e) {
    EXPECT_THAT(e.what(),
                HasSubstr("trying to remove incorrect eventCode Is E  need Listener eventCode Is Callback ,"));
  }

  struct Case {
    std::function<void()> trigger;
    std::string message;
  };
  bus().AddEventListener("F", &a, &Listener::OnValue);
  bus().AddEventListener("T", &a, &Listener::OnTriple);
  const std::vector<Case> cases = {
      {[&] { bus().TriggerEvent("F"); }, "triggerEvnet F error : eventCode of parameters are not match."},
      {[&] { bus().TriggerEvent("F", 1); },
       "triggerEvnet F error : eventCode of parameters are not match. Needed type Callback<float>, given p1 type int."},
      {[&] { bus().TriggerEvent("F", 1.0f, true); },
       "triggerEvnet F error : eventCode of parameters are not match. Needed typeCallback<float>, given p1 p2 type "
       "[float], [typebool]."},
      {[&] { bus().TriggerEvent("T", "x", 1, 2); },
       "triggerEvnet T error : eventCode of parameters are not match. Needed typeCallback<string, int, bool>, given p1 "
       "p2 p3 type [string], [typeint],[4]."},
  };
  for (const auto& c : cases) {
    try {
      c.trigger();
      ADD_FAILURE() << "no error for " << c.message;
    } catch (const EventSignatureError& e) {
      EXPECT_EQ(e.what(), c.message);
    }
  }
  EXPECT_TRUE(log.empty());
}

TEST_F(EventManagerTest, IdentityIsReceiverAndOperation) {
  Listener a{&log, "a"}, b{&log, "b"};
  bus().AddEventListener("P", &a, &Listener::OnPing);
  bus().AddEventListener("P", &a, &Listener::OnPing);
  bus().AddEventListener("P", &b, &Listener::OnPing);
  bus().TriggerEvent("P");
  EXPECT_THAT(log, ElementsAre("a:ping", "a:ping", "b:ping")) << "duplicates run twice";
  log.clear();
  bus().RemoveEventListener("P", &a, &Listener::OnPing);  // a freshly built, equal handler
  bus().TriggerEvent("P");
  EXPECT_THAT(log, ElementsAre("a:ping", "b:ping"));
  log.clear();
  bus().RemoveEventListener("P", &b, &Listener::OnPing);
  bus().TriggerEvent("P");
  EXPECT_THAT(log, ElementsAre("a:ping"));
}

TEST_F(EventManagerTest, RemovalTakesTheMostRecentEqualHandler) {
  int order = 0, first = 0, second = 0;
  bus().AddEventListener<>("K", this, "k", [&] { first = ++order; });
  bus().AddEventListener<>("K", &log, "other", [&] { ++order; });
  bus().AddEventListener<>("K", this, "k", [&] { second = ++order; });
  bus().RemoveEventListener<>("K", this, "k");
  bus().TriggerEvent("K");
  EXPECT_EQ(first, 1);
  EXPECT_EQ(second, 0);
}

TEST_F(EventManagerTest, TriggerWalksASnapshot) {
  struct Reentrant {
    EventManager* bus;
    std::vector<std::string>* log;
    Listener* victim;
    void RemoveVictimAndAddSelf() {
      log->push_back("reentrant");
      bus->RemoveEventListener("S", victim, &Listener::OnPing);
      bus->AddEventListener("S", this, &Reentrant::Late);
      bus->TriggerEvent("Other");
    }
    void Late() { log->push_back("late"); }
  };
  Listener victim{&log, "victim"}, other{&log, "other"};
  Reentrant r{&bus(), &log, &victim};
  bus().AddEventListener("S", &r, &Reentrant::RemoveVictimAndAddSelf);
  bus().AddEventListener("S", &victim, &Listener::OnPing);
  bus().AddEventListener("Other", &other, &Listener::OnPing);
  bus().TriggerEvent("S");
  EXPECT_THAT(log, ElementsAre("reentrant", "other:ping", "victim:ping"))
      << "removed during the trigger still runs in it; added during it does not";
  log.clear();
  bus().RemoveEventListener("S", &r, &Reentrant::RemoveVictimAndAddSelf);
  bus().TriggerEvent("S");
  EXPECT_THAT(log, ElementsAre("late"));
}

TEST_F(EventManagerTest, HandlerExceptionStopsTheRest) {
  Listener after{&log, "after"};
  bus().AddEventListener<>("X", this, "thrower", [] { throw std::runtime_error("handler failed"); });
  bus().AddEventListener("X", &after, &Listener::OnPing);
  EXPECT_THROW(bus().TriggerEvent("X"), std::runtime_error);
  EXPECT_TRUE(log.empty());
  // The bus stays usable.
  bus().RemoveEventListener<>("X", this, "thrower");
  bus().TriggerEvent("X");
  EXPECT_THAT(log, ElementsAre("after:ping"));
}

}  // namespace
}  // namespace korvadine::test
