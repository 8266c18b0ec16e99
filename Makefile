# The two commands a newcomer needs: `make run` and `make test`.
BUILD      ?= build
JOBS       ?= $(shell nproc)
GENERATOR  := -G Ninja
DEPS_STAMP := $(BUILD)/.deps-installed

.PHONY: all deps release debug asan run test test-debug test-asan bench clean

all: release

$(DEPS_STAMP): scripts/install-deps.sh
	@bash scripts/install-deps.sh
	@mkdir -p $(BUILD) && touch $@

deps: $(DEPS_STAMP)

release: deps
	@cmake -S . -B $(BUILD)/release $(GENERATOR) -DCMAKE_BUILD_TYPE=Release >/dev/null
	@cmake --build $(BUILD)/release -j $(JOBS)

debug: deps
	@cmake -S . -B $(BUILD)/debug $(GENERATOR) -DCMAKE_BUILD_TYPE=Debug >/dev/null
	@cmake --build $(BUILD)/debug -j $(JOBS)

asan: deps
	@cmake -S . -B $(BUILD)/asan $(GENERATOR) -DCMAKE_BUILD_TYPE=Debug -DKORVADINE_SANITIZE=ON >/dev/null
	@cmake --build $(BUILD)/asan -j $(JOBS)

run: release
	@$(BUILD)/release/app/korvadine run

test-debug: debug
	@cd $(BUILD)/debug && ctest --output-on-failure -j $(JOBS)

test-asan: asan
	@cd $(BUILD)/asan && ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
		ctest --output-on-failure -j $(JOBS)

test: test-debug test-asan

bench: release
	@$(BUILD)/release/bench/korvadine_bench

clean:
	rm -rf $(BUILD)
