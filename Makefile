# Two entry points for a fresh Debian machine:
#   make run ARGS="--version"   installs what is missing, builds and runs velnor
#   make test                   installs what is missing, builds with sanitizers and
#                               warnings as errors, runs every test and the source checks
# and `make bench` for the benchmarks.

JOBS ?= $(shell nproc)
RELEASE_DIR := build/release
TEST_DIR := build/test
BENCH_DIR := build/bench

.PHONY: deps run build test bench clean

deps:
	@bash scripts/install-deps

build: deps
	cmake -S . -B $(RELEASE_DIR) -G Ninja -DCMAKE_BUILD_TYPE=Release -DVN_TESTS=OFF
	cmake --build $(RELEASE_DIR) --target velnor -j $(JOBS)

run: build
	./$(RELEASE_DIR)/desktop/velnor $(ARGS)

# The test tree keeps line tables only (-g1): enough for the sanitizers'
# reports and a backtrace, at a fraction of the size of full debug information.
# It compiles the files of each library and test program in batches (VN_UNITY).
test: deps
	cmake -S . -B $(TEST_DIR) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
	  -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 -g1" -DVN_SANITIZE=ON -DVN_TESTS=ON -DVN_WERROR=ON \
	  -DVN_UNITY=ON
	cmake --build $(TEST_DIR) -j $(JOBS)
	ctest --test-dir $(TEST_DIR) --output-on-failure -j $(JOBS)

bench: deps
	cmake -S . -B $(BENCH_DIR) -G Ninja -DCMAKE_BUILD_TYPE=Release -DVN_TESTS=OFF -DVN_BENCH=ON
	cmake --build $(BENCH_DIR) --target bench_all -j $(JOBS)
	@for b in $(BENCH_DIR)/bench/*_bench; do echo "== $$b"; $$b; done

clean:
	rm -rf build
