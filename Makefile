# Tesselin: two set-up commands (`make demo`, `make test`), each enough on a
# fresh Debian machine. BUILD may name another build folder (parallel work).
BUILD   ?= build
JOBS    ?= $(shell nproc)
NATIVE  := $(BUILD)/native
RELEASE := $(BUILD)/release
WINDOWS := $(BUILD)/windows
# An older build of the same sources, only its installer, for the upgrade and
# update tests. Its tray program looks for updates on a loopback HTTPS server
# (a port of its own for each build folder) signed with a test key.
OLDER   := $(BUILD)/windows-older
OLDER_VERSION := 2020.01.01.0000
OLDER_PORT := $(shell echo $$(( 20000 + $$(echo $(abspath $(BUILD)) | cksum | cut -d' ' -f1) % 20000 )))
OLDER_KEY := $(abspath $(OLDER))/update-test-key.pem
PACKAGES := $(shell sed -e 's/\#.*//' tools/debian-packages.txt)

.PHONY: all setup native release windows older test test-native test-windows demo bench dist clean

all: native windows

setup:
	@missing=$$(for p in $(PACKAGES); do dpkg-query -W -f='$${Status}\n' $$p 2>/dev/null | grep -q 'install ok installed' || echo $$p; done); \
	if [ -n "$$missing" ]; then \
	  echo "Installing:" $$missing; \
	  export DEBIAN_FRONTEND=noninteractive; \
	  apt-get update -qq && apt-get install -y -qq --no-install-recommends $$missing; \
	fi

native: setup
	cmake --preset native -B $(NATIVE) >/dev/null
	cmake --build $(NATIVE) -j $(JOBS)

release: setup
	cmake --preset release -B $(RELEASE) >/dev/null
	cmake --build $(RELEASE) -j $(JOBS)

windows: native older
	cmake --preset windows -B $(WINDOWS) -DTESSELIN_HOST_BIN=$(abspath $(NATIVE))/bin \
	  -DTESSELIN_OLDER_SETUP=$(abspath $(OLDER))/installer/Tesselin-Setup-$(OLDER_VERSION).exe \
	  -DTESSELIN_OLDER_UPDATE_KEY=$(OLDER_KEY) -DTESSELIN_OLDER_UPDATE_PORT=$(OLDER_PORT) >/dev/null
	cmake --build $(WINDOWS) -j $(JOBS)

older: native
	mkdir -p $(OLDER)
	[ -f $(OLDER_KEY) ] || openssl ecparam -name prime256v1 -genkey -noout -out $(OLDER_KEY)
	$(NATIVE)/bin/sign-manifest --public-blob $(OLDER_KEY) >$(OLDER)/update-test-key.hex
	cmake --preset windows -B $(OLDER) -DTESSELIN_HOST_BIN=$(abspath $(NATIVE))/bin \
	  -DTESSELIN_VERSION=$(OLDER_VERSION) -DTESSELIN_UPDATE_MANIFEST_URL=https://localhost:$(OLDER_PORT)/update.txt \
	  -DTESSELIN_UPDATE_SIGNING_KEY_FILE=$(abspath $(OLDER))/update-test-key.hex >/dev/null
	cmake --build $(OLDER) -j $(JOBS) --target installer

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

# A release: the Windows deliverables, the installer, a zip and their digests
# in dist/; with SIGNING_KEY=key.pem also the signed update.txt for the
# installer at RELEASE_URL (tools/dist.sh).
dist: native
	cmake --preset windows -B $(WINDOWS) -DTESSELIN_HOST_BIN=$(abspath $(NATIVE))/bin >/dev/null
	cmake --build $(WINDOWS) -j $(JOBS) --target installer
	tools/dist.sh $(WINDOWS) $(NATIVE) dist

clean:
	rm -rf $(BUILD)
