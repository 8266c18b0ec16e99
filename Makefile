# The two commands a newcomer needs: `make run` and `make test`.
BUILD      ?= build
JOBS       ?= $(shell nproc)
GENERATOR  := -G Ninja
DEPS_STAMP := $(BUILD)/.deps-installed
# Arguments for the benchmark program, e.g. make bench BENCH_ARGS=--benchmark_filter=Dispatch
BENCH_ARGS ?=
# Fuzzing: seconds per harness for `make fuzz`, and the harnesses (fuzz/<name>_fuzzer.cpp).
FUZZ_SECONDS ?= 60
FUZZERS      := template scene record manifest text_table rich_text prefs_file prefs_ops
FUZZ_ENV     := ASAN_OPTIONS=abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1

.PHONY: all deps configure-release release debug asan run test test-debug test-asan bench clean fuzz-build fuzz test-fuzz

all: release

$(DEPS_STAMP): scripts/install-deps.sh
	@bash scripts/install-deps.sh
	@mkdir -p $(BUILD) && touch $@

deps: $(DEPS_STAMP)

configure-release: deps
	@cmake -S . -B $(BUILD)/release $(GENERATOR) -DCMAKE_BUILD_TYPE=Release >/dev/null

release: configure-release
	@cmake --build $(BUILD)/release -j $(JOBS)

debug: deps
	@cmake -S . -B $(BUILD)/debug $(GENERATOR) -DCMAKE_BUILD_TYPE=Debug -DKORVADINE_BENCH=OFF >/dev/null
	@cmake --build $(BUILD)/debug -j $(JOBS)

asan: deps
	@cmake -S . -B $(BUILD)/asan $(GENERATOR) -DCMAKE_BUILD_TYPE=Debug -DKORVADINE_SANITIZE=ON >/dev/null
	@cmake --build $(BUILD)/asan -j $(JOBS)

# Builds only the program, then plays the main job.
run: configure-release
	@cmake --build $(BUILD)/release -j $(JOBS) --target korvadine
	@$(BUILD)/release/app/korvadine run

test-debug: debug
	@cd $(BUILD)/debug && ctest --output-on-failure -j $(JOBS)

test-asan: asan
	@cd $(BUILD)/asan && ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
		ctest --output-on-failure -j $(JOBS)

# libFuzzer harnesses (clang, ASan + UBSan). `make fuzz` grows the corpus in $(BUILD)/fuzz/fuzz/corpus/,
# which starts as the seeds; the regression inputs under fuzz/regressions/ are among them. A
# finding is written as $(BUILD)/fuzz/<harness>-crash-... and stops the run.
fuzz-build: deps
	@cmake -S . -B $(BUILD)/fuzz $(GENERATOR) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O2 -g" \
		-DCMAKE_CXX_COMPILER=clang++-14 -DKORVADINE_FUZZ=ON -DKORVADINE_TESTS=OFF -DKORVADINE_BENCH=OFF >/dev/null
	@cmake --build $(BUILD)/fuzz -j $(JOBS) --target korvadine_fuzzers

fuzz: fuzz-build
	@for f in $(FUZZERS); do echo "fuzz_$$f: $(FUZZ_SECONDS) s"; \
		$(FUZZ_ENV) $(BUILD)/fuzz/fuzz/fuzz_$$f -max_total_time=$(FUZZ_SECONDS) -timeout=10 -print_final_stats=1 \
			-artifact_prefix=$(BUILD)/fuzz/$$f- $(BUILD)/fuzz/fuzz/corpus/$$f >$(BUILD)/fuzz/$$f.log 2>&1; rc=$$?; \
		grep -E '^stat::(number_of_executed_units|average_exec_per_sec)' $(BUILD)/fuzz/$$f.log; \
		test $$rc -eq 0 || { tail -n 40 $(BUILD)/fuzz/$$f.log; exit 1; }; done

# A few seconds per harness over the seeds alone (what it finds goes to a scratch folder), so a
# regression shows in `make test` and the time does not grow with the corpus.
test-fuzz: fuzz-build
	@for f in $(FUZZERS); do rm -rf $(BUILD)/fuzz/test-corpus/$$f && mkdir -p $(BUILD)/fuzz/test-corpus/$$f && \
		$(FUZZ_ENV) $(BUILD)/fuzz/fuzz/fuzz_$$f -max_total_time=3 -timeout=10 -print_final_stats=1 \
			-artifact_prefix=$(BUILD)/fuzz/$$f- $(BUILD)/fuzz/test-corpus/$$f $(BUILD)/fuzz/fuzz/seeds/$$f \
			>$(BUILD)/fuzz/$$f.log 2>&1 \
			|| { echo "fuzz_$$f failed:"; tail -n 40 $(BUILD)/fuzz/$$f.log; exit 1; }; \
		echo "fuzz_$$f: ok, $$(sed -n 's/^stat::number_of_executed_units: *//p' $(BUILD)/fuzz/$$f.log) runs"; done

test: test-debug test-asan test-fuzz

bench: configure-release
	@cmake --build $(BUILD)/release -j $(JOBS) --target korvadine_bench
	@$(BUILD)/release/bench/korvadine_bench $(BENCH_ARGS)

clean:
	rm -rf $(BUILD)
