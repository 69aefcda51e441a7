# Convenience wrapper around CMake. `make demo` and `make test` are the quick start.
BUILD ?= build
ASAN_BUILD ?= $(BUILD)-asan
TSAN_BUILD ?= $(BUILD)-tsan
FUZZ_BUILD ?= $(BUILD)-fuzz
JOBS ?= $(shell nproc)
FUZZ_SECONDS ?= 60

# The sanitizer build keeps assertions (Debug) at -O1, which builds and runs
# quickly enough for every test.
ASAN_CONFIG = -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG="-O1 -g" -DSBM_SANITIZE=ON
# verify_asan_link_order=0: the linking test preloads a probe library, which
# then comes before the sanitizer runtime. The suppressions cover leaks inside
# the speech libraries only (each is explained in the file).
SANITIZER_ENV = \
  ASAN_OPTIONS=verify_asan_link_order=0:detect_leaks=1 \
  LSAN_OPTIONS=suppressions=$(CURDIR)/scripts/suppressions/lsan.supp:print_suppressions=0 \
  UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1

.PHONY: deps build demo test asan test-asan tsan test-tsan fuzzers fuzz memcheck bench clean

deps:
	scripts/install-deps

# The prefix is configured, not only given at install: SpeechBatchMaker7's
# run path is its lib directory.
build: deps
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_INSTALL_PREFIX="$(PREFIX)"
	cmake --build $(BUILD) -j $(JOBS)

demo: build
	scripts/demo $(BUILD)

# Every check in turn: the tests, the same tests under AddressSanitizer and
# UndefinedBehaviorSanitizer, the unit and engine tests (the worker threads
# among them) under ThreadSanitizer, the fuzzers for FUZZ_SECONDS, valgrind on
# both programs.
test: build
	ctest --test-dir $(BUILD) --output-on-failure -j $(JOBS)
	$(MAKE) --no-print-directory test-asan
	$(MAKE) --no-print-directory test-tsan
	$(MAKE) --no-print-directory fuzz
	$(MAKE) --no-print-directory memcheck

asan: deps
	cmake -S . -B $(ASAN_BUILD) $(ASAN_CONFIG)
	cmake --build $(ASAN_BUILD) -j $(JOBS)

# Not speechbatch-shard's tests: the command is a script, and the programs it
# runs on its ssh hosts would not get the sanitizers' settings there.
test-asan: asan
	$(SANITIZER_ENV) ctest --test-dir $(ASAN_BUILD) --output-on-failure -j $(JOBS) -E 'Shard(OverSsh|Refusal)'

# ThreadSanitizer, at -O1 like the AddressSanitizer build.
TSAN_CONFIG = -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG="-O1 -g" -DSBM_TSAN=ON
TSAN_ENV = TSAN_OPTIONS=halt_on_error=1:second_deadlock_stack=1

tsan: deps
	cmake -S . -B $(TSAN_BUILD) $(TSAN_CONFIG)
	cmake --build $(TSAN_BUILD) -j $(JOBS)

# Beyond the unit and engine tests, both programs announcing ahead: with the
# test engines, and with the real ones on one thread against many.
test-tsan: tsan
	$(TSAN_ENV) ctest --test-dir $(TSAN_BUILD) --output-on-failure -j $(JOBS) -L 'unit|engine'
	$(TSAN_ENV) ctest --test-dir $(TSAN_BUILD) --output-on-failure -j $(JOBS) -R '/(LineAhead|SameBytesAnyThreads)\.'

fuzzers: deps
	cmake -S . -B $(FUZZ_BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo \
	  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ -DSBM_FUZZ=ON
	cmake --build $(FUZZ_BUILD) -j $(JOBS) --target fuzzers

fuzz: fuzzers
	scripts/fuzz $(FUZZ_BUILD) $(FUZZ_SECONDS)

memcheck: build
	scripts/memcheck $(BUILD)

bench: build
	scripts/bench $(BUILD)

# Installs into $(DESTDIR)$(PREFIX). OrvTTS6.so goes to
# $(DESTDIR)/opt/Oravento/OVTS/lib whatever the prefix: that is
# SpeechBatchMaker6's run path. libOrvTTS7.so goes to $(PREFIX)/lib, the
# prefix the build was configured with: SpeechBatchMaker7's run path.
PREFIX ?= /usr/local
.PHONY: install package

install: build
	DESTDIR="$(DESTDIR)" cmake --install $(BUILD) --prefix "$(PREFIX)"

# The Debian package, $(BUILD)/speechbatchmaker_<version>_<arch>.deb: built
# for the prefix /usr, so that libOrvTTS7.so lies in /usr/lib.
package: PREFIX = /usr
package: build
	cd $(BUILD) && cpack -G DEB

clean:
	rm -rf $(BUILD) $(ASAN_BUILD) $(TSAN_BUILD) $(FUZZ_BUILD) out
