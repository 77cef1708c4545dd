# The two commands of the README: `make run` and `make test`.
BUILD_DIR ?= build
ASAN_DIR  ?= build-asan
CMAKE_FLAGS ?= -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo

FUZZ_DIR  ?= build-fuzz
FUZZ_FLAGS ?= -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVELTRANO_FUZZ=ON -DCMAKE_CXX_COMPILER=clang++-14

.PHONY: setup build test check-format test-release test-asan test-fuzz test-web fuzz run screenshot bench example vsix web clean

setup:
	@scripts/bootstrap

build: setup
	cmake -S . -B $(BUILD_DIR) $(CMAKE_FLAGS)
	cmake --build $(BUILD_DIR)

test-release: build
	cd $(BUILD_DIR) && ctest --output-on-failure

# Every test runs a second time under AddressSanitizer and UndefinedBehaviorSanitizer.
test-asan: setup
	cmake -S . -B $(ASAN_DIR) $(CMAKE_FLAGS) -DVELTRANO_SANITIZE=ON
	cmake --build $(ASAN_DIR)
	cd $(ASAN_DIR) && ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 ctest --output-on-failure

# A few seconds of every fuzz target, so that they keep building and running.
test-fuzz: setup
	cmake -S . -B $(FUZZ_DIR) $(FUZZ_FLAGS)
	cmake --build $(FUZZ_DIR)
	cd $(FUZZ_DIR) && ctest --output-on-failure

# Every fuzz target for FUZZ_SECONDS (default 60) each, with executions and findings.
fuzz: setup
	FUZZ_BUILD_DIR=$(FUZZ_DIR) scripts/fuzz

# Every C++ file as .clang-format lays it out (scripts/check-format --fix formats them).
check-format: setup
	scripts/check-format

test: check-format test-release test-web test-fuzz test-asan

# The browser's Veltrano: $(BUILD_DIR)/web/veltrano.html, one page that works offline, and
# veltrano.js, the same core for Node. Emscripten cross-compiles, so the CP932 table comes
# from the native tree's generator; Debian's Emscripten finds its JavaScript tools (acorn)
# where Debian installs Node modules.
WEB_DIR ?= build-web
WEB_OUT = $(abspath $(BUILD_DIR))/web
web: setup
	cmake -S . -B $(BUILD_DIR) $(CMAKE_FLAGS)
	cmake --build $(BUILD_DIR) --target veltrano_cp932_table
	emcmake cmake -S . -B $(WEB_DIR) -G Ninja -DCMAKE_BUILD_TYPE=Release -DVELTRANO_WEB=ON \
	  -DVELTRANO_CP932_FROM_TABLE=ON \
	  -DVELTRANO_CP932_TABLE=$(abspath $(BUILD_DIR))/generated/Cp932Table.inc \
	  -DVELTRANO_WEB_OUTPUT_DIR=$(WEB_OUT)
	NODE_PATH=/usr/share/nodejs cmake --build $(WEB_DIR)
	node web/bundle.mjs --module $(WEB_OUT)/veltrano.js --out $(WEB_OUT)/veltrano.html

# The module in Node and the page in headless Chromium, each against veltrano-cli on the
# same generated inputs.
test-web: web
	cmake --build $(BUILD_DIR) --target veltrano-cli veltrano-web-fixtures
	rm -rf $(BUILD_DIR)/web-fixtures && mkdir -p $(BUILD_DIR)/web-fixtures
	$(BUILD_DIR)/bin/veltrano-web-fixtures $(BUILD_DIR)/web-fixtures
	node tests/web/api.test.js $(WEB_OUT)/veltrano.js $(BUILD_DIR)/bin/veltrano-cli $(BUILD_DIR)/web-fixtures
	node tests/web/page.test.mjs $(WEB_OUT)/veltrano.html $(BUILD_DIR)/bin/veltrano-cli \
	  $(BUILD_DIR)/web-fixtures $(WEB_OUT)/page-test.png

# What a user runs: the application, veltrano-cli and the renderer module it loads. The
# tests and tools wait for `make build` or `make test`.
RUN_TARGETS = veltrano veltrano-cli veltrano-render

# Starts the desktop application; without a display it says so in one line.
run: setup
	cmake -S . -B $(BUILD_DIR) $(CMAKE_FLAGS)
	cmake --build $(BUILD_DIR) --target $(RUN_TARGETS)
	$(BUILD_DIR)/bin/veltrano

# Pictures of the three windows in docs/ (Qt's offscreen platform: no display needed), and
# of the page (headless Chromium).
screenshot: build web
	scripts/screenshot docs
	node scripts/screenshot-web.mjs $(WEB_OUT)/veltrano.html $(BUILD_DIR)/example/sample.nsf docs

# Times every veltrano-cli operation on generated inputs against cp and tar of the same
# bytes, with the growth per doubling of each input family (run it on a quiet machine).
bench: setup web
	cmake -S . -B $(BUILD_DIR) $(CMAKE_FLAGS)
	cmake --build $(BUILD_DIR) --target veltrano-bench
	$(BUILD_DIR)/bin/veltrano-bench --web $(WEB_OUT)/veltrano.js

# The sample NSF built from examples/: build/example/sample.nsf (and its base.nsf); builds
# only the two programs it needs.
example: setup
	BUILD_DIR=$(BUILD_DIR) scripts/make-example

# The VS Code extension of editors/vscode as $(BUILD_DIR)/veltrano.vsix, packed by vsce,
# which npx fetches; make test leaves it out.
vsix:
	@command -v npx >/dev/null || { echo "make vsix: needs npx (npm)" >&2; exit 1; }
	mkdir -p $(BUILD_DIR)
	cd editors/vscode && npx --yes @vscode/vsce package --skip-license \
	  --allow-missing-repository --out $(abspath $(BUILD_DIR))/veltrano.vsix

clean:
	rm -rf $(BUILD_DIR) $(ASAN_DIR) $(FUZZ_DIR) $(WEB_DIR)
