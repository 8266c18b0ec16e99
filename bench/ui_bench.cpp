// Rich text parsing on hostile and on ordinary input: a label fed a chat line or a downloaded
// message must parse in time linear in its length.
#include <benchmark/benchmark.h>

#include <cstddef>
#include <string>

#include "engine/ui/text.h"

namespace {

void Parse(benchmark::State& state, const std::string& source) {
  for (auto _ : state) {
    auto runs = engine::ui::ParseRichText(source);
    benchmark::DoNotOptimize(runs.data());
  }
  state.SetBytesProcessed(static_cast<long long>(state.iterations()) * static_cast<long long>(source.size()));
}

// Every '<' starts a would-be tag that never closes.
void BM_RichTextOpenBrackets(benchmark::State& state) {
  Parse(state, std::string(static_cast<std::size_t>(state.range(0)), '<'));
}
BENCHMARK(BM_RichTextOpenBrackets)->Arg(64 << 10)->Arg(1 << 20)->Unit(benchmark::kMillisecond);

// The same with one '>' at the very end, so every '<' could be the start of one long tag.
void BM_RichTextOpenBracketsClosedAtEnd(benchmark::State& state) {
  std::string source(static_cast<std::size_t>(state.range(0)) - 1, '<');
  Parse(state, source + '>');
}
BENCHMARK(BM_RichTextOpenBracketsClosedAtEnd)->Arg(64 << 10)->Arg(1 << 20)->Unit(benchmark::kMillisecond);

// Tags nested as deep as the input allows, each level with a character of its own.
void BM_RichTextDeepNesting(benchmark::State& state) {
  std::string source;
  const std::string open = "<size=12>a";
  const auto levels = static_cast<std::size_t>(state.range(0)) / (open.size() + 7);
  for (std::size_t i = 0; i < levels; ++i) source += open;
  for (std::size_t i = 0; i < levels; ++i) source += "</size>";
  Parse(state, source);
}
BENCHMARK(BM_RichTextDeepNesting)->Arg(64 << 10)->Arg(1 << 20)->Unit(benchmark::kMillisecond);

// What the game writes: short coloured and sized stretches between plain words.
void BM_RichTextTypical(benchmark::State& state) {
  std::string source;
  const std::string line = "Reward <color=#FFD700>250</color> coins, <size=20>x2</size> today <color=FF0000>!</color> ";
  while (source.size() + line.size() <= static_cast<std::size_t>(state.range(0))) source += line;
  Parse(state, source);
}
BENCHMARK(BM_RichTextTypical)->Arg(64 << 10)->Arg(1 << 20)->Unit(benchmark::kMillisecond);

}  // namespace
