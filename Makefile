# Halvoren: `make run` builds and starts the program, `make test` builds and runs every test.
# Everything else is here for developers: dist, screenshots, bench.

BUILD      := build
ROOT       := $(CURDIR)
NATIVE     := $(BUILD)/native
RELNATIVE  := $(BUILD)/native-release
TSAN       := $(BUILD)/native-tsan
FUZZ       := $(BUILD)/fuzz
WIN64      := $(BUILD)/win64
WIN32      := $(BUILD)/win32
DIST       := $(BUILD)/dist
EMULATOR   := $(ROOT)/tools/wine-exec

CMAKE_NATIVE = cmake -S . -G Ninja -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ -Wno-dev
CMAKE_WIN    = cmake -S . -G Ninja -Wno-dev

.PHONY: all deps native native-tsan native-release fuzz win64 win32 dist-dir dist installer dist32 run test screenshots bench clean

all: dist-dir

deps:
	@tools/install-deps

$(NATIVE)/build.ninja:
	@$(CMAKE_NATIVE) -B $(NATIVE) -DCMAKE_BUILD_TYPE=Debug -DHALVOREN_SANITIZE=ON >/dev/null

$(TSAN)/build.ninja:
	@$(CMAKE_NATIVE) -B $(TSAN) -DCMAKE_BUILD_TYPE=Debug -DHALVOREN_TSAN=ON >/dev/null

$(RELNATIVE)/build.ninja:
	@$(CMAKE_NATIVE) -B $(RELNATIVE) -DCMAKE_BUILD_TYPE=Release -DHALVOREN_TESTS=OFF >/dev/null

$(FUZZ)/build.ninja:
	@$(CMAKE_NATIVE) -B $(FUZZ) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DHALVOREN_FUZZ=ON -DHALVOREN_TESTS=OFF >/dev/null

$(WIN64)/build.ninja:
	@$(CMAKE_WIN) -B $(WIN64) -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-x86_64.cmake -DCMAKE_BUILD_TYPE=Release \
	  -DCMAKE_CROSSCOMPILING_EMULATOR=$(EMULATOR) >/dev/null

$(WIN32)/build.ninja:
	@$(CMAKE_WIN) -B $(WIN32) -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-i686.cmake -DCMAKE_BUILD_TYPE=Release -DHALVOREN_TESTS=OFF >/dev/null

native: deps $(NATIVE)/build.ninja
	@ninja -C $(NATIVE) --quiet

# Only the tests where threads meet, under ThreadSanitizer.
native-tsan: deps $(TSAN)/build.ninja
	@ninja -C $(TSAN) --quiet native_tests

native-release: deps $(RELNATIVE)/build.ninja
	@ninja -C $(RELNATIVE) --quiet

fuzz: deps $(FUZZ)/build.ninja
	@ninja -C $(FUZZ) --quiet

win64: deps $(WIN64)/build.ninja
	@ninja -C $(WIN64) --quiet

win32: deps $(WIN32)/build.ninja
	@ninja -C $(WIN32) --quiet

# The installed layout of the program.
dist-dir: win64
	@rm -rf $(DIST)
	@cmake --install $(WIN64) --prefix $(DIST) >/dev/null

# The program of a build zipped into build/NAME.zip and, apart, its demo devices (the
# device emulator) into build/NAME-demo.zip, to unpack into the same folder by someone who
# wants to try the program without the hardware.
# $(call zip_layouts,BUILD_DIR,LAYOUT_DIR,NAME)
define zip_layouts
	@tools/make-layouts $(1) $(2)
	@rm -f $(BUILD)/$(3).zip $(BUILD)/$(3)-demo.zip
	@cd $(2)/program && zip -qr $(ROOT)/$(BUILD)/$(3).zip .
	@cd $(2)/demo && zip -qr $(ROOT)/$(BUILD)/$(3)-demo.zip .
	@echo "$(BUILD)/$(3).zip $(BUILD)/$(3)-demo.zip"
endef

dist: win64
	$(call zip_layouts,$(WIN64),$(BUILD)/layout64,Halvoren)

# The Windows installer (NSIS) of the x86-64 program: build/Halvoren-Setup.exe, the demo
# devices an optional component.
installer: win64
	@tools/make-layouts $(WIN64) $(BUILD)/layout64
	@tools/make-installer $(BUILD)/layout64/program $(BUILD)/layout64/demo

# The 32-bit program for 32-bit device libraries, as a zip beside the installer.
dist32: win32
	$(call zip_layouts,$(WIN32),$(BUILD)/layout32,Halvoren-32bit)

run: dist-dir
	@tools/run-program

test: deps
	@tools/run-tests

screenshots: dist-dir installer
	@tools/with-xvfb tools/take-screenshots
	@tools/with-xvfb tools/take-installer-screenshots >/dev/null
	@HV_XVFB_SCREEN=3840x2160x24 tools/with-xvfb tools/take-screenshots hidpi
	@tools/with-xvfb tools/take-screenshots tray

bench: native-release dist-dir
	@tools/run-bench

clean:
	rm -rf $(BUILD)
