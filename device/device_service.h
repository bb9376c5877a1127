// One device as the program works with it, without any window: what is known of it
// (connected, refused, waiting for a restart), and the calls that reach it. Each family
// has its own service (the Tern-family mice, the Heron family, the keyboard); the main
// window's worker runs them, and the pages show what they hold and ask for jobs.
//
// Threads: ConnectAndRead, Write, Probe and SwitchProfile run only on the worker, under
// the session's device lock. The flags are atomic: the window's thread reads them to show
// the device, and the worker writes them.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <string_view>

#include "device/device_operation.h"
#include "device/device_variant.h"

namespace halvoren {

class DeviceService {
public:
    explicit DeviceService(Variant variant) : variant_(variant) {}
    virtual ~DeviceService();
    DeviceService(const DeviceService&) = delete;
    DeviceService& operator=(const DeviceService&) = delete;

    Variant GetVariant() const { return variant_; }
    const VariantInfo& Info() const { return InfoOf(variant_); }

    // 1 when the device answered at the last connect-and-read.
    std::atomic<int> connected{0};
    bool Connected() const { return connected == 1; }
    // True from a write the device refused until the next write or read it accepts.
    std::atomic<bool> refused{false};

    // How the device comes back from a restart after a write:
    // Report: it reports back when it is ready (device arrivals wait for that);
    // Arrival: it comes back as a new arrival, whose read ends the wait.
    // Either way the device is read again when it has not come back in time, so nothing
    // waits for it for good.
    enum class RestartWait { None, Report, Arrival };
    std::atomic<RestartWait> restart{RestartWait::None};

    // Opens the device and reads everything it holds.
    virtual bool ConnectAndRead() = 0;
    // Runs one write operation of the family; argument: what the operation writes besides
    // the state (the stage of a stage write). Another family's operation is refused
    // without a device call.
    virtual void Write(const DeviceOperation& operation, int argument) = 0;
    // Calls the device's initialisation entry point with exactly the arguments of
    // connect-and-read: true when it answers.
    virtual bool Probe() = 0;
    // The device takes profile (from 0) as its active one; false when it cannot now.
    virtual bool SwitchProfile(int /*profile*/) { return false; }
    // The device did not come back from its restart in time: stop waiting for it (its
    // next read shows whether it is there).
    virtual void StopWaitingForRestart() { restart = RestartWait::None; }

    // What a service tells the window showing its device, from any thread (the worker,
    // the library's report threads): a word naming what happened and two numbers. One
    // listener per variant (the last to listen); without one the news is dropped.
    // StopListening removes the listener only if `owner` registered it, and returns once
    // no call of it runs any more.
    using Listener = std::function<void(std::string_view what, std::intptr_t w, std::intptr_t l)>;
    static void Listen(Variant variant, const void* owner, Listener listener);
    static void StopListening(Variant variant, const void* owner);
    static void Tell(Variant variant, std::string_view what, std::intptr_t w = 0, std::intptr_t l = 0);

protected:
    // Every write ends here (on the worker): it remembers whether the device took the
    // change, and when it did not, reads the device again (`readBack`, reads only, no
    // retry) so the state holds what the device holds, or that it is gone.
    void AfterWrite(bool accepted, const std::function<void()>& readBack);
    void Tell(std::string_view what, std::intptr_t w = 0, std::intptr_t l = 0) const { Tell(variant_, what, w, l); }

private:
    Variant variant_;
};

} // namespace halvoren
