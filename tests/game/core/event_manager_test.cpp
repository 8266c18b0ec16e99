/*
 * Exercises the event bus that connects event names to handlers with typed arguments. Listeners
 * write to a log shared with the fixture, so most tests compare the log with the exact sequence of
 * calls they expect. Names, enum values and typed keys lead to the same entry, whose signature is
 * set by the handlers in it. The later tests change the list while a trigger is walking it, which
 * pins what the outer and the nested walk each see. The last ones cover handler shapes, key lookup
 * after Clear and handlers that throw.
 */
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

// Writes id and arguments into a log it does not own, so the log must outlive the subscription.
// The id prefix tells two listeners on the same event apart.
struct Listener {
  std::vector<std::string>* log;
  std::string id;
  void OnPing() { log->push_back(id + ":ping"); }
  // The cast drops the fraction and gives a short text: 5.0f is logged as "a:5", not "a:5.000000".
  void OnValue(float v) { log->push_back(id + ":" + std::to_string(static_cast<int>(v))); }
  void OnTriple(const std::string& s, int i, bool b) {
    log->push_back(id + ":" + s + std::to_string(i) + (b ? "T" : "F"));
  }
  void OnState(GameState s) { log->push_back(id + ":state" + std::to_string(static_cast<int>(s))); }
};

class EventManagerTest : public RuntimeTest {
 protected:
  // Asks for the bus on each call instead of keeping a reference, so a test that calls Start()
  // midway goes on with the bus that is current afterwards.
  EventManager& bus() { return Events(); }
  std::vector<std::string> log;
};

TEST_F(EventManagerTest, OneBusPerRuntime) {
  EXPECT_EQ(EventDispatcher::GetInstance()->GetEventManagerInstance(), &bus());
  EXPECT_TRUE(EventDispatcher::GetInstance()->isInitEventManager);
  // The unary plus turns the captureless lambda into a plain function pointer, so this subscribes
  // a free function without a receiver. Start() must then leave a bus that knows nothing of "X".
  bus().AddEventListener(
      "X", +[] {});
  Start();
  EXPECT_FALSE(bus().IsContainsEvent("X"));
}

// One handler is added by enum value and one by string, and each form of trigger reaches both, so
// the two spellings share one entry. The literal "Map" and a std::string are both accepted where
// the handler takes a string.
TEST_F(EventManagerTest, HandlersRunInSubscriptionOrderWithTheirArguments) {
  Listener a{&log, "a"}, b{&log, "b"};
  bus().AddEventListener(EventStringEnum::OnChooseMap, &a, &Listener::OnTriple);
  bus().AddEventListener("ON_CHOOSE_MAP_EVENT", &b, &Listener::OnTriple);
  bus().TriggerEvent(EventStringEnum::OnChooseMap, "Map", 3, true);
  bus().TriggerEvent("ON_CHOOSE_MAP_EVENT", std::string("Alt"), 1, false);
  EXPECT_THAT(log, ElementsAre("a:Map3T", "b:Map3T", "a:Alt1F", "b:Alt1F"));

  bus().AddEventListener(EventStringEnum::OnGameStateChanged, &a, &Listener::OnState);
  bus().TriggerEvent(EventStringEnum::OnGameStateChanged, GameState::GameEnd);
  // The handler logs the enum's number, and GameEnd is 3.
  EXPECT_EQ(log.back(), "a:state3");
}

