# The two commands of the README. Both install what is missing first.
BUILD      := build
ASAN_BUILD := build-asan
JOBS       ?= $(shell nproc)

.PHONY: run test deps build build-asan clean

run: build
	cd $(BUILD) && ./gamdok

test: build build-asan
	ctest --test-dir $(ASAN_BUILD) --output-on-failure -j $(JOBS)
	ctest --test-dir $(BUILD) --output-on-failure -j $(JOBS)

deps:
	./scripts/install-deps

# Also builds gamdok-test-window, the program with a debugging port that the
# window test drives; `make run` starts the plain gamdok.
build: deps
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DGAMDOK_TEST_BUILD=ON
	cmake --build $(BUILD) -j $(JOBS)

# The tests again, built with the address and undefined-behaviour sanitizers.
# The desktop window and the benchmarks are left out of this build.
build-asan: deps
	cmake -S . -B $(ASAN_BUILD) -DCMAKE_BUILD_TYPE=Debug -DGAMDOK_SANITIZE=ON \
	  -DGAMDOK_DESKTOP=OFF -DGAMDOK_BENCH=OFF
	cmake --build $(ASAN_BUILD) -j $(JOBS)

clean:
	rm -rf $(BUILD) $(ASAN_BUILD)
