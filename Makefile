# The two commands a newcomer needs: `make run` and `make test`.
BUILD      ?= build
JOBS       ?= $(shell nproc)
GENERATOR  := -G Ninja
DEPS_STAMP := $(BUILD)/.deps-installed
# Arguments for the benchmark program, e.g. make bench BENCH_ARGS=--benchmark_filter=Dispatch
BENCH_ARGS ?=

.PHONY: all deps configure-release release debug asan run test test-debug test-asan bench clean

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

test: test-debug test-asan

bench: configure-release
	@cmake --build $(BUILD)/release -j $(JOBS) --target korvadine_bench
	@$(BUILD)/release/bench/korvadine_bench $(BENCH_ARGS)

clean:
	rm -rf $(BUILD)
