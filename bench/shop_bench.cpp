// The menu scene idle after the shop has been opened, stepped through and closed: the frame the
// player sits in between matches must stay cheap with the shop (and its preview rig) kept for
// the scene. A second figure steps frames with the shop open and its preview turning.
#include <benchmark/benchmark.h>

#include "app/cli.h"
#include "app/match_command.h"
#include "bench/bench_runtime.h"
#include "engine/runtime.h"
#include "game/ui/shop_plane.h"
#include "game/ui/ui_main_controller.h"

namespace {

struct Menu {
  korvadine::bench::BenchRuntime br;
  Menu() {
    engine::Runtime& rt = *br.rt;
    korvadine::app::StartPersistentObjects(rt);
    rt.LoadScene("Start");
    rt.Step();
    korvadine::ShopPlane::OpenFromLobby();
    korvadine::ShopPlane* shop = korvadine::ShopPlane::instance.get();
    for (std::size_t i = 0; shop && i < shop->Items().size(); ++i) shop->OnClickNext();
    rt.Step();
  }
};

// The shop must really have been built: a bench of an empty scene measures nothing.
bool ShopBuilt(benchmark::State& state) {
  korvadine::ShopPlane* shop = korvadine::ShopPlane::instance.get();
  if (shop && shop->CurrentItem()) return true;
  state.SkipWithError("the shop was not built");
  return false;
}

void BM_MenuFrameShopClosed(benchmark::State& state) {
  korvadine::app::RegisterAllTypes();
  Menu menu;
  if (!ShopBuilt(state)) return;
  korvadine::UIMainController::GetInstance()->Pop();
  menu.br.rt->Step();
  for (auto _ : state) menu.br.rt->Step();
}
BENCHMARK(BM_MenuFrameShopClosed)->Unit(benchmark::kMicrosecond);

void BM_MenuFrameShopOpen(benchmark::State& state) {
  korvadine::app::RegisterAllTypes();
  Menu menu;
  if (!ShopBuilt(state)) return;
  for (auto _ : state) menu.br.rt->Step();
}
BENCHMARK(BM_MenuFrameShopOpen)->Unit(benchmark::kMicrosecond);

}  // namespace
