# Wraps CMake: `make` builds the game, `make play` starts it, `make test` runs every test.
BUILD      := build
TEST_BUILD := build-test
JOBS       := $(shell nproc 2>/dev/null || echo 2)

# The builds make runs through CMake do not announce each directory they enter.
MAKEFLAGS += --no-print-directory

# The test build checks memory and undefined behaviour and stops at any warning; the game's own
# build leaves warnings as warnings, so that a newer compiler's new ones do not stop it.
CHECKED := -DCMAKE_BUILD_TYPE=Debug -DMORV_SANITIZE=ON -DCMAKE_COMPILE_WARNING_AS_ERROR=ON

.PHONY: all play test bench format clean

all:
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DMORV_TESTS=OFF >/dev/null
	cmake --build $(BUILD) -j $(JOBS)

play: all
	cd $(BUILD) && ./morv

test:
	cmake -S . -B $(TEST_BUILD) $(CHECKED) >/dev/null
	cmake --build $(TEST_BUILD) -j $(JOBS)
	cd $(TEST_BUILD) && ctest --output-on-failure -j $(JOBS)

bench: all
	bench/run $(BUILD)

format:
	clang-format -i $$(git ls-files '*.cpp' '*.h')

clean:
	rm -rf $(BUILD) $(TEST_BUILD)
