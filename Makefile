# make run | make test | make bench | make soak  — each installs what is missing, configures and builds first.
# SAN=1 builds with AddressSanitizer and UBSan in build-san/.
# make web builds the browser version into build-web/; make test-web plays it in headless
# Chromium.
# make fuzz runs the save and content fuzzers longer (FUZZ_SECONDS each); make monkey runs the
# full 100,000-gesture monkey test.
JOBS  ?= $(shell nproc 2>/dev/null || echo 2)
ifeq ($(SAN),1)
BUILD ?= build-san
CMAKE_FLAGS += -DSANDFORGE_SAN=ON -DSANDFORGE_BENCH=OFF
else
BUILD ?= build
endif

FUZZ_SECONDS ?= 600
# Each fuzzer's bounded run inside make test.
TEST_FUZZ_SECONDS ?= 20

.PHONY: all deps configure build run test bench soak fuzz monkey clean web test-web

all: build

deps:
	@bash scripts/install-deps.sh

configure: deps
	@cmake -S . -B $(BUILD) $(CMAKE_FLAGS) >/dev/null

build: configure
	@cmake --build $(BUILD) -j $(JOBS)

# The game alone: a player need not wait for the tests.
run: configure
	@cmake --build $(BUILD) -j $(JOBS) --target sandforge
	@./$(BUILD)/app/sandforge $(ARGS)

# Only what the tests run: the benchmarks are left to `make bench`.
test: configure
	@cmake --build $(BUILD) -j $(JOBS) --target engine_tests game_tests e2e_tests nav_grid_tests
	@cd $(BUILD) && ctest --output-on-failure -j $(JOBS) --timeout 300
ifneq ($(SAN),1)
	@bash scripts/fuzz.sh $(TEST_FUZZ_SECONDS) $(JOBS)
endif

web:
	@bash scripts/web.sh $(JOBS)

test-web: web
	@bash scripts/test-web.sh

fuzz: deps
	@bash scripts/fuzz.sh $(FUZZ_SECONDS) $(JOBS)

monkey: configure
	@cmake --build $(BUILD) -j $(JOBS) --target game_tests
	@SANDFORGE_MONKEY_GESTURES=100000 ./$(BUILD)/tests/game_tests --gtest_filter='Monkey.*'

bench: build
	@./bench/run.sh $(BUILD)

# Too long for CI: the crash harness with 10,000 kills and ten hours of game time of the
# built-in player, whose memory growth goes into bench-results.json.
soak: configure
	@cmake --build $(BUILD) -j $(JOBS) --target sandforge e2e_tests
	@./bench/soak.sh $(BUILD)

clean:
	rm -rf build build-san build-fuzz build-web
