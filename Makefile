# Tessarin: `make run` builds the program and starts it beside the example
# data; `make test` builds and runs every test, also under AddressSanitizer
# and UndefinedBehaviorSanitizer.
JOBS ?= 2

.PHONY: all deps build run test test-plain test-asan clean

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

clean:
	rm -rf build build-asan
