// Helpers for the emulator's native tests: a private state folder per test process, a
// library on it without latency, and a way to call any entry point of a table by name,
// with its out-arguments and buffers made from the row's argument description.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <variant>
#include <vector>

#include "device/entry_points.h"
#include "devsim/core/call_args.h"
#include "devsim/core/control.h"
#include "devsim/core/library.h"

namespace devsimtest {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;
// An input value: an integer (also a null pointer when 0 stands for a pointer) or the
// content of a const buffer (empty: null).
using In = std::variant<int, Bytes, void*>;

struct Outcome {
    int result = -1;
    std::vector<int> outs; // out-integers, one-byte outs, then the bytes of each out buffer
};

// The table of an emulated library: the emulator numbers its six libraries in the order
// of the program's variant table.
inline std::span<const device::EntryPointRow> TableOf(devsim::Variant v) {
    return device::TableRows(halvoren::kVariants.at(static_cast<std::size_t>(v)).variant);
}

inline const device::EntryPointRow* FindRow(devsim::Variant v, std::string_view name) {
    for (const auto& row : TableOf(v))
        if (row.name == name) return &row;
    return nullptr;
}

// Is parameter k of the row declared const (an input buffer)?
inline bool ConstParameter(std::string_view params, std::size_t k) {
    std::size_t start = params.find('(') + 1;
    for (std::size_t i = 0; i < k; ++i) start = params.find(',', start) + 1;
    std::size_t end = params.find_first_of(",)", start);
    return params.substr(start, end - start).find("const") != std::string_view::npos;
}

inline Outcome CallRow(devsim::Library& lib, std::string_view name, std::vector<In> in) {
    const device::EntryPointRow* row = FindRow(lib.variant(), name);
    if (!row) {
        ADD_FAILURE() << "no table row " << name;
        return {};
    }
    std::vector<devsim::ArgType> types;
    EXPECT_TRUE(devsim::ParseArgTypes(row->spec, types)) << row->spec;
    std::size_t length = 0; // value of the n argument, for bare b buffers
    for (std::size_t k = 0, next = 0; k < types.size(); ++k) {
        const auto& t = types[k];
        bool takesInput = t.kind == devsim::ArgKind::integer || t.kind == devsim::ArgKind::pointer ||
                          (t.kind == devsim::ArgKind::buffer && ConstParameter(row->parameters, k));
        if (!takesInput) continue;
        if (t.isLength && next < in.size()) length = static_cast<std::size_t>(std::max(0, std::get<int>(in[next])));
        ++next;
    }
    std::vector<std::unique_ptr<std::int32_t>> ints;
    std::vector<std::unique_ptr<Bytes>> buffers;
    std::vector<std::uintptr_t> words;
    std::vector<std::pair<devsim::ArgType, void*>> outs;
    std::size_t next = 0;
    for (std::size_t k = 0; k < types.size(); ++k) {
        const auto& t = types[k];
        std::size_t size = t.sizedByLength ? length : t.size;
        if (t.kind == devsim::ArgKind::pointer && std::holds_alternative<void*>(in.at(next))) {
            words.push_back(reinterpret_cast<std::uintptr_t>(std::get<void*>(in.at(next++))));
        } else if (t.kind == devsim::ArgKind::integer || t.kind == devsim::ArgKind::pointer) {
            words.push_back(static_cast<std::uintptr_t>(static_cast<std::intptr_t>(std::get<int>(in.at(next++)))));
        } else if (t.kind == devsim::ArgKind::outInt) {
            ints.push_back(std::make_unique<std::int32_t>(-7777)); // a value no call writes by chance
            words.push_back(reinterpret_cast<std::uintptr_t>(ints.back().get()));
            outs.push_back({t, ints.back().get()});
        } else if (ConstParameter(row->parameters, k)) {
            Bytes b = std::get<Bytes>(in.at(next++));
            if (b.empty()) {
                words.push_back(0);
                continue;
            }
            b.resize(std::max(b.size(), size));
            buffers.push_back(std::make_unique<Bytes>(std::move(b)));
            words.push_back(reinterpret_cast<std::uintptr_t>(buffers.back()->data()));
        } else {
            buffers.push_back(std::make_unique<Bytes>(size, 0xEE));
            words.push_back(reinterpret_cast<std::uintptr_t>(buffers.back()->data()));
            outs.push_back({t, buffers.back().get()});
        }
    }
    Outcome o;
    o.result = lib.call(row->name, row->spec, words.data(), words.size());
    for (auto& [t, p] : outs) {
        if (t.kind == devsim::ArgKind::outInt) o.outs.push_back(*static_cast<std::int32_t*>(p));
        else for (std::uint8_t byte : *static_cast<Bytes*>(p)) o.outs.push_back(byte);
    }
    return o;
}

// Options without latency.
inline devsim::LibraryOptions Quick() {
    devsim::LibraryOptions o;
    o.latency = std::chrono::milliseconds(0);
    return o;
}

// A test's own state folder and libraries on it (no latency, short restarts).
class DevsimTest : public ::testing::Test {
protected:
    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        dir_ = fs::current_path() / ("devsim_" + std::to_string(getpid()) + "_" + info->name());
        fs::remove_all(dir_);
        folder_ = devsim::Control::OpenFolder(dir_);
    }
    void TearDown() override {
        libs_.clear();
        folder_.reset();
        std::error_code ec;
        fs::remove_all(dir_, ec);
    }
    devsim::Library& Lib(devsim::Variant v) {
        devsim::LibraryOptions o;
        o.latency = std::chrono::milliseconds(0);
        o.restartTime = std::chrono::milliseconds(restartMs_);
        o.deviceChange = [this](bool arrival) {
            std::lock_guard lock(changesMutex_);
            deviceChanges_.push_back(arrival);
        };
        libs_.push_back(std::make_unique<devsim::Library>(v, folder_, o));
        return *libs_.back();
    }
    devsim::Control Ctl() { return devsim::Control(folder_); }
    // A library as a new process would see the same folder: nothing cached.
    std::shared_ptr<devsim::StateFolder> ReopenedFolder() { return devsim::Control::OpenFolder(dir_); }

    fs::path dir_;
    int restartMs_ = 60;
    std::shared_ptr<devsim::StateFolder> folder_;
    std::vector<std::unique_ptr<devsim::Library>> libs_;
    std::vector<bool> DeviceChanges() {
        std::lock_guard lock(changesMutex_);
        return deviceChanges_;
    }
    std::mutex changesMutex_;
    std::vector<bool> deviceChanges_; // arrival (true) and removal (false) notifications, in order
};

} // namespace devsimtest
