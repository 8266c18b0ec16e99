// The benchmark program's entry: as the library's own, except that a filter matching no benchmark
// is an error rather than a silent success.

#include <cstddef>
#include <cstdio>

#include <benchmark/benchmark.h>

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  const std::size_t ran = benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  if (ran == 0) {
    std::fprintf(stderr, "korvadine_bench: no benchmark matches the filter (--benchmark_list_tests lists them)\n");
    return 1;
  }
  return 0;
}
