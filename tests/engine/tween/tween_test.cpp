/*
 * Checks the tween engine by stepping a test runtime frame by frame and comparing transforms,
 * callback counts and handle states with values worked out by hand. The frame counts take a frame
 * as 1/60 s, so a 0.5 s tween is 30 frames. Ease curves are checked as plain functions first, then
 * single tweens, then sequences that nest tweens, and last the TweenAnimation component, which
 * builds its tween from template fields. A tween created here moves nothing until Frames() runs,
 * so the order of creation, setters and frame steps is part of what is tested.
 */
#include "engine/tween/tween.h"

#include <stdexcept>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/resources.h"
#include "engine/runtime.h"
#include "engine/template.h"
#include "engine/tween/ease.h"
#include "engine/tween/tween_animation.h"
#include "tests/common/test_runtime.h"

namespace korvadine::test {
namespace {

using engine::Color;
using engine::EaseType;
using engine::LoopType;
using engine::Sequence;
using engine::Transform;
using engine::Tween;
using engine::Vec2;
using engine::Vec3;
using ::testing::ElementsAre;

class TweenTest : public RuntimeTest {
 protected:
  Transform& NewTransform(const char* name = "Box") { return rt().CreateGameObject(name)->transform(); }
  // Frames until the predicate holds; -1 if it does not within `limit` frames.
  int FramesUntil(const std::function<bool()>& pred, int limit = 600) {
    // A frame runs before the predicate is first asked, so the result is at least 1 even when the
    // condition already holds, and it equals the frame on which the condition became true.
    for (int i = 1; i <= limit; ++i) {
      Frames(1);
      if (pred()) return i;
    }
    return -1;
  }
};

TEST(TweenEaseTest, EveryCurveRunsFromZeroToOne) {
  // Walks the enum by number, so it relies on Linear being first, InOutBounce last and the values
  // between them having no gaps. A curve added after InOutBounce would not be covered.
  for (int e = static_cast<int>(EaseType::Linear); e <= static_cast<int>(EaseType::InOutBounce); ++e) {
    EXPECT_NEAR(engine::Ease(static_cast<EaseType>(e), 0), 0, 1e-6) << "ease " << e;
    EXPECT_NEAR(engine::Ease(static_cast<EaseType>(e), 1), 1, 1e-6) << "ease " << e;
  }
  EXPECT_EQ(engine::Ease(EaseType::OutQuad, -1), 0) << "clamped";
  EXPECT_EQ(engine::Ease(EaseType::OutQuad, 2), 1) << "clamped";
}

TEST(TweenEaseTest, CurvesInBetween) {
  struct Case {
    EaseType ease;
    float t;
    float expected;
  };
  // InOut curves are sampled on both halves because each half has its own formula: InOutQuad gives
  // 2 * 0.25^2 = 0.125 at 0.25 and the mirror 1 - 0.125 = 0.875 at 0.75. Back and Elastic leave
  // the 0..1 range on purpose, so only the input time may be clamped, not the result.
  const Case cases[] = {
      {EaseType::Linear, 0.5f, 0.5f},           {EaseType::InQuad, 0.5f, 0.25f},
      {EaseType::OutQuad, 0.5f, 0.75f},         {EaseType::InOutQuad, 0.25f, 0.125f},
      {EaseType::InOutQuad, 0.75f, 0.875f},     {EaseType::InCubic, 0.5f, 0.125f},
      {EaseType::OutCubic, 0.5f, 0.875f},       {EaseType::InOutCubic, 0.25f, 0.0625f},
      {EaseType::InOutCubic, 0.75f, 0.9375f},   {EaseType::InSine, 0.5f, 0.292893f},
      {EaseType::OutSine, 0.5f, 0.707107f},     {EaseType::InOutSine, 0.25f, 0.146447f},
      {EaseType::InBack, 0.5f, -0.087698f},     {EaseType::OutBack, 0.5f, 1.087698f},
      {EaseType::InOutBack, 0.25f, -0.099684f}, {EaseType::InOutBack, 0.75f, 1.099684f},
      {EaseType::OutBounce, 0.5f, 0.765625f},   {EaseType::OutBounce, 0.2f, 0.3025f},
      {EaseType::OutElastic, 0.5f, 1.015625f},
  };
  for (const Case& c : cases) {
    EXPECT_NEAR(engine::Ease(c.ease, c.t), c.expected, 1e-5) << "ease " << static_cast<int>(c.ease) << " at " << c.t;
  }
}

TEST_F(TweenTest, CompletesOnTheFrameItReachesItsEnd) {
  struct Case {
    double seconds;
    double timeScale;
    bool ignoreTimeScale;
    int frame;
  };
  // The expected frame is seconds * 60 / timeScale: 0.5 s at scale 0.5 takes 60 frames. With the
  // time scale ignored it stays 30, even at scale 0. A zero duration still needs one frame to
  // complete.
  for (const Case c : {Case{0.5, 1, false, 30}, Case{0.15, 1, false, 9}, Case{0, 1, false, 1},
                       Case{0.5, 0.5, false, 60}, Case{0.5, 0.5, true, 30}, Case{0.5, 0, true, 30}}) {
    Start();
    rt().time().SetTimeScale(c.timeScale);
    Transform& box = NewTransform();
    int completions = 0;
    Tween t = engine::ScaleTo(box, 3.0f, c.seconds).SetUpdate(c.ignoreTimeScale).OnComplete([&] { ++completions; });
    const int frame = FramesUntil([&] { return completions > 0; });
    EXPECT_EQ(frame, c.frame) << c.seconds << " s at scale " << c.timeScale;
    EXPECT_EQ(box.localScale(), Vec3(3));
    // Runs on past the end so that a callback fired a second time would show up in the count.
    Frames(5);
    EXPECT_EQ(completions, 1);
    EXPECT_FALSE(t.IsActive()) << "killed once complete";
  }
}

TEST_F(TweenTest, ScaleUpAndBackSequenceEndsOnFrame18AndCompletesOnce) {
  Transform& box = NewTransform();
  int completions = 0;
  Sequence seq = Sequence::Create();
  // Both tweens are created while the scale is 1, yet the second must run from 1.2 to 1. That
  // works only if a nested tween reads its start value when its turn comes, not when it is made.
  seq.Append(engine::ScaleTo(box, 1.2f, 0.15).SetEase(EaseType::Linear))
      .Append(engine::ScaleTo(box, 1.0f, 0.15).SetEase(EaseType::Linear));
  seq.OnComplete([&] { ++completions; });
  EXPECT_NEAR(seq.Duration(), 0.3, 1e-9);

  Frames(9);
  EXPECT_NEAR(box.localScale().x, 1.2f, 1e-5) << "the peak at 0.15 s";
  // Frame 12 is 3 frames into the 9 of the second tween: 1.2 - 0.2 * 3 / 9 = 1.1333.
  Frames(3);
  EXPECT_NEAR(box.localScale().x, 1.2f - 0.2f * 3 / 9, 1e-5) << "on the way back from the peak";
  // 9 + 3 + 5 = 17 frames, one short of the 18 that 0.3 s takes, which pins completion to a single
  // frame.
  Frames(5);
  EXPECT_EQ(completions, 0);
  EXPECT_TRUE(seq.IsPlaying());
  Frames(1);
  EXPECT_EQ(completions, 1) << "frame 18";
  EXPECT_NEAR(box.localScale().x, 1.0f, 1e-6);
  Frames(30);
  EXPECT_EQ(completions, 1);
  EXPECT_FALSE(seq.IsActive());
}

TEST_F(TweenTest, SequenceJoinIntervalAndCallbacksKeepTheirPlaces) {
  Transform& box = NewTransform();
  std::vector<std::string> calls;
  std::vector<std::uint64_t> frames;
  auto note = [&](const char* what) {
    // The pointer is captured by value because the returned lambda outlives this call and a
    // reference to the parameter would dangle. The vectors and the fixture outlive the sequence's
    // run, so references to them are fine.
    return [&, what] {
      calls.push_back(what);
      frames.push_back(rt().time().frameCount());
    };
  };
  // Timeline in seconds: "begin" at 0, x over 0 to 0.1, y joined over 0 to 0.2, the interval from
  // 0.2 to 0.3, its callback at 0.3, the move over 0.3 to 0.4. What is appended after a join waits
  // for the longer of the joined tweens.
  Sequence seq = Sequence::Create();
  seq.AppendCallback(note("begin"))
      .Append(engine::ScaleXTo(box, 2, 0.1).SetEase(EaseType::Linear).OnComplete(note("x")))
      .Join(engine::ScaleYTo(box, 3, 0.2).SetEase(EaseType::Linear).OnComplete(note("y")))
      .AppendInterval(0.1)
      .AppendCallback(note("after interval"))
      .Append(engine::LocalMoveTo(box, Vec3(1, 0, 0), 0.1).OnComplete(note("move")));
  seq.OnComplete(note("sequence"));

  // 0.05 s is half of x's 0.1 s and a quarter of y's 0.2 s, so 1 + 1 * 0.5 and 1 + 2 * 0.25 both
  // give 1.5.
  Frames(3);
  EXPECT_NEAR(box.localScale().x, 1.5f, 1e-5) << "joined tweens run together";
  EXPECT_NEAR(box.localScale().y, 1.5f, 1e-5);
  Frames(60);
  EXPECT_THAT(calls, ElementsAre("begin", "x", "y", "after interval", "move", "sequence"));
  // Times turn into frames at 60 a second: 0.1 s is frame 6 and 0.4 s is frame 24. A callback at
  // time 0 fires on the first frame, and the last item's callback comes before the sequence's own
  // on the shared frame 24.
  EXPECT_THAT(frames, ElementsAre(1u, 6u, 12u, 18u, 24u, 24u));
  EXPECT_EQ(box.localScale(), Vec3(2, 3, 1));
  EXPECT_EQ(box.localPosition(), Vec3(1, 0, 0));
}

TEST_F(TweenTest, LoopedSequencesReplayTheirItems) {
  // Move x to 1 in 0.1 s, then scale x to 2 in 0.1 s; three loops, sampled every 0.05 s.
  struct Case {
    LoopType type;
    std::vector<float> position;
    std::vector<float> scale;
    int callbacks;
  };
  const Case cases[] = {
      // Each loop starts from the start values of every item, the later ones included.
      {LoopType::Restart, {0.5, 1, 1, 1, 0.5, 1, 1, 1, 0.5, 1, 1, 1}, {1, 1, 1.5, 2, 1, 1, 1.5, 2, 1, 1, 1.5, 2}, 3},
      // The middle loop plays backwards; callbacks fire going forwards only.
      {LoopType::Yoyo, {0.5, 1, 1, 1, 1, 1, 0.5, 0, 0.5, 1, 1, 1}, {1, 1, 1.5, 2, 1.5, 1, 1, 1, 1, 1, 1.5, 2}, 2},
  };
  for (const Case& c : cases) {
    Start();
    Transform& box = NewTransform();
    int callbacks = 0;
    Sequence seq = Sequence::Create();
    seq.Append(engine::LocalMoveTo(box, Vec3(1, 0, 0), 0.1).SetEase(EaseType::Linear))
        .AppendCallback([&] { ++callbacks; })
        .Append(engine::ScaleXTo(box, 2, 0.1).SetEase(EaseType::Linear));
    seq.SetLoops(3, c.type);
    // One loop lasts 0.2 s, or four samples, so index 4 is the first sample of the second loop.
    // There Restart has x back at 0.5 with the scale reset to 1, while Yoyo is undoing the scale
    // at 1.5 with x still 1. A sample falling exactly on a loop's end shows the end values, not
    // the next loop's start.
    for (std::size_t i = 0; i < c.position.size(); ++i) {
      Frames(3);
      EXPECT_NEAR(box.localPosition().x, c.position[i], 1e-4)
          << "loop type " << static_cast<int>(c.type) << " at " << i;
      EXPECT_NEAR(box.localScale().x, c.scale[i], 1e-4) << "loop type " << static_cast<int>(c.type) << " at " << i;
    }
    EXPECT_EQ(callbacks, c.callbacks);
    EXPECT_FALSE(seq.IsActive());
  }
}

TEST_F(TweenTest, InfiniteYoyoGoesBackAndForthUntilKilled) {
  Transform& box = NewTransform();
  int completions = 0;
  Tween t = engine::LocalMoveTo(box, Vec3(10, 0, 0), 0.5)
                .SetEase(EaseType::Linear)
                .SetLoops(-1, LoopType::Yoyo)
                .OnComplete([&] { ++completions; });
  std::vector<float> xs;
  // A leg is 30 frames, so samples 15 frames apart fall on the middle and the end of each leg. Ten
  // samples cover five legs and finish at x = 10.
  for (int i = 0; i < 10; ++i) {
    Frames(15);
    xs.push_back(box.localPosition().x);
  }
  const std::vector<float> want = {5, 10, 5, 0, 5, 10, 5, 0, 5, 10};
  for (std::size_t i = 0; i < xs.size(); ++i) EXPECT_NEAR(xs[i], want[i], 1e-4) << "sample " << i;
  EXPECT_TRUE(t.IsPlaying());
  EXPECT_TRUE(std::isinf(t.Duration()));

  // Moves off the turning point, to about 10 - 10 * 5 / 30 = 8.33, so the held value cannot be
  // mistaken for a start or end value.
  Frames(5);
  t.Kill();
  const float held = box.localPosition().x;
  Frames(60);
  EXPECT_EQ(box.localPosition().x, held);
  EXPECT_FALSE(t.IsActive());
  EXPECT_EQ(completions, 0);
}

TEST_F(TweenTest, KillWithCompleteJumpsToTheEndAndCallsBack) {
  struct Case {
    const char* name;
    int loops;
    LoopType type;
    int framesFirst;
    float end;
  };
  // Two yoyo loops finish where they began, at 0. An endless tween has no last loop, so completing
  // it lands on the end value 10, even at frame 40, which is 10 frames into the way back.
  for (const Case c : {Case{"once", 1, LoopType::Restart, 10, 10}, Case{"yoyo twice", 2, LoopType::Yoyo, 40, 0},
                       Case{"endless yoyo on its way back", -1, LoopType::Yoyo, 40, 10},
                       Case{"endless restart", -1, LoopType::Restart, 40, 10}}) {
    Start();
    Transform& box = NewTransform();
    int completions = 0;
    Tween t =
        engine::LocalMoveTo(box, Vec3(10, 0, 0), 0.5).SetLoops(c.loops, c.type).OnComplete([&] { ++completions; });
    Frames(c.framesFirst);
    t.Kill(true);
    EXPECT_NEAR(box.localPosition().x, c.end, 1e-5) << c.name;
    EXPECT_EQ(completions, 1) << c.name;
    EXPECT_FALSE(t.IsActive());
    // The second Kill(true) acts on a handle that is already dead: it must neither move the box
    // nor call back again.
    Frames(40);
    t.Kill(true);
    EXPECT_EQ(completions, 1) << c.name;
    EXPECT_NEAR(box.localPosition().x, c.end, 1e-5) << c.name;
  }
}

TEST_F(TweenTest, DestroyedTargetKillsItsTweenSilently) {
  Transform& box = NewTransform("Box");
  Transform& other = NewTransform("Other");
  int completions = 0;
  Tween alone = engine::ScaleTo(box, 2.0f, 0.5).OnComplete([&] { ++completions; });
  Sequence seq = Sequence::Create();
  // The box is the target of the second item only, which would begin at 0.2 s, or frame 12. It is
  // destroyed after frame 3, so a target counts even before its item has started.
  seq.Append(engine::ScaleTo(other, 2.0f, 0.2)).Append(engine::LocalMoveTo(box, Vec3(1), 0.2));
  seq.OnComplete([&] { ++completions; });
  float fade = 1;
  // This tween drives a plain float through a getter and a setter and has no target object of its
  // own, so only SetLink ties its life to the box.
  Tween linked = engine::To([&] { return fade; }, [&](float v) { fade = v; }, 0.0f, 0.5).SetLink(&box.gameObject());
  Frames(3);
  rt().Destroy(&box.gameObject());
  Frames(1);
  EXPECT_FALSE(alone.IsActive());
  EXPECT_FALSE(seq.IsActive()) << "a sequence dies with any of its targets";
  EXPECT_FALSE(linked.IsActive());
  // Read after the tweens have died, as the baseline that 60 more frames must leave unchanged.
  const float fadeAtDeath = fade;
  const Vec3 otherAtDeath = other.localScale();
  Frames(60);
  EXPECT_EQ(completions, 0);
  EXPECT_EQ(fade, fadeAtDeath);
  EXPECT_EQ(other.localScale(), otherAtDeath);
  EXPECT_EQ(engine::TweenManager::Get().activeCount(), 0u);
}

TEST_F(TweenTest, DelayHoldsTheStartValueUntilItEnds) {
  Transform& box = NewTransform();
  // A delay of 0.25 s is 15 frames. The box is moved at frame 10, so the start value has to be
  // read when the delay ends, not when the tween is created.
  Tween t = engine::LocalMoveTo(box, Vec3(10, 0, 0), 0.5).SetEase(EaseType::Linear).SetDelay(0.25);
  Frames(10);
  box.SetLocalPosition(Vec3(4, 0, 0));  // moved during the delay: the tween starts from here
  Frames(5);
  EXPECT_NEAR(box.localPosition().x, 4, 1e-5);
  // 15 frames are half of the 0.5 s move: 4 + (10 - 4) * 0.5 = 7. Elapsed and Duration both count
  // the delay, hence 0.25 + 0.25 and 0.25 + 0.5.
  Frames(15);
  EXPECT_NEAR(box.localPosition().x, 7, 1e-4);
  EXPECT_NEAR(t.Elapsed(), 0.5, 1e-9);
  EXPECT_NEAR(t.Duration(), 0.75, 1e-9);
}

TEST_F(TweenTest, PauseHoldsPlayResumesRestartRewinds) {
  Transform& box = NewTransform();
  int completions = 0;
  // With auto kill left on, the tween would be dead once complete, and the IsActive check and the
  // Restart further down depend on it being kept.
  Tween t = engine::LocalMoveTo(box, Vec3(10, 0, 0), 0.5).SetEase(EaseType::Linear).SetAutoKill(false).OnComplete([&] {
    ++completions;
  });
  Frames(15);
  t.Pause();
  EXPECT_FALSE(t.IsPlaying());
  // As long as the whole tween, so one that ignored the pause would be at 10 by now.
  Frames(30);
  EXPECT_NEAR(box.localPosition().x, 5, 1e-4);
  t.Play();
  Frames(15);
  EXPECT_NEAR(box.localPosition().x, 10, 1e-4);
  EXPECT_EQ(completions, 1);
  EXPECT_TRUE(t.IsActive()) << "kept: auto kill is off";
  EXPECT_TRUE(t.IsComplete());

  t.Restart();
  EXPECT_EQ(box.localPosition().x, 0) << "back at the start values at once";
  Frames(30);
  EXPECT_EQ(completions, 2);
  EXPECT_NEAR(box.localPosition().x, 10, 1e-4);
}

TEST_F(TweenTest, TweensInsideSequencesAreControlledThroughIt) {
  Transform& box = NewTransform();
  Tween inner = engine::ScaleTo(box, 2.0f, 0.1);
  Sequence seq = Sequence::Create();
  seq.Append(inner);
  EXPECT_THROW(inner.Kill(), std::logic_error);
  EXPECT_THROW(inner.Pause(), std::logic_error);
  EXPECT_THROW(Sequence::Create().Append(inner), std::logic_error) << "already nested";
  // An endless tween has no end for later items to follow, so a sequence refuses it.
  EXPECT_THROW(seq.Append(engine::ScaleTo(box, 1.0f, 0.1).SetLoops(-1)), std::logic_error);
  // One frame is enough to start the sequence, and from then on its list of items is closed.
  Frames(1);
  EXPECT_THROW(seq.Append(engine::ScaleTo(box, 1.0f, 0.1)), std::logic_error) << "started";
  Tween running = engine::ScaleTo(box, 1.0f, 0.1);
  Frames(1);
  EXPECT_THROW(Sequence::Create().Append(running), std::logic_error) << "already playing on its own";
  EXPECT_NO_THROW(Tween().Kill()) << "an empty handle kills nothing";
  // Only 2 of its 6 frames have run, so the sequence is still alive here. Killing it is the way to
  // end the inner tween, whose own Kill throws.
  seq.Kill();
  EXPECT_FALSE(inner.IsActive());
}

class TweenAnimationTest : public TweenTest {
 protected:
  // The component types are registered and the template file is written before the base SetUp
  // runs, so both are in place for whatever it starts.
  void SetUp() override {
    engine::RegisterTweenTypes();
    content_.Write("resources/Pulse.template.json", R"({"name": "Pulse", "components": [
      {"type": "TweenAnimation", "fields": {"duration": 0.5, "animationType": "Scale", "endValue": [2, 2, 2],
       "easeType": "Linear", "loops": 1, "loopType": "Restart", "autoPlay": true, "autoKill": true}}]})");
    TweenTest::SetUp();
  }
  engine::TweenAnimation* Spawn(bool autoPlay = true) {
    auto* pulse = rt().resources().Load<engine::Template>("Pulse");
    // Throws because gtest's ASSERT macros work only in functions that return void.
    if (!pulse) throw std::runtime_error("no template");
    engine::GameObject* go = rt().Instantiate(*pulse);
    auto* anim = go->GetComponent<engine::TweenAnimation>();
    // Overrides the template's value after the object exists but before its first frame. Set
    // autoPlay before calling Frames(), since the tween is made and played in Start.
    anim->autoPlay = autoPlay;
    return anim;
  }
};

