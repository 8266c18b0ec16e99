# The two commands a newcomer needs: `make run` and `make test`.
BUILD      ?= build
JOBS       ?= $(shell nproc)
GENERATOR  := -G Ninja
DEPS_STAMP := $(BUILD)/.deps-installed
RELEASE    := $(BUILD)/release
CHECK      := $(BUILD)/check
PROGRAM    := $(abspath $(RELEASE))/app/korvadine
# Benchmarks: `make bench BENCH_FILTER=EventTrigger` runs those whose name matches (a regular
# expression, passed quoted); BENCH_ARGS adds other flags of the benchmark program.
BENCH_FILTER ?=
BENCH_ARGS   ?=
# Fuzzing: seconds per harness for `make fuzz`; the harnesses are fuzz/<name>_fuzzer.cpp.
FUZZ_SECONDS ?= 60
FUZZERS      := $(patsubst fuzz/%_fuzzer.cpp,%,$(wildcard fuzz/*_fuzzer.cpp))
SAN_ENV      := ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
FUZZ_ENV     := ASAN_OPTIONS=abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1

.PHONY: all deps configure-release release program run check test test-full debug test-debug \
	bench clean fuzz-build fuzz test-fuzz

all: release

$(DEPS_STAMP): scripts/install-deps.sh
	@bash scripts/install-deps.sh
	@mkdir -p $(BUILD) && touch $@

deps: $(DEPS_STAMP)

# The release tree: the program and the benchmarks, no tests.
configure-release: deps
	@cmake -S . -B $(RELEASE) $(GENERATOR) -DCMAKE_BUILD_TYPE=Release -DKORVADINE_TESTS=OFF >/dev/null

release: configure-release
	@cmake --build $(RELEASE) -j $(JOBS)

program: configure-release
	@echo "building the program ($(RELEASE))"
	@cmake --build $(RELEASE) -j $(JOBS) --target korvadine -- --quiet

# Builds only the program, then plays the main job.
run: program
	@$(RELEASE)/app/korvadine run

# The test tree: every library and test under ASan + UBSan, the fuzz harnesses as replay programs,
# and the release program for the tests that start the command line as a process. The benchmarks
# are built too, so a change that breaks them shows.
check: program
	@cmake --build $(RELEASE) -j $(JOBS) --target korvadine_bench -- --quiet
	@cmake -S . -B $(CHECK) $(GENERATOR) -DCMAKE_BUILD_TYPE=Debug -DKORVADINE_SANITIZE=ON -DKORVADINE_BENCH=OFF \
		-DKORVADINE_WERROR=ON -DKORVADINE_CLI_EXE=$(PROGRAM) >/dev/null
	@echo "building the tests under ASan + UBSan ($(CHECK))"
	@cmake --build $(CHECK) -j $(JOBS) -- --quiet

# Every test once, under the sanitizers: one line per test program, then failures in full.
test: check
	@$(SAN_ENV) bash scripts/run-tests.sh $(CHECK) $(JOBS)
	@echo "build trees: $$(du -sh $(BUILD) | cut -f1) in $(BUILD)/ (make clean removes them)"

# What a developer may want besides: the per-file debug build (it proves each source includes
# what it uses) with its tests, `make test`, and each libFuzzer harness for a few seconds.
test-full: test-debug test test-fuzz

debug: deps
	@cmake -S . -B $(BUILD)/debug $(GENERATOR) -DCMAKE_BUILD_TYPE=Debug -DKORVADINE_BENCH=OFF -DKORVADINE_UNITY=OFF >/dev/null
	@cmake --build $(BUILD)/debug -j $(JOBS)

test-debug: debug
	@bash scripts/run-tests.sh $(BUILD)/debug $(JOBS)

# libFuzzer harnesses (clang, ASan + UBSan). `make fuzz` grows the corpus in $(BUILD)/fuzz/fuzz/corpus/,
# which starts as the seeds (with fuzz/corpus/ and the regression inputs under fuzz/regressions/). A
# finding is written as $(BUILD)/fuzz/<harness>-crash-... and stops the run; so is an allocation past
# 1 GiB, which no content file needs.
fuzz-build: deps
	@cmake -S . -B $(BUILD)/fuzz $(GENERATOR) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O2 -g" \
		-DCMAKE_CXX_COMPILER=clang++-14 -DKORVADINE_FUZZ=ON -DKORVADINE_TESTS=OFF -DKORVADINE_BENCH=OFF >/dev/null
	@cmake --build $(BUILD)/fuzz -j $(JOBS) --target korvadine_fuzzers

fuzz: fuzz-build
	@for f in $(FUZZERS); do echo "fuzz_$$f: $(FUZZ_SECONDS) s"; \
		$(FUZZ_ENV) $(BUILD)/fuzz/fuzz/fuzz_$$f -max_total_time=$(FUZZ_SECONDS) -timeout=10 -malloc_limit_mb=1024 -print_final_stats=1 \
			-artifact_prefix=$(BUILD)/fuzz/$$f- $(BUILD)/fuzz/fuzz/corpus/$$f >$(BUILD)/fuzz/$$f.log 2>&1; rc=$$?; \
		grep -E '^stat::(number_of_executed_units|average_exec_per_sec)' $(BUILD)/fuzz/$$f.log; \
		test $$rc -eq 0 || { tail -n 40 $(BUILD)/fuzz/$$f.log; exit 1; }; done

# A few seconds per harness over the seeds alone (what it finds goes to a scratch folder).
test-fuzz: fuzz-build
	@for f in $(FUZZERS); do rm -rf $(BUILD)/fuzz/test-corpus/$$f && mkdir -p $(BUILD)/fuzz/test-corpus/$$f && \
		$(FUZZ_ENV) $(BUILD)/fuzz/fuzz/fuzz_$$f -max_total_time=3 -timeout=10 -malloc_limit_mb=1024 -print_final_stats=1 \
			-artifact_prefix=$(BUILD)/fuzz/$$f- $(BUILD)/fuzz/test-corpus/$$f $(BUILD)/fuzz/fuzz/seeds/$$f \
			>$(BUILD)/fuzz/$$f.log 2>&1 \
			|| { echo "fuzz_$$f failed:"; tail -n 40 $(BUILD)/fuzz/$$f.log; exit 1; }; \
		echo "fuzz_$$f: ok, $$(sed -n 's/^stat::number_of_executed_units: *//p' $(BUILD)/fuzz/$$f.log) runs"; done

bench: configure-release
	@cmake --build $(RELEASE) -j $(JOBS) --target korvadine_bench
	@$(RELEASE)/bench/korvadine_bench $(if $(BENCH_FILTER),'--benchmark_filter=$(subst ','\'',$(BENCH_FILTER))') $(BENCH_ARGS)

clean:
	rm -rf $(BUILD)
