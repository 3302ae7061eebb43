# Entry points for a fresh Debian machine: `make run` and `make check`. Each target installs the Debian packages
# it needs, then calls the CMake presets of its build variant (CMakePresets.json), whose folders it names here.
# SPDX-FileCopyrightText: 2026 The kondiciogram developers
# SPDX-License-Identifier: GPL-3.0-or-later
BUILD := build
JOBS ?= $(shell nproc)
FUZZ_SECONDS ?= 600
MONKEY_ACTIONS ?= 1000000
# ON makes every compiler warning in the project's own code an error; CI builds so.
WERROR ?= OFF
WARNINGS = -DKONDICIOGRAM_WERROR=$(WERROR)
# The time the builds store (the package's members, the programs' headers, the archives' entries, Qt's resources):
# SOURCE_DATE_EPOCH where it is set, else the last commit's, so that the same commit gives the same bytes. It is
# in the environment of every build and packaging tool, as the Windows linker reads it from there. Ninja relinks
# nothing when only the environment changes: the same bytes come from a fresh clone or after make clean.
export SOURCE_DATE_EPOCH := $(shell scripts/source-date.sh)
# The scripts that drive a desktop outside CTest reach the road driver as the tests do.
export PYTHONPATH := $(CURDIR)/testing$(if $(PYTHONPATH),:$(PYTHONPATH))
PYTHON = /usr/bin/python3 -B

.PHONY: package-only check-reproducible windows check-windows bench-windows web run-web check-web bench-web deps deps-check configure configure-check build build-check run install check configure-sanitize check-sanitize monkey fuzz fuzz-smoke package check-package bench format clean

# The packages by purpose (scripts/packages/): running needs only the run list, the tests the check list too.
deps:
	@scripts/install-deps.sh run

deps-check:
	@scripts/install-deps.sh run check

# A new build folder builds the program only, so that it needs none of the tests' tools; make check turns the
# tests on, and they stay on there, so that going back and forth between run and check rebuilds nothing: the
# program's preset leaves them as they are and builds only the program and what is installed with it.
configure: deps
	@cmake --preset program $(WARNINGS) >/dev/null

configure-check: deps-check
	@cmake --preset tests $(WARNINGS) >/dev/null

build: configure
	@scripts/date-fresh.sh $(BUILD)
	@cmake --build --preset program -j $(JOBS)

build-check: configure-check
	@scripts/date-fresh.sh $(BUILD)
	@cmake --build --preset tests -j $(JOBS)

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

# Every test, the check that none of the build's programs still runs after them among them (CTest's
# leftover_processes); then the fuzzers' 30 s, whose clang build is a preset of its own (scripts/fuzz.sh).
check: build-check
	@ctest --preset tests -j $(JOBS)
	@$(MAKE) --no-print-directory fuzz-smoke

# Every benchmark against its floor, one table (Markdown, for docs/performance.md).
bench: build-check
	@$(PYTHON) bench/bench.py $(BUILD)

# The Debian package (CPack), and SHA256SUMS beside it; then installed into a fresh Debian root where its window
# must open (root only). Packaged under umask 022 whatever the caller's, which the package's folders and files would
# otherwise carry. package-only makes the same package from a build without the tests.
PACKAGE = umask 022 && cmake --build $(BUILD) --target package && cd $(BUILD) && sha256sum kondiciogram_*.deb >SHA256SUMS
package: build-check
	@$(PACKAGE)

package-only: build
	@$(PACKAGE)

check-package: package
	@scripts/check-package.sh $(BUILD)

# The whole suite again, built with AddressSanitizer and UndefinedBehaviorSanitizer; any report ends its test
# as failed. The sanitize test preset holds their options, which reach every test and, through the end-to-end
# script, the program itself: `ctest --preset sanitize -R NAME` runs one test as this does.
configure-sanitize: deps-check
	@cmake --preset sanitize $(WARNINGS) >/dev/null

check-sanitize: configure-sanitize
	@cmake --build --preset sanitize -j $(JOBS)
	@ctest --preset sanitize -j $(JOBS)

# The monkey on the window for longer (MONKEY_ACTIONS random actions, a million by default), built with the
# sanitizers, shared among MONKEY_JOBS processes side by side, each with its own print queue and its own seed
# (MONKEY_SEED and up, printed; MONKEY_ACTIONS=N MONKEY_JOBS=1 MONKEY_SEED=S repeats one).
MONKEY_JOBS ?= $(JOBS)
MONKEY_SEED ?= $(shell date +%s)
monkey: configure-sanitize
	@cmake --build --preset sanitize -j $(JOBS) --target monkey_test
	@testing/monkey.sh $(BUILD)-sanitize $(MONKEY_ACTIONS) $(MONKEY_JOBS) $(MONKEY_SEED)

fuzz: deps-check
	@scripts/fuzz.sh $(FUZZ_SECONDS)

