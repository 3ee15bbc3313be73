# Tessarin: `make run` builds the program alone (no test) and starts it
# beside the example data; `make test` builds and runs every test, also
# under AddressSanitizer and UndefinedBehaviorSanitizer, the tests of work
# spread over threads under ThreadSanitizer, and a short run of each fuzz
# target;
# `make fuzz` runs each fuzz target for FUZZ_SECONDS seconds; `make bench`
# times the plain and the fast computation side by side (optimised build in
# build-bench; BENCH_FILTER=text runs only the cases whose name holds the
# text; BENCH_PLAIN_BUDGET=seconds skips plain runs estimated to take longer,
# default 1200; BENCH_JOBS=n sets the jobs of the parallel column, default
# every core available; BENCH_REPEATS=n runs each fast case n times and
# prints the medians, default 3), then the SNP cases one process each, then
# whole commands on SNP data read from BCF (bench/snp-commands.sh) and on
# microsatellite data (bench/microsat-commands.sh, which also compares two
# builds);
# `make install` installs the program and
# its manual page (PREFIX, default /usr/local), and the R package when R is
# present; `make r-package` builds the R package in r/ and installs it into
# build/R-library; `make test` also checks it (R CMD check, which runs its
# tests) when R is present. The one folder build/ serves the program, the
# tests and the R package: its code is position-independent, as the
# package's shared object needs.
JOBS ?= 2
PREFIX ?= /usr/local
FUZZ_SECONDS ?= 60
FUZZ_SMOKE_SECONDS ?= 20

.PHONY: all deps deps-build deps-install deps-r build run install test test-plain test-asan test-tsan test-r r-package fuzz fuzz-smoke fuzz-build bench clean

all: build

deps:
	@bash scripts/ensure-deps.sh test

deps-build:
	@bash scripts/ensure-deps.sh build

deps-install:
	@bash scripts/ensure-deps.sh install

deps-r:
	@bash scripts/ensure-deps.sh r

# `make run` needs only what building needs and builds the program alone;
# `make test` configures the same folder with the tests and builds them too.
build: deps-build
	cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTESSARIN_TESTS=OFF -DCMAKE_POSITION_INDEPENDENT_CODE=ON
	cmake --build build -j$(JOBS)

run: build
	cd examples && ../build/tessarin

install: deps-install build
	cmake --build build --target manpage
	cmake --install build --prefix $(PREFIX)
	@if command -v R >/dev/null 2>&1; then bash scripts/r-package.sh install $(JOBS); fi

r-package: deps-r
	bash scripts/r-package.sh build $(JOBS)

test: test-plain test-asan test-tsan fuzz-smoke test-r

test-plain: deps
	cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTESSARIN_TESTS=ON -DCMAKE_POSITION_INDEPENDENT_CODE=ON
	cmake --build build -j$(JOBS)
	ctest --test-dir build --output-on-failure -j$(JOBS)

test-asan: deps
	cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=Debug -DTESSARIN_SANITIZE=ON
	cmake --build build-asan -j$(JOBS)
	ASAN_OPTIONS=suppressions=$(CURDIR)/tests/asan.supp LSAN_OPTIONS=suppressions=$(CURDIR)/tests/lsan.supp ctest --test-dir build-asan --output-on-failure -j$(JOBS)

# The R package, when R is present: built over the libraries of build/
# (those test-plain built) and checked; the check runs its tests, which
# compare with the files of build/tessarin.
test-r: deps
	@if command -v R >/dev/null 2>&1; then bash scripts/r-package.sh check $(JOBS); \
	else echo "R is not installed: the R package is not tested"; fi

# Only the tests of work spread over threads, to keep the run short.
test-tsan: deps
	cmake -S . -B build-tsan -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTESSARIN_TSAN=ON
	cmake --build build-tsan -j$(JOBS) --target test_threads
	build-tsan/tests/test_threads --gtest_filter='JobsTest.*:ParallelJobsTest.*:AmovaTest.PermutationsGiveTheSameCountsForAnyJobs:PackedDiversityTest.*:PackedWindowsTest.*:PackedGenotypesTest.WordDistances*'

fuzz-build: deps
	cmake -S . -B build-fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++ -DTESSARIN_FUZZ=ON -DTESSARIN_TESTS=OFF
	cmake --build build-fuzz -j$(JOBS) --target ParserFuzz DialogueFuzz FormatFuzz VcfFuzz PieceFuzz

fuzz: fuzz-build
	bash fuzz/run.sh $(FUZZ_SECONDS) build-fuzz

fuzz-smoke: fuzz-build
	bash fuzz/run.sh $(FUZZ_SMOKE_SECONDS) build-fuzz

bench: deps
	cmake -S . -B build-bench -DCMAKE_BUILD_TYPE=Release -DTESSARIN_TESTS=OFF
	cmake --build build-bench -j$(JOBS) --target tessarin tessarin_bench tessarin_snp_bench
	build-bench/bench/tessarin_bench "$(BENCH_FILTER)" "$(BENCH_PLAIN_BUDGET)" "$(BENCH_JOBS)" "$(BENCH_REPEATS)"
	@echo; echo "| SNP case | Jobs | Load (s) | Analysis (s) | Wall (s) | Processor (s) | Peak MB |"; echo "|---|---:|---:|---:|---:|---:|---:|"
	@build-bench/bench/tessarin_snp_bench | while IFS='	' read -r n name; do \
	  case "$$name" in *"$(BENCH_FILTER)"*) build-bench/bench/tessarin_snp_bench $$n 1;; esac; done
	@echo; bash bench/snp-commands.sh build-bench "$(BENCH_FILTER)"
	@echo; bash bench/microsat-commands.sh build-bench -- "$(BENCH_FILTER)"

clean:
	rm -rf build build-asan build-tsan build-fuzz build-bench
