// What the content checks of the JSON reader (nesting scan, duplicate keys, positions) cost over a
// plain nlohmann parse, on a template-shaped document of `range` objects.

#include <benchmark/benchmark.h>

#include <string>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "engine/content_json.h"

namespace {

std::string TemplateText(int objects) {
  std::string children;
  for (int i = 0; i < objects; ++i) {
    if (i) children += ",";
    children +=
        fmt::format(R"({{"name": "Node{}", "tag": "Enemy", "layer": 3, "transform": {{"position": [{}, 0.5, -2.25],)"
                    R"( "rotation": [0, 90, 0]}}, "components": [{{"type": "Image", "fields": {{"color": "#FF8800",)"
                    R"( "sprite": "UI/Icon{}", "fillAmount": 0.75}}}}]}})",
                    i, i, i % 7);
  }
  return R"({"name": "Root", "children": [)" + children + "]}";
}

void BM_ContentParse(benchmark::State& state) {
  const std::string text = TemplateText(static_cast<int>(state.range(0)));
  for (auto _ : state) benchmark::DoNotOptimize(engine::content::ParseJsonText("bench.template.json", text));
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(text.size()));
}
BENCHMARK(BM_ContentParse)->Arg(10)->Arg(1000)->Unit(benchmark::kMicrosecond);

// The floor: nlohmann's own DOM parse of the same text, without the content checks.
void BM_NlohmannParseFloor(benchmark::State& state) {
  const std::string text = TemplateText(static_cast<int>(state.range(0)));
  for (auto _ : state) benchmark::DoNotOptimize(nlohmann::json::parse(text, nullptr, true, true));
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(text.size()));
}
BENCHMARK(BM_NlohmannParseFloor)->Arg(10)->Arg(1000)->Unit(benchmark::kMicrosecond);

}  // namespace
