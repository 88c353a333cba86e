# The commands users and CI need; everything else is CMake.
BUILD ?= build
JOBS ?= $(shell nproc)
DEB_BUILD ?= $(BUILD)-deb

.PHONY: all deps build run test test-sanitize windows test-windows deb clean

all: build

deps:
	@./scripts/install-deps.sh

# `make test` builds the benchmarks too; `make run` keeps what the build had.
test: CMAKE_FLAGS += -DTORVANE_BUILD_BENCH=ON

build: deps
	@cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo $(CMAKE_FLAGS) >/dev/null
	@cmake --build $(BUILD) -j $(JOBS)

run: build
	@./scripts/run.sh $(BUILD)

test: build
	@cd $(BUILD) && ctest --output-on-failure -j $(JOBS)

test-sanitize: deps
	@cmake -S . -B $(BUILD)-sanitize -DCMAKE_BUILD_TYPE=Debug -DTORVANE_SANITIZE=ON \
	  -DTORVANE_BUILD_APP=OFF -DTORVANE_BUILD_BENCH=OFF >/dev/null
	@cmake --build $(BUILD)-sanitize -j $(JOBS)
	@cd $(BUILD)-sanitize && ctest --output-on-failure -j $(JOBS)

# The portable Windows folder $(BUILD)-windows/Torvane/ and its zip (MinGW-w64,
# with a Qt for Windows built once into ~/.cache/torvane).
windows: deps
	@JOBS=$(JOBS) ./scripts/build-windows.sh $(BUILD)-windows -DBUILD_TESTING=OFF

# The Windows build (MinGW-w64) and its tests under wine, in $(BUILD)-windows/.
test-windows: deps
	@JOBS=$(JOBS) HOST_BUILD=$(BUILD) ./scripts/test-windows.sh $(BUILD)-windows

# torvane_1.0.0.0_amd64.deb in the top folder, built as a distribution would
# (release build, no tests), then unpacked and tried by scripts/package_test.sh.
deb: deps
	@cmake -S . -B $(DEB_BUILD) -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF -DTORVANE_BUILD_BENCH=OFF >/dev/null
	@cmake --build $(DEB_BUILD) -j $(JOBS)
	@cd $(DEB_BUILD) && cpack -G DEB -B $(CURDIR)/$(DEB_BUILD)/package >/dev/null
	@cp $(DEB_BUILD)/package/torvane_*.deb .
	@./scripts/package_test.sh torvane_*.deb
	@ls -l torvane_*.deb

clean:
	rm -rf $(BUILD) $(BUILD)-sanitize $(BUILD)-windows $(DEB_BUILD)
