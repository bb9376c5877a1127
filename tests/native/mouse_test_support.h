// Tests of the mouse state against the device emulator, through the program's own loader.
//
// The loader (a process-wide singleton) loads the libraries from the program folder, which
// natively is the working folder; so each test works in the emulator's output folder,
// where the stand-in libraries and the factory images lie as they would beside the
// program, and returns to its own folder afterwards. The emulator keeps one state folder
// per process; every test resets the mice it uses and reads the call trace.
#pragma once

#include <algorithm>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "device/dll_function_manager.h"
#include "devsim/core/control.h"
#include "mouse/mouse_device_state.h"
#include "mouse/tern_family_device.h"

namespace mousetest {

namespace fs = std::filesystem;
using Bytes = std::vector<unsigned char>;
using mouse::Variant;

inline devsim::Variant EmulatorVariant(Variant v) {
    switch (v) {
    case Variant::Tern: return devsim::Variant::tern;
    case Variant::Plover: return devsim::Variant::plover;
    case Variant::Avocet: return devsim::Variant::avocet;
    case Variant::Heron: return devsim::Variant::heron;
    case Variant::Heron_Driver: return devsim::Variant::heron_driver;
    default: return devsim::Variant::wren;
    }
}

inline Bytes ReadBytes(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), {});
}

inline void WriteBytes(const fs::path& p, const Bytes& b) {
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(b.data()), static_cast<std::streamsize>(b.size()));
}

// Long buffers in a trace line ("[00 01 ... ]", 17 bytes or more) shortened to "[N bytes]".
// Scanned by hand: a regular expression recurses once per byte and overflows the stack on
// the 40960-byte images of Heron_Driver.
inline std::string Abbreviate(const std::string& line) {
    auto isHex = [](char c) { return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F'); };
    std::string out;
    std::size_t i = 0;
    while (i < line.size()) {
        if (line[i] == '[') {
            std::size_t j = i + 1, bytes = 0;
            while (j + 1 < line.size() && isHex(line[j]) && isHex(line[j + 1])) {
                ++bytes;
                j += 2;
                if (j < line.size() && line[j] == ' ') ++j;
                else break;
            }
            if (bytes >= 17 && j < line.size() && line[j] == ']' && line[j - 1] != ' ') {
                out += "[" + std::to_string(bytes) + " bytes]";
                i = j + 1;
                continue;
            }
        }
        out += line[i++];
    }
    return out;
}

// The entry-point name of a trace line.
inline std::string NameOf(const std::string& line) { return line.substr(0, line.find('(')); }
// Whether the device was sent a call of this name.
inline bool Contains(const std::vector<std::string>& lines, const std::string& name) {
    return std::any_of(lines.begin(), lines.end(), [&](const std::string& l) { return NameOf(l) == name; });
}

class EmulatedMouseTest : public ::testing::Test {
protected:
    static fs::path& StateDir() {
        static fs::path dir;
        return dir;
    }

    void SetUp() override {
        home_ = fs::current_path();
        if (StateDir().empty()) {
            // An emulator library keeps the folder of its first call for the whole process;
            // reuse one an earlier test of this process set, else make our own.
            const char* existing = std::getenv("HALVOREN_DEVSIM_DIR");
            StateDir() = existing && *existing ? fs::path(existing) : home_ / ("mouse_devsim_" + std::to_string(getpid()));
            if (!(existing && *existing))
                std::atexit([] {
                    std::error_code ec;
                    fs::remove_all(StateDir(), ec);
                });
            setenv("HALVOREN_DEVSIM_DIR", StateDir().c_str(), 1);
            setenv("HALVOREN_DEVSIM_LATENCY_MS", "0", 1);
            setenv("HALVOREN_DEVSIM_RESTART_MS", "20", 1);
        }
        fs::current_path(DEVSIM_OUT_DIR);
        manager_ = device::DLLFunctionManager::GetInstance();
        if (!manager_->Module(Variant::Tern))
            GTEST_SKIP() << "the loader was created earlier in this process without the libraries; run this test "
                            "on its own (ctest runs each test in its own process)";
        control_ = std::make_unique<devsim::Control>(devsim::Control::OpenFolder(StateDir()));
        for (Variant v : {Variant::Tern, Variant::Plover, Variant::Avocet}) control_->reset(EmulatorVariant(v));
        files_ = home_ / ("mouse_files_" + std::to_string(getpid()) + "_" +
                          ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(files_);
        fs::create_directories(files_);
    }

    void TearDown() override {
        if (control_) control_->trace({});
        fs::current_path(home_);
        std::error_code ec;
        if (!files_.empty()) fs::remove_all(files_, ec);
    }

    // A fresh state, as the page sets it up before its first read.
    static mouse::MouseDeviceState FreshState(Variant v) { return mouse::MouseDeviceState(v); }

    void StartTrace() {
        std::ofstream(files_ / "trace.txt", std::ios::trunc);
        control_->trace(files_ / "trace.txt");
    }
    // The calls since StartTrace, long buffers abbreviated; tracing stops.
    std::vector<std::string> TakeTrace() {
        control_->trace({});
        std::vector<std::string> lines;
        std::ifstream in(files_ / "trace.txt");
        for (std::string line; std::getline(in, line);) lines.push_back(Abbreviate(line));
        return lines;
    }
    static std::vector<std::string> Names(const std::vector<std::string>& lines) {
        std::vector<std::string> names;
        for (const auto& l : lines) names.push_back(NameOf(l));
        return names;
    }

    Bytes Flash(Variant v) { return ReadBytes(StateDir() / (std::string(devsim::Info(EmulatorVariant(v)).key) + ".flash")); }
    static Bytes FactoryImage(Variant v, int n) { return ReadBytes(mouse::DefaultConfigurationPath(v, n)); }
    void Fail(Variant v, const std::string& entryPoint, int count) { control_->fail(EmulatorVariant(v), entryPoint, count); }
    void SetStrip(bool strip) {
        std::string error;
        ASSERT_TRUE(control_->setStripModel(devsim::Variant::tern, strip, error)) << error;
    }

    fs::path home_;
    fs::path files_;
    device::DLLFunctionManager* manager_ = nullptr;
    std::unique_ptr<devsim::Control> control_;
};

} // namespace mousetest
