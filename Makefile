# Tessarin: `make run` builds the program and starts it beside the example
# data; `make test` builds and runs every test, also under AddressSanitizer
# and UndefinedBehaviorSanitizer; `make bench` times the plain and the fast
# computation side by side (optimised build in build-bench; BENCH_FILTER=text
# runs only the cases whose name holds the text; BENCH_PLAIN_BUDGET=seconds
# skips plain runs estimated to take longer, default 1200).
JOBS ?= 2

.PHONY: all deps build run test test-plain test-asan bench clean

all: build

deps:
	@bash scripts/ensure-deps.sh

build: deps
	cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo
	cmake --build build -j$(JOBS)

run: build
	cd examples && ../build/tessarin

test: test-plain test-asan

test-plain: build
	ctest --test-dir build --output-on-failure -j$(JOBS)

test-asan: deps
	cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=Debug -DTESSARIN_SANITIZE=ON
	cmake --build build-asan -j$(JOBS)
	ctest --test-dir build-asan --output-on-failure -j$(JOBS)

bench: deps
	cmake -S . -B build-bench -DCMAKE_BUILD_TYPE=Release -DTESSARIN_TESTS=OFF
	cmake --build build-bench -j$(JOBS) --target tessarin_bench
	build-bench/bench/tessarin_bench "$(BENCH_FILTER)" $(BENCH_PLAIN_BUDGET)

clean:
	rm -rf build build-asan build-bench
