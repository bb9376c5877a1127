// What a variant's model provides to the core: its factory images and the behaviour of
// each entry point. A model works on the device state the core hands it (memory included)
// and asks the core for what only the library can do (report handlers, restarts).
//
// Adding a variant's model: a folder under devsim/models/ with a class derived from
// DeviceModel, and one line in models/all_models.cpp that registers it.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "devsim/core/call_args.h"
#include "devsim/core/config_memory.h"
#include "devsim/core/state_folder.h"
#include "devsim/core/variant.h"

namespace devsim {

inline constexpr int kOk = 0;
inline constexpr int kFailed = 1;
// The result of a read while the device holds no valid configuration.
inline constexpr int kNoConfiguration = static_cast<int>(0x8000FFFFu);

// How the device comes back after it restarted (image write, report-rate change).
enum class RestartKind {
    resetReport,   // the library calls the registered reset handler
    reconnect,     // Windows sees the device removed, then arriving again
};

using ChangeHandlerFn = void (*)(int*, int*, void*);
using ResetHandlerFn = void (*)(int*, void*);

// The part of the library a model's entry point may use during one call.
class DeviceAccess {
public:
    virtual ~DeviceAccess() = default;
    virtual DeviceState& state() = 0;
    virtual void setChangeHandler(ChangeHandlerFn handler, void* context) = 0;
    virtual void setResetHandler(ResetHandlerFn handler, void* context) = 0;
    // The device restarts once this call has returned.
    virtual void restart() = 0;
};

class DeviceModel {
public:
    virtual ~DeviceModel() = default;
    virtual Variant variant() const = 0;
    virtual RestartKind restartKind() const { return RestartKind::reconnect; }

    // Factory configurations 1..count and the file names they are installed under.
    virtual int factoryImageCount() const { return 3; }
    virtual ConfigMemory factoryImage(int n) const = 0;
    virtual std::string factoryFileName(int n) const = 0;

    // Runs one entry point; `entry` is the exported name without the variant's suffix.
    // nullopt: the model does not know the entry point (the call fails).
    virtual std::optional<int> call(std::string_view entry, const CallArgs& args, DeviceAccess& device) const = 0;

    // Entry points that only talk to the library (registering handlers): they work while
    // the device is absent or restarting.
    virtual bool libraryOnly(std::string_view entry) const = 0;

    // The values of a change report: active profile (0-based) and current stage (1-based).
    virtual bool changeReport(const DeviceState& state, int& profile, int& stage) const = 0;

    // What the device's own buttons do ("profile N", "stage N", N as printed on the
    // device, from 1). False for a button the device does not have or a bad number.
    virtual bool press(DeviceState& state, std::string_view button, int number) const = 0;
};

// The registered models, by variant. Every variant has one (pending ones included).
const DeviceModel& ModelOf(Variant v);
void RegisterModel(std::unique_ptr<DeviceModel> model);

// Strips the variant's suffix from an exported name ("Device_Get_VID_Tern" ->
// "Device_Get_VID"); names without it stay as they are.
std::string_view EntryOf(Variant v, std::string_view exportedName);

} // namespace devsim
