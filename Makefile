# Entry points: `make run` and `make test` do all set-up on a fresh machine.
BUILD    ?= build
ASAN     ?= build-asan
JOBS     ?= $(shell nproc)
EXAMPLE  ?= examples/default.net

.PHONY: setup build run test test-sanitize bench clean

setup:
	@scripts/bootstrap

$(BUILD)/build.ninja:
	cmake -S . -B $(BUILD) -G Ninja -DCMAKE_BUILD_TYPE=Release

build: setup $(BUILD)/build.ninja
	cmake --build $(BUILD) -j $(JOBS)

run: build
	$(BUILD)/host/domsim --plot $(EXAMPLE)

test: build
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS)

$(ASAN)/build.ninja:
	cmake -S . -B $(ASAN) -G Ninja -DCMAKE_BUILD_TYPE=Debug -DDOMAINS_SANITIZE=ON

test-sanitize: setup $(ASAN)/build.ninja
	cmake --build $(ASAN) -j $(JOBS)
	cd $(ASAN) && ctest --output-on-failure -j $(JOBS)

bench: build
	$(BUILD)/bench/model_interface_bench
	python3 bench/ladder.py --domsim $(BUILD)/host/domsim

clean:
	rm -rf $(BUILD) $(ASAN) out
