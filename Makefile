# A thin front for the CMake presets.

PREFIX ?= /usr/local

.PHONY: all setup run test sanitize lint format bench install clean

all: setup
	cmake --preset release
	cmake --build --preset release

setup:
	@scripts/setup

run: all
	mkdir -p build/examples
	build/bin/kvrarm -Tlinux -FEbuild/examples examples/hello.pp
	qemu-arm build/examples/hello

test: all
	ctest --preset release

sanitize: setup
	cmake --preset sanitize
	cmake --build --preset sanitize
	ctest --preset sanitize

lint: setup
	scripts/lint

format: setup
	git ls-files -z '*.cpp' '*.h' | xargs -0 clang-format -i

bench: all
	cmake --build --preset release --target bench

install: all
	cmake --install build --prefix $(PREFIX)

clean:
	rm -rf build build-debug build-sanitize build-lint
