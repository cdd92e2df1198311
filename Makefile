# Entry points: `make run` and `make test` do all set-up on a fresh machine.
BUILD    ?= build
ASAN     ?= build-asan
FUZZ     ?= build-fuzz
FUZZ_SECONDS ?= 60
JOBS     ?= $(shell nproc)
EXAMPLE  ?= examples/default.net

.PHONY: setup build run test test-sanitize fuzz bench bench-ladder bench-mechanical bench-precision clean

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

# Fuzz targets (clang, libFuzzer, ASan+UBSan) run FUZZ_SECONDS each on a seed
# corpus made from examples/ and tests/; findings go to $(FUZZ)/artifacts.
$(FUZZ)/build.ninja:
	cmake -S . -B $(FUZZ) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ -DDOMAINS_FUZZ=ON

fuzz: setup $(FUZZ)/build.ninja
	cmake --build $(FUZZ) -j $(JOBS) --target netlist_reader_fuzzer number_fuzzer test_bench_reader_fuzzer
	python3 fuzz/make_corpus.py $(FUZZ)/corpus
	mkdir -p $(FUZZ)/artifacts
	$(FUZZ)/fuzz/netlist_reader_fuzzer -max_total_time=$(FUZZ_SECONDS) -timeout=10 -rss_limit_mb=2048 \
	  -dict=fuzz/netlist.dict -artifact_prefix=$(FUZZ)/artifacts/ $(FUZZ)/corpus/netlist
	$(FUZZ)/fuzz/number_fuzzer -max_total_time=$(FUZZ_SECONDS) -timeout=10 \
	  -artifact_prefix=$(FUZZ)/artifacts/ $(FUZZ)/corpus/number
	$(FUZZ)/fuzz/test_bench_reader_fuzzer -max_total_time=$(FUZZ_SECONDS) -timeout=10 -rss_limit_mb=2048 \
	  -dict=fuzz/testbench.dict -artifact_prefix=$(FUZZ)/artifacts/ $(FUZZ)/corpus/bench
	# The bench corpus through the sanitized amsrun, with its unit libraries
	# (after make test-sanitize), for at most FUZZ_SECONDS.
	if [ -x $(ASAN)/runtime/amsrun ]; then python3 fuzz/replay_corpus.py $(ASAN)/runtime/amsrun \
	  $(FUZZ)/corpus/bench --amsrun --timeout 20 --budget $(FUZZ_SECONDS) --out $(FUZZ)/replay-findings; fi

# Side by side with ngspice: each takes minutes (several runs of each
# simulator, alternating); `make bench` runs them all.
bench: build bench-ladder bench-mechanical bench-precision
	$(BUILD)/bench/model_interface_bench

bench-ladder: build
	python3 bench/ladder.py --domsim $(BUILD)/host/domsim

bench-mechanical: build
	python3 bench/mechanical.py --domsim $(BUILD)/host/domsim

bench-precision: build
	mkdir -p out/bench && python3 bench/work_precision.py --domsim $(BUILD)/host/domsim --plot out/bench/work-precision.png

clean:
	rm -rf $(BUILD) $(ASAN) $(FUZZ) out
