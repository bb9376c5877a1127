// The names each library exports, taken from the same tables the exports are built from.
#include "device/entry_points.h"
#include "devsim/core/control.h"

namespace devsim {

const std::vector<std::string_view>& Control::ExportNames(Variant v) {
    static const auto names = [] {
        std::vector<std::vector<std::string_view>> all;
        for (const halvoren::VariantInfo& info : halvoren::kVariants) { // same order as Variant
            std::vector<std::string_view> list;
            for (const device::EntryPointRow& row : device::TableRows(info.variant)) list.push_back(row.name);
            all.push_back(std::move(list));
        }
        return all;
    }();
    return names[static_cast<std::size_t>(v)];
}

} // namespace devsim