TEST_F(EventManagerTest, UnknownOrEmptyNamesAreSilent) {
  Listener a{&log, "a"};
  bus().TriggerEvent("never-used", 1, 2);
  // Removing from an event that was never subscribed is a no-op, not an error.
  bus().RemoveEventListener("never-used", &a, &Listener::OnPing);
  bus().AddEventListener("X", &a, &Listener::OnPing);
  bus().RemoveEventListener("X", &a, &Listener::OnPing);
  EXPECT_TRUE(bus().IsContainsEvent("X")) << "an emptied entry stays";
  // OnPing takes no arguments, so the int would be a mismatch if a handler were still listed.
  bus().TriggerEvent("X", 5);  // empty: no signature check
  EXPECT_TRUE(log.empty());
  // An empty entry takes the signature of the next handler.
  bus().AddEventListener("X", &a, &Listener::OnValue);
  bus().TriggerEvent("X", 5.0f);
  EXPECT_THAT(log, ElementsAre("a:5"));
  // Clear drops the entries themselves, unlike removing the last handler, which leaves an empty
  // one behind.
  bus().Clear();
  EXPECT_FALSE(bus().IsContainsEvent("X"));
}

// A handler must match the signature already in the entry when it is added or removed, and a
// trigger must match it too. Messages are compared as exact text, spacing and spelling included,
// so rewording one breaks this test.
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
  // The check has to run before the list changes: after the failed add, only OnPing is still
  // there.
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
  // Two entries, one for float and one for string, int and bool, let the table cover triggers with
  // zero, one, two and three arguments. Argument types are matched without numeric conversion: the
  // int 1 is refused where float is needed, and the int 2 is refused where bool is needed.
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
      // Records the failure and goes on, so the remaining cases still run. FAIL() above would
      // leave the whole test.
      ADD_FAILURE() << "no error for " << c.message;
    } catch (const EventSignatureError& e) {
      EXPECT_EQ(e.what(), c.message);
    }
  }
  // A refused trigger must not have run any handler, not even one.
  EXPECT_TRUE(log.empty());
}

// Two handlers are equal when receiver and member function are equal. Adding the same pair twice
// keeps both, and one removal takes away one of them. Handlers of b are untouched by removals for
// a, although the member function is the same.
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

// A lambda cannot be compared, so the receiver and the string given with it serve as its identity.
// The list is k, other, k, and the removal drops the last k. The trigger then sets first to 1, the
// middle handler moves order to 2, and second keeps its 0.
TEST_F(EventManagerTest, RemovalTakesTheMostRecentEqualHandler) {
  int order = 0, first = 0, second = 0;
  bus().AddEventListener<>("K", this, "k", [&] { first = ++order; });
  // Differs from the other two in receiver and string, and sits between them so that the two equal
  // handlers are not neighbours.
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
    // Changes the list it is being called from, then raises another event. The nested trigger runs
    // to its end before this returns, which is why "other:ping" comes ahead of "victim:ping" in
    // the log.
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
  // Without this the second trigger would run the reentrant handler again and subscribe Late once
  // more. With it, the list holds only the Late added during the first trigger.
  bus().RemoveEventListener("S", &r, &Reentrant::RemoveVictimAndAddSelf);
  bus().TriggerEvent("S");
  EXPECT_THAT(log, ElementsAre("late"));
}

TEST_F(EventManagerTest, SubscriptionsThatRegrowTheListMidTriggerLeaveTheWalkOnItsOwnHandlers) {
  // The first handler subscribes enough to move the list to bigger arrays several times while the
  // outer walk is still on the first one, then raises the event again: the inner trigger sees the
  // newcomers, the outer one finishes its own handlers, and neither reads a freed array.
  bool grown = false;
  bus().AddEventListener<>("G", this, "grow", [&] {
    log.push_back("grow");
    // The inner trigger calls this handler again, so the flag must be set before that trigger.
    // Otherwise each call would subscribe 40 more handlers and recurse without end.
    if (grown) return;
    grown = true;
    for (int i = 0; i < 40; ++i)
      bus().AddEventListener<>("G", &log, std::to_string(i), [&log = log] { log.push_back("new"); });
    // Walks all 43 handlers at once: this one, which returns at the flag, then a, b and the 40 new
    // ones.
    bus().TriggerEvent("G");
  });
  Listener a{&log, "a"}, b{&log, "b"};
  bus().AddEventListener("G", &a, &Listener::OnPing);
  bus().AddEventListener("G", &b, &Listener::OnPing);
  bus().TriggerEvent("G");
  // The first "grow" is the outer call. The next "grow", the two pings and the 40 "new" belong to
  // the inner trigger, and the closing pings are the outer walk finishing its three handlers.
  std::vector<std::string> expected = {"grow", "grow", "a:ping", "b:ping"};
  expected.insert(expected.end(), 40, "new");
  expected.insert(expected.end(), {"a:ping", "b:ping"});
  EXPECT_EQ(log, expected);
  EXPECT_EQ(bus().ListenerCount("G"), 43u);
}

