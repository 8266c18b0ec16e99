/*
 * Checks how a service's answer gets back to the component that asked for it. A reply ties a
 * callback to an owner; completing it only schedules the callback, and a later frame runs it. The
 * owners collect what they hear, so both the moment and the number of deliveries can be checked.
 */
#include <stdexcept>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/runtime.h"
#include "engine/service_reply.h"
#include "tests/common/test_runtime.h"

namespace korvadine::test {
namespace {

using ::testing::ElementsAre;

struct ReplyOwner : engine::Component {
  std::vector<std::string> heard;
};

class ServiceReplyTest : public RuntimeTest {
 protected:
  ReplyOwner* MakeOwner(const char* name) { return rt().CreateGameObject(name)->AddComponent<ReplyOwner>(); }
};

TEST_F(ServiceReplyTest, TheResultArrivesInTheFramesScheduledPassEvenWhileTheOwnerIsInactive) {
  ReplyOwner* screen = MakeOwner("Shop");
  engine::Reply<int, std::string> reply(
      *screen, [screen](int code, std::string text) { screen->heard.push_back(std::to_string(code) + " " + text); });
  EXPECT_TRUE(reply.wanted());
  screen->gameObject().SetActive(false);
  EXPECT_TRUE(reply.Complete(200, "ok"));
  EXPECT_TRUE(screen->heard.empty()) << "never on the completing call's stack";
  EXPECT_FALSE(reply.pending());
  Frames(1);
  EXPECT_THAT(screen->heard, ElementsAre("200 ok"));
  Frames(3);
  EXPECT_EQ(screen->heard.size(), 1u) << "delivered once";
}

TEST_F(ServiceReplyTest, CompleteAfterWaitsForGameTime) {
  ReplyOwner* screen = MakeOwner("Ads");
  engine::Reply<> reply(*screen, [screen] { screen->heard.push_back("loaded"); });
  // 29 frames are 0.483 s and 31 are 0.517 s. Frame 30, which falls right on 0.5 s, is left
  // unchecked because rounding could decide it either way.
  reply.CompleteAfter(0.5);
  Frames(29);  // 29/60 s
  EXPECT_TRUE(screen->heard.empty());
  Frames(2);
  EXPECT_THAT(screen->heard, ElementsAre("loaded"));
}

TEST_F(ServiceReplyTest, CopiesShareOneDeliveryAndASecondCompletionIsAnError) {
  ReplyOwner* screen = MakeOwner("Login");
  engine::Reply<bool> reply(*screen, [screen](bool ok) { screen->heard.push_back(ok ? "in" : "out"); });
  engine::Reply<bool> copy = reply;
  // Completing the copy settles the original too, so a later Complete on either throws instead of
  // delivering twice.
  copy.Complete(true);
  EXPECT_FALSE(reply.pending());
  EXPECT_THROW(reply.Complete(false), std::logic_error);
  Frames(1);
  EXPECT_THAT(screen->heard, ElementsAre("in"));
  EXPECT_FALSE(engine::Reply<bool>().Complete(true)) << "an empty reply goes nowhere";
}

}  // namespace
}  // namespace korvadine::test