TEST_F(TweenAnimationTest, AuthoredTweenPlaysOnStartAndRestartsFromItsStartValues) {
  engine::TweenAnimation* anim = Spawn();
  Transform& t = anim->transform();
  EXPECT_EQ(anim->animationType, engine::TweenAnimationType::Scale);
  EXPECT_EQ(anim->easeType, EaseType::Linear);
  Frames(15);  // made in Start on frame 1, and played from that frame on
  EXPECT_NEAR(t.localScale().x, 1.5f, 1e-4);
  Frames(15);
  EXPECT_NEAR(t.localScale().x, 2, 1e-5);
  EXPECT_FALSE(anim->tween().IsActive()) << "auto kill";

  // Auto kill has ended the first tween and left the scale at 2, so the component must make a new
  // one and go back to the remembered start of 1, not to the current scale.
  anim->DORestart();
  EXPECT_EQ(t.localScale(), Vec3(1)) << "back to the start values";
  Frames(15);
  EXPECT_NEAR(t.localScale().x, 1.5f, 1e-4);
  anim->DORestart();  // while playing
  EXPECT_EQ(t.localScale(), Vec3(1));
  // 6 of 30 frames give 1 + 6 / 30 = 1.2, which the pause must hold. The remaining 24 frames after
  // DOPlay then reach 2 exactly on time.
  Frames(6);
  anim->DOPause();
  Frames(20);
  EXPECT_NEAR(t.localScale().x, 1.2f, 1e-4);
  anim->DOPlay();
  Frames(24);
  EXPECT_NEAR(t.localScale().x, 2, 1e-5);
  anim->DOPlay();
  Frames(10);
  EXPECT_NEAR(t.localScale().x, 2, 1e-5) << "a killed tween does not play again";
}