TEST_F(EventManagerTest, AReentrantTriggerSkipsAHandlerTheOuterOneRemoved) {
  // The outer trigger starts on a clean entry and keeps running the removed handler; the inner
  // one starts on the marked entry and must not.
  struct Remover {
    EventManager* bus;
    std::vector<std::string>* log;
    Listener* victim;
    int depth = 0;
    void OnPing() {
      log->push_back("remover" + std::to_string(depth));
      // Compares the old depth and then raises it. The outer call sees 0 and goes on to remove and
      // trigger; the nested call sees 1 and returns, which ends the recursion. Since depth is
      // never reset, the later trigger logs "remover2".
      if (depth++ > 0) return;
      bus->RemoveEventListener("R", victim, &Listener::OnPing);
      bus->TriggerEvent("R");
    }
  };
  Listener middle{&log, "middle"}, victim{&log, "victim"};
  Remover r{&bus(), &log, &victim};
  bus().AddEventListener("R", &r, &Remover::OnPing);
  bus().AddEventListener("R", &middle, &Listener::OnPing);
  bus().AddEventListener("R", &victim, &Listener::OnPing);
  bus().TriggerEvent("R");
  // After "remover0", the inner trigger gives "remover1" and the first "middle:ping", with no
  // victim. The outer walk then continues with its own "middle:ping" and "victim:ping".
  EXPECT_THAT(log, ElementsAre("remover0", "remover1", "middle:ping", "middle:ping", "victim:ping"));
  EXPECT_EQ(bus().ListenerCount("R"), 2u);
  log.clear();
  bus().TriggerEvent("R");
  EXPECT_THAT(log, ElementsAre("remover2", "middle:ping"));
}

// Receivers of every shape a trigger reaches through a thunk; each names itself from its own
// state, so a call on the wrong object or with a stale argument shows in the log (and a bad
// call under the sanitizer build).
struct Small {  // trivially copyable and small: a trigger passes it in registers
  int a, b;
};
struct Wide {  // trivially copyable but too big for registers: passed by reference
  double x, y, z;
};
// Takes the same kinds of value by copy and by const reference, because the two are passed
// differently although they listen to the same event type. Every method reports through Note, so a
// wrong receiver shows up as a wrong id.
struct Shaped {
  std::vector<std::string>* log = nullptr;
  std::string id;
  void Note(const std::string& s) const { log->push_back(id + ":" + s); }
  void ByValue(int v) { Note(std::to_string(v)); }
  void ByRef(const int& v) { Note(std::to_string(v)); }
  void Text(std::string s) { Note(s); }
  void TextRef(const std::string& s) { Note(s); }
  void Several(std::string s, const int& i, bool b) { Note(s + std::to_string(i) + (b ? "T" : "F")); }
  void Pair(Small p) { Note(std::to_string(p.a) + "," + std::to_string(p.b)); }
  void Far(const Wide& w) { Note(std::to_string(static_cast<int>(w.x + w.y + w.z))); }
};
// The prefix in the log tells which override ran. A subscription made through the base pointer
// must still end up in ShapedDerived.
struct ShapedBase {
  std::vector<std::string>* log = nullptr;
  virtual ~ShapedBase() = default;
  virtual void Hit(const int& v) { log->push_back("base:" + std::to_string(v)); }
};
struct ShapedDerived : ShapedBase {
  void Hit(const int& v) override { log->push_back("derived:" + std::to_string(v)); }
};
// Has a virtual function and data of its own, so the Shaped part of Joined cannot start at the
// address of the Joined object.
struct Padding {
  virtual ~Padding() = default;
  long long pad[3] = {};
};
struct Joined : Padding, Shaped {};  // Shaped's members need `this` moved to reach it
// A free function has no receiver to carry the log, so it finds it here. The test must set this
// before it triggers SHAPE_FREE.
std::vector<std::string>* g_shapeLog = nullptr;
void FreeByRef(const int& v, const std::string& s) { g_shapeLog->push_back("free:" + std::to_string(v) + s); }

