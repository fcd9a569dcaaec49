# Wraps CMake: `make` builds the game, `make play` starts it, `make test` runs every test built
# with GCC, `make test-clang` runs them built with clang, `make lint` runs clang-tidy, `make
# install` installs (PREFIX, default /usr/local; DESTDIR), `make package` builds a Debian package,
# `make fuzz` runs the fuzz targets, `make format` formats the sources and `make format-check`
# checks them. `make test-tsan` runs the party's tests, whole games with WebSocket phones, under
# ThreadSanitizer.
# Each first installs the Debian packages it needs that are missing (scripts/install-packages).
BUILD       := build
TEST_BUILD  := build-test
CLANG_BUILD := build-clang
TSAN_BUILD  := build-tsan
PACKAGE_BUILD := build-package
FUZZ_BUILD  := build-fuzz
BENCH_BUILD := build-bench
FUZZ_SECONDS ?= 60
PREFIX      := /usr/local
PACKAGES    := scripts/install-packages
JOBS        := $(shell nproc 2>/dev/null || echo 2)
GCC         := g++
CLANG       := clang++-16
CLANG_TIDY  := clang-tidy-16
CLANG_FORMAT := clang-format-16

# Recipes run in bash, where a pipe fails when any of its commands fails.
SHELL       := bash
.SHELLFLAGS := -o pipefail -c

# The builds make runs through CMake do not announce each directory they enter.
MAKEFLAGS += --no-print-directory

# The test builds check memory and undefined behaviour and stop at any warning; the game's own
# build leaves warnings as warnings, so that a newer compiler's new ones do not stop it.
CHECKED := -DCMAKE_BUILD_TYPE=Debug -DMORV_SANITIZE=ON -DCMAKE_COMPILE_WARNING_AS_ERROR=ON

# configure(DIR, COMPILER) prepares a test build in DIR; checked_test(DIR) builds it and runs its
# tests.
configure = cmake -S . -B $(1) $(CHECKED) -DCMAKE_CXX_COMPILER=$(2) >/dev/null
checked_test = cmake --build $(1) -j $(JOBS) && cd $(1) && ctest --output-on-failure -j $(JOBS)

.PHONY: all play test test-clang test-tsan lint install package fuzz bench format format-check clean

all:
	$(PACKAGES) play
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DMORV_TESTS=OFF \
	  -DCMAKE_INSTALL_PREFIX=$(PREFIX) >/dev/null
	cmake --build $(BUILD) -j $(JOBS)

play: all
	cd $(BUILD) && ./morv

# Editors find the test build's compile commands at the top of the tree.
test:
	$(PACKAGES) test
	$(call configure,$(TEST_BUILD),$(GCC))
	ln -sfn $(TEST_BUILD)/compile_commands.json compile_commands.json
	$(call checked_test,$(TEST_BUILD))
	$(MAKE) fuzz FUZZ_SECONDS=3

test-clang:
	$(PACKAGES) test lint
	$(call configure,$(CLANG_BUILD),$(CLANG))
	$(call checked_test,$(CLANG_BUILD))

# The network thread beside the game: every test of the party's programs, race-checked.
test-tsan:
	$(PACKAGES) test lint
	cmake -S . -B $(TSAN_BUILD) -DCMAKE_BUILD_TYPE=Debug -DMORV_SANITIZE_THREAD=ON \
	  -DCMAKE_COMPILE_WARNING_AS_ERROR=ON -DCMAKE_CXX_COMPILER=$(CLANG) >/dev/null
	cmake --build $(TSAN_BUILD) -j $(JOBS) --target party_tests party_net_tests
	cd $(TSAN_BUILD) && TSAN_OPTIONS=halt_on_error=1 \
	  ctest -L '^party(_net)?_tests$$' --output-on-failure -j $(JOBS)

