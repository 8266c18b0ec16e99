// The menu scene as the player leaves it between matches: a frame of the idle lobby once every
// window it opens has been built and closed again, and a whole 20-match session by taps from a
// fresh data folder (`korvadine play --matches 20`), menus and loading included.
#include <benchmark/benchmark.h>

#include <sstream>

#include "app/cli.h"
#include "app/match_command.h"
#include "app/play_command.h"
#include "bench/bench_runtime.h"
#include "engine/input.h"
#include "engine/runtime.h"
#include "game/boot/loading_scenes_manager.h"
#include "game/ui/map_choose_plane.h"
#include "game/ui/ui_main_controller.h"

namespace {

using korvadine::UIType;

void BM_MenuFrameIdle(benchmark::State& state) {
  korvadine::app::RegisterAllTypes();
  korvadine::bench::BenchRuntime br;
  engine::Runtime& rt = *br.rt;
  korvadine::app::StartPersistentObjects(rt);
  rt.LoadScene(korvadine::LoadingScenesManager::GetInstance()->s_StartScene);
  rt.Step();
  auto settle = [&rt](double seconds) { rt.RunUntil([] { return false; }, seconds); };
  settle(2);
  korvadine::UIMainController& menu = *korvadine::UIMainController::GetInstance();
  korvadine::MapChoosePlane& lobby = *korvadine::MapChoosePlane::Instance.get();
  lobby.ShowMapChoosePlane();
  settle(1.5);
  lobby.OnClickLobbyBtn();
  for (UIType type : {UIType::Setting, UIType::LeaderBoard, UIType::SelfProfile}) {
    menu.Push(type);
    settle(0.5);
    menu.Pop();
  }
  menu.HttpPush(UIType::QuitGame);
  settle(0.5);
  menu.HttpPop();
  settle(1);
  if (!korvadine::MapChoosePlane::Instance || menu.GetCurrentUIType() != UIType::UnKnown)
    state.SkipWithError("the menu is not idle in the lobby");
  const auto framesBefore = rt.time().frameCount();
  for (auto _ : state) rt.Step();
  state.counters["frames"] = static_cast<double>(rt.time().frameCount() - framesBefore);
}
BENCHMARK(BM_MenuFrameIdle)->Unit(benchmark::kMicrosecond);

void BM_PlaySession20(benchmark::State& state) {
  korvadine::app::RegisterAllTypes();
  for (auto _ : state) {
    state.PauseTiming();
    auto br = std::make_unique<korvadine::bench::BenchRuntime>(3);
    state.ResumeTiming();
    std::ostringstream out, err;
    korvadine::app::PlayOptions options;
    options.matches = 20;
    if (korvadine::app::RunPlay(*br->rt, options, out, err) != 0) state.SkipWithError(err.str().c_str());
    state.PauseTiming();
    br.reset();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_PlaySession20)->Unit(benchmark::kSecond)->Iterations(3);

}  // namespace
