# Quick start: `make run` opens the browser, `make test` runs every test.
# Both first install any missing system packages.

PRESET ?= default
BUILD_DIR := build/$(PRESET)
JOBS ?= $(shell nproc 2>/dev/null || echo 2)

.PHONY: all deps configure build run test package soak bench clean

all: build

deps:
	@./scripts/install-deps.sh

configure: deps
	cmake --preset $(PRESET)

build: configure
	cmake --build --preset $(PRESET) -j $(JOBS)

run: build
	$(BUILD_DIR)/app/tervain

# Everything once as built for use, including the logic under valgrind, then
# again built with AddressSanitizer and UndefinedBehaviorSanitizer.
test: build
	ctest --preset $(PRESET) -j $(JOBS)
	cmake --preset asan
	cmake --build --preset asan -j $(JOBS)
	ctest --preset asan -j $(JOBS)

# At least a million random operations on the outline, checked against the
# model, and the language server's edits checked against the client's text
# for SOAK_EDIT_ROUNDS rounds; SEED=n repeats a run.
SOAK_OPERATIONS ?= 1000000
SOAK_EDIT_ROUNDS ?= 5000
soak: build
	@seed=$${SEED:-$$(od -An -N4 -tu4 /dev/urandom | tr -d ' ')}; \
	echo "soak seed $$seed"; \
	TERVAIN_MIN_OPERATIONS=$(SOAK_OPERATIONS) \
	RC_PARAMS="seed=$$seed max_success=20000 max_size=200" \
	$(BUILD_DIR)/tree/tree_property_tests && \
	TERVAIN_FUZZ_SEED=$$seed TERVAIN_FUZZ_RUNS=$(SOAK_EDIT_ROUNDS) \
	$(BUILD_DIR)/lsp/lsp_tests --gtest_filter='Fuzz.EditedDocumentsAreTheirTextOpenedAfresh'

# Speed and memory beside baselines measured in the same run.
bench: build
	$(BUILD_DIR)/bench/logic_bench
	$(BUILD_DIR)/bench/program_bench
	$(BUILD_DIR)/bench/window_bench 7
	$(BUILD_DIR)/bench/star_bench 21
	bench/startup_bench.sh $(BUILD_DIR)/app/tervain $(BUILD_DIR)/bench/bare_window \
		$(BUILD_DIR)/bench/libfirst_frame_probe.so 21
	bench/shell_bench.sh $(BUILD_DIR)/app/tervain $(BUILD_DIR)/bench/bare_core \
		$(BUILD_DIR)/bench/libfirst_frame_probe.so $(BUILD_DIR)/bench/libstatus_probe.so 21
	$(BUILD_DIR)/bench/lsp_bench 51
	bench/lsp_start_bench.py $(BUILD_DIR)/app/tervain $(BUILD_DIR)/bench/bare_core 21

# A .deb of the program and the VS Code extension (tervain-VERSION.vsix),
# written to the build folder.
package: build
	cd $(BUILD_DIR) && cpack
	cmake --build $(BUILD_DIR) --target tervain_vsix

clean:
	rm -rf build
