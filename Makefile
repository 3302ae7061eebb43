# Entry points for a fresh Debian machine: `make run` and `make check`.
# SPDX-FileCopyrightText: 2026 The kondiciogram developers
# SPDX-License-Identifier: GPL-3.0-or-later
BUILD ?= build
BUILD_TYPE ?= RelWithDebInfo
JOBS ?= $(shell nproc)
FUZZ_SECONDS ?= 600
MONKEY_ACTIONS ?= 1000000
# ON makes every compiler warning in the project's own code an error; CI builds so.
WERROR ?= OFF

.PHONY: windows check-windows bench-windows deps deps-check configure configure-check build build-check run install check configure-sanitize check-sanitize monkey fuzz fuzz-smoke package check-package bench format clean

# The packages by purpose (scripts/packages/): running needs only the run list, the tests the check list too.
deps:
	@scripts/install-deps.sh run

deps-check:
	@scripts/install-deps.sh run check

# A new build folder builds the program only, so that it needs none of the tests' tools; make check turns the
# tests on, and they stay on there, so that going back and forth between run and check rebuilds nothing.
CONFIGURE = cmake -S . -B $(BUILD) -G Ninja -DCMAKE_BUILD_TYPE=$(BUILD_TYPE) -DKONDICIOGRAM_WERROR=$(WERROR)
configure: deps
	@$(CONFIGURE) $(if $(wildcard $(BUILD)/CMakeCache.txt),,-DBUILD_TESTING=OFF) >/dev/null

configure-check: deps-check
	@$(CONFIGURE) -DBUILD_TESTING=ON >/dev/null

build: configure
	@cmake --build $(BUILD) -j $(JOBS)

build-check: configure-check
	@cmake --build $(BUILD) -j $(JOBS)

run: build
	@$(BUILD)/bin/kondiciogram

# Installs the build that make run or make build left, into PREFIX under DESTDIR. It builds nothing, so that
# with sudo only this step runs as root; the one file the install writes into the build folder, its list of
# installed files, is handed back to the folder's owner.
PREFIX ?= /usr/local
install:
	@test -x $(BUILD)/bin/kondiciogram || { echo "make install: no program in $(BUILD): make build first" >&2; exit 1; }
	@DESTDIR="$(DESTDIR)" cmake --install $(BUILD) --prefix "$(PREFIX)" --component Application
	@if [ "$$(id -u)" -eq 0 ]; then chown --reference=$(BUILD) $(BUILD)/install_manifest_Application.txt; fi

# After the tests, none of the build's programs may still run: a test stops what it starts.
check: build-check
	@status=0; ctest --test-dir $(BUILD) --output-on-failure -j $(JOBS) || status=$$?; \
	  /usr/bin/python3 -B scripts/leftover-processes.py $(BUILD) || status=1; exit $$status
	@$(MAKE) --no-print-directory fuzz-smoke

# Every benchmark against its floor, one table (Markdown, for docs/performance.md).
bench: build-check
	@/usr/bin/python3 -B scripts/bench.py $(BUILD)

# The Debian package (CPack), then installed into a fresh Debian root where its window must open (root only).
package: build-check
	@cmake --build $(BUILD) --target package

check-package: package
	@scripts/check-package.sh $(BUILD)

# The whole suite again, built with AddressSanitizer and UndefinedBehaviorSanitizer; any report ends its test
# as failed. The options reach every test and, through the end-to-end script, the program itself.
SANITIZE_ASAN_OPTIONS ?= detect_leaks=1:abort_on_error=1:detect_stack_use_after_return=1:check_initialization_order=1:strict_init_order=1
SANITIZE_UBSAN_OPTIONS ?= print_stacktrace=1:halt_on_error=1
SANITIZE_LSAN_OPTIONS ?= suppressions=$(CURDIR)/scripts/lsan.supp:print_suppressions=0
configure-sanitize: deps-check
	@cmake -S . -B $(BUILD)-sanitize -G Ninja -DCMAKE_BUILD_TYPE=Debug -DKONDICIOGRAM_SANITIZE=ON \
	  -DKONDICIOGRAM_WERROR=$(WERROR) >/dev/null

