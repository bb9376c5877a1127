// The device model shared by Heron and Heron_Driver. The device's configuration memory
// (layout.h) is what the device keeps; the library works on its own copy of it: getters
// and setters use the copy, ReadMCUDevice refreshes it from the device and WriteMCUDevice
// commits it. Only the whole-image calls, the raw value calls and the fire-data commit
// reach the device memory directly.
#pragma once

#include "devsim/core/device_model.h"
#include "devsim/models/heron_family/library_copy.h"
#include "devsim/models/heron_family/traits.h"

namespace devsim::heron {

class HeronFamilyModel : public DeviceModel {
public:
    explicit HeronFamilyModel(const Traits& traits) : traits_(traits) {}

    Variant variant() const override { return traits_.variant; }
    RestartKind restartKind() const override { return RestartKind::reconnect; }
    ConfigMemory factoryImage(int n) const override;                  // factory_images.cpp
    std::string factoryFileName(int n) const override;
    std::optional<int> call(std::string_view entry, const CallArgs& args,
                            DeviceAccess& device) const override;    // entry_points.cpp
    bool libraryOnly(std::string_view entry) const override;
    // Also brings the library's copy up to date: the library learns the new profile and
    // stage from the report it passes on.
    bool changeReport(const DeviceState& state, int& profile, int& stage) const override;
    bool press(DeviceState& state, std::string_view button, int number) const override;

private:
    const Traits& traits_;
    mutable LibraryCopy copy_;
};

void RegisterHeronFamily();

} // namespace devsim::heron