# clang-tidy goes over every source file in the clang build's compile commands, one file a
# process; any finding fails. Its count of warnings generated, mostly in system headers and not
# shown, is left out.
lint:
	$(PACKAGES) test lint
	$(call configure,$(CLANG_BUILD),$(CLANG))
	sed -n 's/^  "file": "\(.*\)",\{0,1\}$$/\1/p' $(CLANG_BUILD)/compile_commands.json \
	  | xargs -d '\n' -P $(JOBS) -n 1 $(CLANG_TIDY) -p $(CLANG_BUILD) --quiet --warnings-as-errors='*' \
	  2>&1 | sed '/^[0-9]* warnings\? generated\.$$/d'

install: all
	DESTDIR=$(DESTDIR) cmake --install $(BUILD)

# Removes the files that the last `make install` put in place, as CMake listed them (without
# DESTDIR, which goes before each again), and the folders of MORV's own that they leave empty.
.PHONY: uninstall
uninstall:
	sed 's|^|$(DESTDIR)|' $(BUILD)/install_manifest.txt | xargs -r -d '\n' rm -f --
	sed -n 's|^\(.*/morv\)/[^/]*$$|$(DESTDIR)\1|p' $(BUILD)/install_manifest.txt | sort -u \
	  | while read -r folder; do [ ! -d "$$folder" ] || rmdir --ignore-fail-on-non-empty "$$folder"; done

# The package installs under /usr, built apart from the game's own build with the hardening
# flags that Debian builds its packages with.
package: export DEB_BUILD_MAINT_OPTIONS = hardening=+all
package:
	$(PACKAGES) package
	cmake -S . -B $(PACKAGE_BUILD) -DCMAKE_BUILD_TYPE=Release -DMORV_TESTS=OFF \
	  -DCMAKE_INSTALL_PREFIX=/usr \
	  -DCMAKE_CXX_FLAGS="$$(dpkg-buildflags --get CPPFLAGS) $$(dpkg-buildflags --get CXXFLAGS)" \
	  -DCMAKE_EXE_LINKER_FLAGS="$$(dpkg-buildflags --get LDFLAGS)" >/dev/null
	cmake --build $(PACKAGE_BUILD) -j $(JOBS)
	cd $(PACKAGE_BUILD) && cpack -G DEB >/dev/null 2>&1
	@ls $(PACKAGE_BUILD)/morv_*.deb

# Builds the libFuzzer targets with clang and runs each for FUZZ_SECONDS.
fuzz:
	$(PACKAGES) fuzz
	cmake -S . -B $(FUZZ_BUILD) -DCMAKE_CXX_COMPILER=$(CLANG) -DCMAKE_BUILD_TYPE=RelWithDebInfo \
	  -DCMAKE_COMPILE_WARNING_AS_ERROR=ON -DMORV_TESTS=OFF -DMORV_FUZZ=ON >/dev/null
	cmake --build $(FUZZ_BUILD) -j $(JOBS)
	fuzz/run $(FUZZ_BUILD) $(FUZZ_SECONDS)

# The bound calculator and the screen reader of bench/run, built apart from the game with no tests.
bench: all
	$(PACKAGES) bench
	cmake -S . -B $(BENCH_BUILD) -DCMAKE_BUILD_TYPE=Release -DMORV_TESTS=OFF -DMORV_BENCH=ON \
	  >/dev/null
	cmake --build $(BENCH_BUILD) -j $(JOBS) --target bench_bound bench_screen
	bench/run $(BUILD) $(BENCH_BUILD)
	bench/party $(BUILD)

# clang-format of the same major version as clang-tidy, so that both read .clang-format alike;
# format-check fails on any file it would change.
format:
	$(PACKAGES) lint
	$(CLANG_FORMAT) -i $$(git ls-files '*.cpp' '*.h')

format-check:
	$(PACKAGES) lint
	$(CLANG_FORMAT) --dry-run --Werror $$(git ls-files '*.cpp' '*.h')

clean:
	rm -rf $(BUILD) $(TEST_BUILD) $(CLANG_BUILD) $(TSAN_BUILD) $(PACKAGE_BUILD) $(FUZZ_BUILD) \
	  $(BENCH_BUILD) \
	  compile_commands.json