TEST_F(EventManagerTest, EveryHandlerShapeRunsOnItsOwnReceiverWithItsArguments) {
  Shaped plain;
  plain.log = &log;
  plain.id = "plain";
  Joined joined;
  joined.log = &log;
  joined.id = "joined";
  ShapedDerived derived;
  derived.log = &log;
  g_shapeLog = &log;
  // Static constants can be used inside a lambda without being captured, which is what lets the
  // trigger lambdas below have empty capture lists.
  static constexpr EventKey<int> kInt{"SHAPE_INT"};
  static constexpr EventKey<std::string> kText{"SHAPE_TEXT"};
  static constexpr EventKey<std::string, int, bool> kSeveral{"SHAPE_SEVERAL"};
  static constexpr EventKey<Small> kSmall{"SHAPE_SMALL"};
  static constexpr EventKey<Wide> kWide{"SHAPE_WIDE"};
  static constexpr EventKey<int, std::string> kFree{"SHAPE_FREE"};
  // The plain expression &Shaped::ByRef has Shaped as its class. Converting it to a member pointer
  // of Joined makes it agree with the receiver's type and carries the offset to the Shaped part.
  void (Joined::*const joinedByRef)(const int&) = &Shaped::ByRef;

  // Each case subscribes (on) or unsubscribes (off) one handler, and triggers its event once by
  // key and once by name; a trigger after the removal must reach nothing.
  struct Case {
    const char* shape;
    std::function<void(EventManager&, bool on)> subscribe;
    std::function<void(EventManager&)> trigger;
    std::vector<std::string> heard;  // from the two triggers
  };
  // Handlers with value and reference parameters are subscribed under the same keys, since an
  // event's type list ignores how a handler takes its arguments. Each case needs two entries in
  // heard, the first from the trigger by key and the second from the trigger by name.
  const std::vector<Case> cases = {
      {"int by value",
       [&](EventManager& b, bool on) {
         on ? b.AddEventListener(kInt, &plain, &Shaped::ByValue)
            : b.RemoveEventListener(kInt, &plain, &Shaped::ByValue);
       },
       [](EventManager& b) {
         b.TriggerEvent(kInt, 4);
         b.TriggerEvent("SHAPE_INT", 5);
       },
       {"plain:4", "plain:5"}},
      {"int by const reference",
       [&](EventManager& b, bool on) {
         on ? b.AddEventListener(kInt, &plain, &Shaped::ByRef) : b.RemoveEventListener(kInt, &plain, &Shaped::ByRef);
       },
       [](EventManager& b) {
         // A named constant gives the key trigger an existing object to refer to, while the
         // literal 7 below is a temporary.
         const int six = 6;
         b.TriggerEvent(kInt, six);
         b.TriggerEvent("SHAPE_INT", 7);
       },
       {"plain:6", "plain:7"}},
      {"member of a base at an offset",
       [&](EventManager& b, bool on) {
         on ? b.AddEventListener(kInt, &joined, joinedByRef) : b.RemoveEventListener(kInt, &joined, joinedByRef);
       },
       [](EventManager& b) {
         b.TriggerEvent(kInt, 8);
         b.TriggerEvent("SHAPE_INT", 9);
       },
       {"joined:8", "joined:9"}},
      {"virtual member through its base",
       [&](EventManager& b, bool on) {
         // Receiver and member function are both given as the base type, for adding and for
         // removing alike, so only the virtual call can lead to the derived class.
         ShapedBase* base = &derived;
         on ? b.AddEventListener(kInt, base, &ShapedBase::Hit) : b.RemoveEventListener(kInt, base, &ShapedBase::Hit);
       },
       [](EventManager& b) {
         b.TriggerEvent(kInt, 10);
         b.TriggerEvent("SHAPE_INT", 11);
       },
       {"derived:10", "derived:11"}},
      {"string by value",
       [&](EventManager& b, bool on) {
         on ? b.AddEventListener(kText, &plain, &Shaped::Text) : b.RemoveEventListener(kText, &plain, &Shaped::Text);
       },
       [](EventManager& b) {
         b.TriggerEvent(kText, std::string(40, 'a'));  // past the small-string buffer
         b.TriggerEvent("SHAPE_TEXT", "b");
       },
       {"plain:" + std::string(40, 'a'), "plain:b"}},
      {"string by const reference",
       [&](EventManager& b, bool on) {
         on ? b.AddEventListener(kText, &plain, &Shaped::TextRef)
            : b.RemoveEventListener(kText, &plain, &Shaped::TextRef);
       },
       [](EventManager& b) {
         b.TriggerEvent(kText, "c");
         // A string_view given by name also has to arrive as the std::string that the event
         // carries, just as a literal does.
         b.TriggerEvent("SHAPE_TEXT", std::string_view("d"));
       },
       {"plain:c", "plain:d"}},
      {"several mixed arguments",
       [&](EventManager& b, bool on) {
         on ? b.AddEventListener(kSeveral, &plain, &Shaped::Several)
            : b.RemoveEventListener(kSeveral, &plain, &Shaped::Several);
       },
       [](EventManager& b) {
         b.TriggerEvent(kSeveral, "m", 1, true);
         b.TriggerEvent("SHAPE_SEVERAL", std::string("n"), 2, false);
       },
       {"plain:m1T", "plain:n2F"}},
      {"small struct in registers",
       [&](EventManager& b, bool on) {
         on ? b.AddEventListener(kSmall, &plain, &Shaped::Pair) : b.RemoveEventListener(kSmall, &plain, &Shaped::Pair);
       },
       [](EventManager& b) {
         b.TriggerEvent(kSmall, Small{1, 2});
         b.TriggerEvent("SHAPE_SMALL", Small{3, 4});
       },
       {"plain:1,2", "plain:3,4"}},
      {"wide struct by reference",
       [&](EventManager& b, bool on) {
         on ? b.AddEventListener(kWide, &plain, &Shaped::Far) : b.RemoveEventListener(kWide, &plain, &Shaped::Far);
       },
       [](EventManager& b) {
         // The handler logs the sum of the three fields, so a lost or shifted field changes the
         // number: 1+2+3 gives 6 and 4+5+6 gives 15.
         b.TriggerEvent(kWide, Wide{1, 2, 3});
         b.TriggerEvent("SHAPE_WIDE", Wide{4, 5, 6});
       },
       {"plain:6", "plain:15"}},
      {"free function",
       [&](EventManager& b, bool on) {
         // Subscribed by name and without a key, while the first trigger uses kFree, so the key
         // must match an entry that it did not create.
         on ? b.AddEventListener("SHAPE_FREE", &FreeByRef) : b.RemoveEventListener("SHAPE_FREE", &FreeByRef);
       },
       [](EventManager& b) {
         b.TriggerEvent(kFree, 1, "x");
         b.TriggerEvent("SHAPE_FREE", 2, "y");
       },
       {"free:1x", "free:2y"}},
      {"lambda capturing two references, by key and by name",
       [&, &log = log](EventManager& b, bool on) {
         // This pointer is a local of the subscribe call, so the handler copies it. A captured
         // reference to it would dangle by the time the trigger runs.
         const std::string* const id = &plain.id;
         on ? b.AddEventListener(kInt, this, "refs",
                                 [&log, id](int v) { log.push_back(*id + "#" + std::to_string(v)); })
            : b.RemoveEventListener(kInt, this, "refs");
       },
       [](EventManager& b) {
         b.TriggerEvent(kInt, 12);
         b.TriggerEvent("SHAPE_INT", 13);
       },
       {"plain#12", "plain#13"}},
      {"lambda holding a string of its own",
       [&, &log = log](EventManager& b, bool on) {
         // The lambda owns a string, so the bus has to keep a handler with state that needs proper
         // copying or moving and destruction. The 24 characters show that it is intact on both
         // triggers.
         on ? b.AddEventListener(
                  kText, this, "held",
                  [&log, prefix = std::string(24, 'p')](const std::string& s) { log.push_back(prefix + s); })
            : b.RemoveEventListener(kText, this, "held");
       },
       [](EventManager& b) {
         b.TriggerEvent(kText, "e");
         b.TriggerEvent("SHAPE_TEXT", "f");
       },
       {std::string(24, 'p') + "e", std::string(24, 'p') + "f"}},
      {"mutable lambda taking const references",
       [&, &log = log](EventManager& b, bool on) {
         // The counter lives inside the stored handler. Logging "lambda1" and then "lambda2"
         // proves that both triggers run the same stored object and not a fresh copy with n back
         // at 0.
         on ? b.AddEventListener(kFree, this, "count",
                                 [&log, n = 0](const int& v, const std::string& s) mutable {
                                   log.push_back("lambda" + std::to_string(++n) + ":" + std::to_string(v) + s);
                                 })
            : b.RemoveEventListener(kFree, this, "count");
       },
       [](EventManager& b) {
         b.TriggerEvent(kFree, 3, "z");
         b.TriggerEvent("SHAPE_FREE", 4, std::string(30, 'w'));
       },
       {"lambda1:3z", "lambda2:4" + std::string(30, 'w')}},
  };
  // Several cases share SHAPE_INT, SHAPE_TEXT or SHAPE_FREE on one bus. Each must take its handler
  // off again, or the next case would hear it as well.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.shape);
    log.clear();
    c.subscribe(bus(), true);
    c.trigger(bus());
    EXPECT_EQ(log, c.heard);
    log.clear();
    c.subscribe(bus(), false);
    // Repeats both triggers on the emptied entry, so a removal that took effect for only one of
    // the two lookup paths would be noticed.
    c.trigger(bus());
    EXPECT_TRUE(log.empty()) << "a removed handler ran";
  }
}

// A key may remember the result of a lookup, so each change of the table has to be noticed. The
// values 1 and 3 are sent while no entry exists and are lost; 2 and 4 are sent after a
// subscription and are logged. The last one is made by name, so the key must find an entry created
// without it.
TEST_F(EventManagerTest, ATypedKeyFindsItsEntryAfterAMissAndAfterClear) {
  static constexpr EventKey<float> kLate{"LATE_KEY"};
  Listener a{&log, "a"};
  bus().TriggerEvent(kLate, 1.0f);  // no entry yet: the miss is remembered
  bus().AddEventListener(kLate, &a, &Listener::OnValue);
  bus().TriggerEvent(kLate, 2.0f);
  bus().Clear();
  bus().TriggerEvent(kLate, 3.0f);
  bus().AddEventListener("LATE_KEY", &a, &Listener::OnValue);
  bus().TriggerEvent(kLate, 4.0f);
  EXPECT_THAT(log, ElementsAre("a:2", "a:4"));
}

TEST_F(EventManagerTest, HandlerExceptionStopsTheRest) {
  Listener after{&log, "after"};
  // Subscribed first, so the exception leaves TriggerEvent before the listener after it has its
  // turn. The bus neither swallows the exception nor goes on with the list.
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
