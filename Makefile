# Tesselin: two set-up commands (`make demo`, `make test`), each enough on a
# fresh Debian machine. BUILD may name another build folder (parallel work).
BUILD   ?= build
JOBS    ?= $(shell nproc)
NATIVE  := $(BUILD)/native
RELEASE := $(BUILD)/release
WINDOWS := $(BUILD)/windows
FUZZ    := $(BUILD)/fuzz
FUZZ_SECONDS ?= 60
PACKAGES := $(shell sed -e 's/\#.*//' tools/debian-packages.txt)

.PHONY: all setup native release windows test test-native test-windows demo bench fuzz clean

all: native windows

setup:
	@missing=$$(for p in $(PACKAGES); do dpkg-query -W -f='$${Status}\n' $$p 2>/dev/null | grep -q 'install ok installed' || echo $$p; done); \
	if [ -n "$$missing" ]; then \
	  echo "Installing:" $$missing; \
	  export DEBIAN_FRONTEND=noninteractive; \
	  apt-get update -qq && apt-get install -y -qq --no-install-recommends $$missing; \
	fi

# Each tree is configured once, and again when the presets change; after that
# the build itself configures again when a CMakeLists.txt or the commit changes.
$(NATIVE)/.configured: CMakePresets.json | setup
	cmake --preset native -B $(NATIVE) >/dev/null
	@touch $@

$(RELEASE)/.configured: CMakePresets.json | setup
	cmake --preset release -B $(RELEASE) >/dev/null
	@touch $@

$(WINDOWS)/.configured: CMakePresets.json | setup
	cmake --preset windows -B $(WINDOWS) -DTESSELIN_HOST_BIN=$(abspath $(NATIVE))/bin >/dev/null
	@touch $@

native: setup $(NATIVE)/.configured
	cmake --build $(NATIVE) -j $(JOBS)

release: setup $(RELEASE)/.configured
	cmake --build $(RELEASE) -j $(JOBS)

windows: native $(WINDOWS)/.configured
	cmake --build $(WINDOWS) -j $(JOBS)

test-native: native
	ctest --test-dir $(NATIVE) -j $(JOBS) --output-on-failure

# Windows tests run under Wine, in the build tree's own prefix, with a virtual
# display for the windows they draw.
test-windows: windows
	xvfb-run -a -s "-screen 0 1920x1080x24" cmake/run-windows-tests.sh $(WINDOWS) -j $(JOBS) --output-on-failure

test: test-native test-windows

demo: release
	tools/demo.sh $(RELEASE)

bench: release windows
	tools/bench.sh $(RELEASE) $(WINDOWS)

# libFuzzer targets (clang, AddressSanitizer, UBSan), each run FUZZ_SECONDS;
# Decide runs on the dictionaries of the native build. Not part of `make test`.
fuzz: native
	cmake -S fuzz -B $(FUZZ) -G Ninja -DCMAKE_CXX_COMPILER=clang++ \
	  -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
	cmake --build $(FUZZ) -j $(JOBS)
	tools/fuzz.sh $(FUZZ) $(FUZZ_SECONDS) $(JOBS) $(NATIVE)/bin/dictionaries

clean:
	rm -rf $(BUILD)
