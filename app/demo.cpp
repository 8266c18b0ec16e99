// A small scene that exercises the engine end to end: a scene load, a spinning object, and a
// spawner that instantiates a template on a timer and destroys each copy later.
#include "app/demo.h"

#include <chrono>
#include <ostream>
#include <string>
#include <vector>

#include <fmt/format.h>
#include <fmt/ostream.h>

#include "engine/routine.h"
#include "engine/template.h"
#include "engine/types.h"

namespace korvadine::app {

namespace {

// The tally shared by the crates and RunDemo: each side fetches it through the runtime's
// Singleton, so no pointer to it has to be passed through the scene.
struct DemoReport {
  std::vector<std::string> lines;
  int spawned = 0;
  int destroyed = 0;
  void Note(engine::Runtime& rt, std::string text) {
    // Stamped with the game clock, padded to width five with two decimals: a note at 0.5 starts
    // "t= 0.50s".
    lines.push_back(fmt::format("t={:5.2f}s  {}", rt.time().time(), text));
  }
};

class DemoSpinner : public engine::Component {
 public:
  float degreesPerSecond = 90;
  float turned = 0;
  void Update() override {
    // Scaling by the frame's delta keeps the speed independent of frame length: at 90 degrees per
    // second, a 0.02 s frame turns 1.8 degrees.
    const float step = degreesPerSecond * static_cast<float>(runtime().time().deltaTime());
    transform().Rotate(engine::kUp, step);
    // Not wrapped at 360, so RunDemo reports the whole turn and not the current angle.
    turned += step;
  }
};

class DemoCrate : public engine::Component {
 public:
  // Start, not OnEnable: the spawner names the copy after Instantiate returns.
  void Start() override {
    auto& report = runtime().Singleton<DemoReport>();
    ++report.spawned;
    report.Note(runtime(), fmt::format("{} appeared at x={:.1f}", name(), transform().position().x));
  }
  void OnDestroy() override {
    auto& report = runtime().Singleton<DemoReport>();
    ++report.destroyed;
    report.Note(runtime(), fmt::format("{} destroyed", name()));
  }
};

class DemoSpawner : public engine::Component {
 public:
  const engine::Template* crate = nullptr;
  float interval = 0.5f;
  float lifetime = 1.2f;
  int count = 4;

  void Start() override {
    // SpawnLoop dereferences the template, so a spawner whose field is unset must not start it.
    if (crate) StartCoroutine(SpawnLoop());
  }

 private:
  engine::Routine SpawnLoop() {
    for (int i = 1; i <= count; ++i) {
      // The wait comes before each copy. With the defaults, crates 1 to 4 are due about 0.5, 1.0,
      // 1.5 and 2.0 s after Start, at x = 2, 4, 6 and 8.
      co_await engine::Wait(interval);
      engine::GameObject* go =
          runtime().Instantiate(*crate, engine::Vec3(static_cast<float>(i) * 2.0f, 0, 5), engine::Quat(1, 0, 0, 0));
      go->SetName(fmt::format("Crate {}", i));
      // Queued without waiting, so lifetimes overlap: with the defaults, crate 1 is due to go 1.2
      // s after it appears, when crates 2 and 3 have already joined it.
      runtime().Destroy(go, lifetime);
    }
  }
};

}  // namespace

void RegisterDemoTypes() {
  auto& reg = engine::TypeRegistry::Get();
  reg.Component<DemoSpinner>("DemoSpinner").Field("degreesPerSecond", &DemoSpinner::degreesPerSecond);
  reg.Component<DemoCrate>("DemoCrate");
  reg.Component<DemoSpawner>("DemoSpawner")
      .Field("crate", &DemoSpawner::crate)
      .Field("interval", &DemoSpawner::interval)
      .Field("lifetime", &DemoSpawner::lifetime)
      .Field("count", &DemoSpawner::count);
}

int RunDemo(engine::Runtime& rt, double seconds, std::ostream& out) {
  const auto wallStart = std::chrono::steady_clock::now();
  rt.LoadScene("Demo");
  rt.Step();
  fmt::print(out, "loaded scene '{}' with {} root objects\n", rt.activeScene().name(), rt.activeScene().roots().size());
  rt.RunFor(seconds);
  // A crate whose lifetime outlasts the run counts as spawned but not as destroyed, so the two
  // totals may differ.
  auto& report = rt.Singleton<DemoReport>();
  for (const auto& line : report.lines) fmt::print(out, "{}\n", line);
  float turned = 0;
  // A scene without a spinner reports 0 degrees.
  if (auto* spinner = rt.FindObjectOfType<DemoSpinner>()) turned = spinner->turned;
  const auto wallMs = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - wallStart).count();
  fmt::print(out,
             "ran {} frames, {:.2f} game seconds in {:.1f} ms: spinner turned {:.0f} degrees, {} crates spawned, "
             "{} destroyed, {} objects alive\n",
             rt.time().frameCount(), rt.time().time(), wallMs, turned, report.spawned, report.destroyed,
             rt.liveObjectCount());
  return 0;
}

}  // namespace korvadine::app
