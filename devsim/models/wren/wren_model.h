// The Wren keyboard. The library keeps no copy: every write goes to the keyboard's
// memory (layout.h) at once, every read comes from it. The keyboard has no reports.
#pragma once

#include "devsim/core/device_model.h"

namespace devsim::wren {

class WrenModel : public DeviceModel {
public:
    Variant variant() const override { return Variant::wren; }
    int factoryImageCount() const override { return 1; }
    ConfigMemory factoryImage(int n) const override;                  // default_image.cpp
    std::string factoryFileName(int n) const override;
    std::optional<int> call(std::string_view entry, const CallArgs& args,
                            DeviceAccess& device) const override;    // entry_points.cpp
    bool libraryOnly(std::string_view) const override { return false; }
    bool changeReport(const DeviceState&, int&, int&) const override { return false; }
    bool press(DeviceState& state, std::string_view button, int number) const override;
};

void RegisterWren();

} // namespace devsim::wren
