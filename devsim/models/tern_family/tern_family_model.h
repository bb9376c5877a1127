// The device model shared by Tern, Plover and Avocet. All settings live in the
// configuration memory (layout.h): every getter reads it, every setter writes it and
// reseals it, so the memory and what the entry points report can never disagree.
#pragma once

#include "devsim/core/device_model.h"
#include "devsim/models/tern_family/traits.h"

namespace devsim::tern {

class TernFamilyModel : public DeviceModel {
public:
    explicit TernFamilyModel(const Traits& traits) : traits_(traits) {}

    Variant variant() const override { return traits_.variant; }
    RestartKind restartKind() const override { return traits_.restartKind; }
    ConfigMemory factoryImage(int n) const override;                  // factory_images.cpp
    std::string factoryFileName(int n) const override;
    std::optional<int> call(std::string_view entry, const CallArgs& args,
                            DeviceAccess& device) const override;    // entry_points.cpp
    bool libraryOnly(std::string_view entry) const override;
    bool changeReport(const DeviceState& state, int& profile, int& stage) const override;
    bool press(DeviceState& state, std::string_view button, int number) const override;

private:
    const Traits& traits_;
};

void RegisterTernFamily();

} // namespace devsim::tern
