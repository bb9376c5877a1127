// One emulated device library as a process sees it: every exported entry point comes
// here with its name, argument description and argument words. The library waits the
// per-call latency, applies injected failures, runs the model on the shared device state,
// appends the trace line, and owns the threads that deliver reports.
#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>

#include "devsim/core/device_model.h"
#include "devsim/core/report_thread.h"
#include "devsim/core/state_folder.h"

namespace devsim::os { class Doorbell; }

namespace devsim {

struct LibraryOptions {
    std::chrono::milliseconds latency{1};      // per call, like a HID feature report
    std::chrono::milliseconds restartTime{1000}; // how long a restart keeps the device away
    // Who hears "removed"/"arrived" when the device restarts. Unset: this process's
    // windows get WM_DEVICECHANGE, as from Windows.
    std::function<void(bool arrival)> deviceChange;

    // HALVOREN_DEVSIM_LATENCY_MS and HALVOREN_DEVSIM_RESTART_MS over the defaults.
    static LibraryOptions FromEnvironment();
};

// The device interface path the notifications carry for a variant.
std::wstring InterfacePath(Variant v);

class Library {
public:
    Library(Variant v, std::shared_ptr<StateFolder> folder, LibraryOptions options);
    ~Library();
    Library(const Library&) = delete;
    Library& operator=(const Library&) = delete;

    Variant variant() const { return variant_; }

    // One call of an exported entry point.
    int call(std::string_view name, std::string_view spec, const std::uintptr_t* words, std::size_t count);

private:
    class Access;
    void setChangeHandler(ChangeHandlerFn handler, void* context);
    void setResetHandler(ResetHandlerFn handler, void* context);
    void afterRestart();
    void listenForPresses();
    void deliverPress();
    ReportThread& reports();

    const Variant variant_;
    const DeviceModel& model_;
    std::shared_ptr<StateFolder> folder_;
    LibraryOptions options_;

    std::mutex mutex_; // guards everything below
    ChangeHandlerFn changeHandler_ = nullptr;
    void* changeContext_ = nullptr;
    ResetHandlerFn resetHandler_ = nullptr;
    void* resetContext_ = nullptr;
    std::uint32_t seenPressSerial_ = 0;
    std::unique_ptr<ReportThread> reports_;
    std::unique_ptr<os::Doorbell> bell_;
    std::thread bellThread_;
    std::atomic<bool> stopping_{false};
};

// The process's library of a variant, on the state folder of the environment; created
// on first use and kept for the life of the process (the exports use it).
Library& ProcessLibrary(Variant v);

} // namespace devsim
