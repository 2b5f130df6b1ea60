# Quick start: `make run` opens the browser, `make test` runs every test.
# Both first install any missing system packages.

PRESET ?= default
BUILD_DIR := build/$(PRESET)
JOBS ?= $(shell nproc 2>/dev/null || echo 2)

.PHONY: all deps configure build run test package clean

all: build

deps:
	@./scripts/install-deps.sh

configure: deps
	cmake --preset $(PRESET)

build: configure
	cmake --build --preset $(PRESET) -j $(JOBS)

run: build
	$(BUILD_DIR)/app/tervain

test: build
	ctest --preset $(PRESET) -j $(JOBS)

# A .deb of the program, written to the build folder.
package: build
	cd $(BUILD_DIR) && cpack

clean:
	rm -rf build
