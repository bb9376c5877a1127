/*
 * Keeps one registered model per variant, filled on first lookup, and strips a variant's suffix
 * from exported names. ModelOf runs the registration of all models once, even when first called
 * from several threads, before returning any model.
 */
#include "devsim/core/device_model.h"

#include <array>
#include <cassert>
#include <mutex>

namespace devsim {

void RegisterAllModels(); // models/all_models.cpp

namespace {
// A function-local static, so the array exists before the first registration whatever the order of
// static initialisation.
std::array<std::unique_ptr<DeviceModel>, kVariantCount>& Models() {
    static std::array<std::unique_ptr<DeviceModel>, kVariantCount> models;
    return models;
}
} // namespace

void RegisterModel(std::unique_ptr<DeviceModel> model) {
    Models()[static_cast<int>(model->variant())] = std::move(model);
}

const DeviceModel& ModelOf(Variant v) {
    static std::once_flag once;
    std::call_once(once, RegisterAllModels);
    const auto& m = Models()[static_cast<int>(v)];
    assert(m && "every variant registers a model");
    return *m;
}

std::string_view EntryOf(Variant v, std::string_view name) {
    std::string_view suffix = Info(v).suffix;
    // The name must be strictly longer than the suffix. For example, "Device_Get_VID_Tern" with
    // "_Tern" loses its last five characters. An empty suffix leaves every name unchanged.
    if (!suffix.empty() && name.size() > suffix.size() && name.substr(name.size() - suffix.size()) == suffix)
        name.remove_suffix(suffix.size());
    return name;
}

} // namespace devsim