check-sanitize: configure-sanitize
	@cmake --build $(BUILD)-sanitize -j $(JOBS)
	@ASAN_OPTIONS=$(SANITIZE_ASAN_OPTIONS) UBSAN_OPTIONS=$(SANITIZE_UBSAN_OPTIONS) LSAN_OPTIONS=$(SANITIZE_LSAN_OPTIONS) \
	  ctest --test-dir $(BUILD)-sanitize --output-on-failure -j $(JOBS)

# The monkey on the window for longer (MONKEY_ACTIONS random actions, a million by default), built with the
# sanitizers, shared among MONKEY_JOBS processes side by side, each with its own print queue and its own seed
# (MONKEY_SEED and up, printed; MONKEY_ACTIONS=N MONKEY_JOBS=1 MONKEY_SEED=S repeats one).
MONKEY_JOBS ?= $(JOBS)
MONKEY_SEED ?= $(shell date +%s)
monkey: configure-sanitize
	@cmake --build $(BUILD)-sanitize -j $(JOBS) --target monkey_test
	@ASAN_OPTIONS=$(SANITIZE_ASAN_OPTIONS) UBSAN_OPTIONS=$(SANITIZE_UBSAN_OPTIONS) LSAN_OPTIONS=$(SANITIZE_LSAN_OPTIONS) \
	  scripts/monkey.sh $(BUILD)-sanitize $(MONKEY_ACTIONS) $(MONKEY_JOBS) $(MONKEY_SEED)

fuzz: deps-check
	@scripts/fuzz.sh $(BUILD)-fuzz $(FUZZ_SECONDS)

fuzz-smoke: deps-check
	@scripts/fuzz.sh $(BUILD)-fuzz 30

# The tree's one code style (.clang-format), applied to every C++ file; make check fails on a file that differs.
format: deps-check
	@scripts/format.sh

# The Windows program (kondiciogram.exe), its portable ZIP and its installer, cross-built in $(WINDOWS_BUILD)
# with Debian's MinGW against a static Qt and libjpeg-turbo built once from Debian's sources into a cache
# (KONDICIOGRAM_WINDOWS_CACHE, by default ~/.cache/kondiciogram).
WINDOWS_BUILD ?= build-windows
WINDOWS_TEST_BUILD ?= build-win-tests
windows:
	@scripts/install-deps.sh run windows
	@WERROR=$(WERROR) JOBS=$(JOBS) scripts/windows-build.sh $(WINDOWS_BUILD) -DBUILD_TESTING=OFF

# The Windows build under Wine, private in everything (prefix, home, X server, print scheduler), no root needed:
# the cross-built tests of calc/, chart/ and the window through CTest, the window's road against the chart
# that the Linux build draws, the command line and the installer.
check-windows: windows configure-check
	@scripts/install-deps.sh windows
	@cmake --build $(BUILD) -j $(JOBS) --target e2e_chart_check
	@WERROR=$(WERROR) JOBS=$(JOBS) scripts/windows-check.sh $(WINDOWS_BUILD) $(WINDOWS_TEST_BUILD) \
	  $(BUILD)/bin/e2e_chart_check

# Under Wine: the program's start-up and size against a bare static Qt window from the same Qt and flags.
bench-windows: windows
	@cmake --build $(WINDOWS_BUILD) --target kondiciogram_bare_window
	@/usr/bin/python3 -B scripts/windows-check.py $(WINDOWS_BUILD)/wine-bench bench \
	  $(WINDOWS_BUILD)/bin/kondiciogram.exe $(WINDOWS_BUILD)/bin/kondiciogram_bare_window.exe

# The Windows cache outside the clone stays: it takes long to build and later clones reuse it.
clean:
	@rm -rf $(BUILD) $(BUILD)-sanitize $(BUILD)-fuzz $(WINDOWS_BUILD) $(WINDOWS_TEST_BUILD)
