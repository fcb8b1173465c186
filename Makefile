# Tesselin: two set-up commands (`make demo`, `make test`), each enough on a
# fresh Debian machine. BUILD may name another build folder (parallel work).
BUILD   ?= build
JOBS    ?= $(shell nproc)
NATIVE  := $(BUILD)/native
RELEASE := $(BUILD)/release
WINDOWS := $(BUILD)/windows
FUZZ    := $(BUILD)/fuzz
FUZZ_SECONDS ?= 60
# An older build of the same sources, only its installer, for the upgrade and
# update tests: its version is that of a source time in 2020 (OLDER_EPOCH,
# 2020.01.01.0000). Its tray program looks for updates on a loopback HTTPS
# server (a port of its own for each build folder) signed with a test key.
OLDER   := $(BUILD)/windows-older
OLDER_EPOCH := 1577836800
OLDER_VERSION := 2020.01.01.0000
OLDER_PORT := $(shell echo $$(( 20000 + $$(echo $(abspath $(BUILD)) | cksum | cut -d' ' -f1) % 20000 )))
OLDER_KEY := $(abspath $(OLDER))/update-test-key.pem
PACKAGES := $(shell sed -e 's/\#.*//' tools/debian-packages.txt)

.PHONY: all setup native release windows older test test-native test-windows demo bench fuzz dist clean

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
	cmake --preset windows -B $(WINDOWS) -DTESSELIN_HOST_BIN=$(abspath $(NATIVE))/bin \
	  -DTESSELIN_OLDER_SETUP=$(abspath $(OLDER))/installer/Tesselin-Setup-$(OLDER_VERSION).exe \
	  -DTESSELIN_OLDER_UPDATE_KEY=$(OLDER_KEY) -DTESSELIN_OLDER_UPDATE_PORT=$(OLDER_PORT) >/dev/null
	@touch $@

# The older tree always builds with its own source time, so that a configure
# it does by itself keeps its version.
$(OLDER)/.configured: CMakePresets.json | native
	mkdir -p $(OLDER)
	[ -f $(OLDER_KEY) ] || openssl ecparam -name prime256v1 -genkey -noout -out $(OLDER_KEY)
	$(NATIVE)/bin/sign-manifest --public-blob $(OLDER_KEY) >$(OLDER)/update-test-key.hex
	SOURCE_DATE_EPOCH=$(OLDER_EPOCH) cmake --preset windows -B $(OLDER) -DTESSELIN_HOST_BIN=$(abspath $(NATIVE))/bin \
	  -DTESSELIN_UPDATE_MANIFEST_URL=https://localhost:$(OLDER_PORT)/update.txt \
	  -DTESSELIN_UPDATE_SIGNING_KEY_FILE=$(abspath $(OLDER))/update-test-key.hex >/dev/null
	@touch $@

native: setup $(NATIVE)/.configured
	cmake --build $(NATIVE) -j $(JOBS)

release: setup $(RELEASE)/.configured
	cmake --build $(RELEASE) -j $(JOBS)

windows: native older $(WINDOWS)/.configured
	cmake --build $(WINDOWS) -j $(JOBS)

older: native $(OLDER)/.configured
	SOURCE_DATE_EPOCH=$(OLDER_EPOCH) cmake --build $(OLDER) -j $(JOBS) --target installer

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

# A release: the Windows deliverables, the installer, a zip and their digests
# in dist/; with SIGNING_KEY=key.pem also the signed update.txt for the
# installer at RELEASE_URL (tools/dist.sh).
dist: native $(WINDOWS)/.configured
	cmake --build $(WINDOWS) -j $(JOBS) --target installer
	tools/dist.sh $(WINDOWS) $(NATIVE) dist

clean:
	rm -rf $(BUILD)