TEST_F(TweenAnimationTest, WithoutAutoPlayNothingMovesUntilPlayAndKillStopsIt) {
  engine::TweenAnimation* anim = Spawn(false);
  Transform& t = anim->transform();
  Frames(30);
  EXPECT_EQ(t.localScale(), Vec3(1));
  anim->DOPlay();
  Frames(15);
  EXPECT_NEAR(t.localScale().x, 1.5f, 1e-4);
  anim->DOKill();
  // Play resumes a live tween but does not revive a killed one; DORestart below is what makes it
  // again.
  anim->DOPlay();
  Frames(30);
  EXPECT_NEAR(t.localScale().x, 1.5f, 1e-4) << "killed, and play does not bring it back";
  anim->DORestart();
  EXPECT_EQ(t.localScale(), Vec3(1)) << "restart makes it again from the start values";
  Frames(15);
  EXPECT_NEAR(t.localScale().x, 1.5f, 1e-4);
  rt().Destroy(&anim->gameObject());
  Frames(1);
  EXPECT_EQ(engine::TweenManager::Get().activeCount(), 0u) << "dies with its object";
}

// Each transform channel drives its own property, and only the object the animation sits on.
TEST_F(TweenAnimationTest, TransformAnimationsDriveTheirOwnProperty) {
  struct Case {
    engine::TweenAnimationType type;
    const char* name;
    Vec3 scale;
    Vec3 localPosition;
  };
  const Case cases[] = {
      {engine::TweenAnimationType::Scale, "Scale", {4, 6, 8}, {0, 0, 0}},
      {engine::TweenAnimationType::LocalMove, "LocalMove", {1, 1, 1}, {4, 6, 8}},
      {engine::TweenAnimationType::Move, "Move", {1, 1, 1}, {-6, 6, 8}},  // world {4, 6, 8} under the parent
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Transform& parent = NewTransform("Parent");
    parent.SetLocalPosition({10, 0, 0});
    // Auto play is off so that the parent, type and end value can be set before the tween is made.
    engine::TweenAnimation* anim = Spawn(false);
    Transform& t = anim->transform();
    // The local position survives reparenting: the Scale case expects {0, 0, 0} under a parent at
    // x = 10.
    t.SetParent(&parent);
    anim->animationType = c.type;
    anim->endValue = {4, 6, 8};
    anim->DOPlay();
    // The template's duration of 0.5 s is 30 frames, so the tween has just reached its end value.
    Frames(30);
    EXPECT_LT(glm::length(t.localScale() - c.scale), 1e-4f);
    EXPECT_LT(glm::length(t.localPosition() - c.localPosition), 1e-4f);
    EXPECT_EQ(parent.localPosition(), Vec3(10, 0, 0));
    EXPECT_EQ(parent.localScale(), Vec3(1));
  }
}

}  // namespace
}  // namespace korvadine::test