fuzz-smoke: deps-check
	@scripts/fuzz.sh 30

# The tree's one code style (.clang-format), applied to every C++ file; make check fails on a file that differs.
format: deps-check
	@scripts/format.sh

# The Windows program (kondiciogram.exe), its portable ZIP and its installer, cross-built in $(WINDOWS_BUILD)
# with Debian's MinGW against a static Qt and libjpeg-turbo built once from Debian's sources into a cache
# (KONDICIOGRAM_CACHE, by default ~/.cache/kondiciogram).
WINDOWS_BUILD := build-windows
WINDOWS_TEST_BUILD := build-win-tests
windows:
	@scripts/install-deps.sh run windows
	@scripts/date-fresh.sh $(WINDOWS_BUILD)
	@JOBS=$(JOBS) scripts/windows-build.sh windows $(WARNINGS)

# The Windows build under Wine, private in everything (prefix, home, X server, print scheduler), no root needed,
# as the CTest entries of $(WINDOWS_TEST_BUILD) (the windows-tests presets, label windows): the cross-built tests of
# calc/, chart/ and the window, and the checks of what make windows made: the program's file, the command line,
# the window's road against the chart that the Linux build draws, printing and the installer. Afterwards none of
# the processes they started may still run, Wine's among them.
check-windows: windows configure-check
	@scripts/install-deps.sh windows
	@cmake --build $(BUILD) -j $(JOBS) --target e2e_chart_check
	@JOBS=$(JOBS) scripts/windows-build.sh windows-tests $(WARNINGS)
	@status=0; ctest --preset windows-tests -j $(JOBS) || status=$$?; \
	  $(PYTHON) testing/leftover-processes.py $(WINDOWS_BUILD) $(WINDOWS_TEST_BUILD) || status=1; exit $$status

# Under Wine: the program's start-up and size against a bare static Qt window from the same Qt and flags.
bench-windows: windows
	@cmake --build $(WINDOWS_BUILD) --target kondiciogram_bare_window
	@$(PYTHON) bench/bench-windows.py $(WINDOWS_BUILD)/wine-bench $(WINDOWS_BUILD)/bin/kondiciogram.exe \
	  $(WINDOWS_BUILD)/bin/kondiciogram_bare_window.exe

# The browser program (WebAssembly) in $(WEB_BUILD)/site/, a folder of static files that any web server serves, with
# SHA256SUMS beside it: built with Debian's emscripten against a static Qt and libjpeg-turbo for WebAssembly built
# once from Debian's sources into the same cache as the Windows ones.
WEB_BUILD := build-web
WEB_PORT ?= 8000
web:
	@scripts/install-deps.sh run web
	@scripts/date-fresh.sh $(WEB_BUILD)
	@JOBS=$(JOBS) scripts/web-build.sh web $(WARNINGS)

# Serves it on the loopback only, until Ctrl+C, each file's .br or .gz as the browser takes it (as the tests do).
run-web: web
	@$(PYTHON) testing/road/static_server.py --bind 127.0.0.1 --directory $(WEB_BUILD)/site $(WEB_PORT)

# The browser program in Debian's Chromium, headless, through WebDriver: its road against the chart and the JPEG
# that the Linux build draws and encodes (e2e_chart_check), the page itself, the print, the progress bar on a slow
# link, the page offline from its worker, and the served folder's copies and sums. CTest's label web, which
# make check leaves out (CMakePresets.json's test preset web); its clean-up is the leftover check, as make check's.
check-web: web configure-check
	@cmake --build $(BUILD) -j $(JOBS) --target e2e_chart_check window_spoken_texts
	@ctest --preset web

# The compressed .wasm and the first paint in headless Chromium against a bare Qt window of the same Qt and flags,
# with and without asyncify; the program over emulated slow links, a first visit's bytes, and a second visit from
# the page's worker with the server stopped (docs/performance.md).
bench-web: web deps-check
	@JOBS=$(JOBS) scripts/web-build.sh web $(WARNINGS) -- kondiciogram_bench_pages
	@$(PYTHON) bench/bench-web.py $(WEB_BUILD)

# The package, the Windows program, its ZIP and installer and the browser program built a second time, in a clone
# two folders deeper, later, with another time zone, locale, umask and number of jobs: every byte the same, and no
# path of the machine that built them (scripts/check-reproducible.py). From a tree without uncommitted changes.
REPRODUCIBLE_KINDS ?= package,windows,web
check-reproducible: deps-check
	@$(PYTHON) scripts/check-reproducible.py --kinds $(REPRODUCIBLE_KINDS)

# The Windows and browser cache outside the clone stays: it takes long to build and later clones reuse it.
clean:
	@rm -rf $(BUILD) $(BUILD)-sanitize $(BUILD)-fuzz $(WINDOWS_BUILD) $(WINDOWS_TEST_BUILD) $(BUILD)-reproducible \
	  $(WEB_BUILD)
