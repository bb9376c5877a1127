// All entry points of the six libraries, generated from their tables: a function pointer
// type per name (device::fn::Name), an identifier per name (device::EntryPoint::Name) in
// slot order, and each table's rows as data (names, argument descriptions) for tests and
// tools.
#pragma once

#include <array>
#include <span>
#include <string_view>

#include "device/entry_points_avocet.h"
#include "device/entry_points_heron.h"
#include "device/entry_points_heron_driver.h"
#include "device/entry_points_plover.h"
#include "device/entry_points_tern.h"
#include "device/entry_points_wren.h"
#include "device/library_names.h"

// Applies X to every row of every library, in the order of the variant table: Wren, Heron,
// Heron_Driver, Tern, Plover, Avocet.
#define HALVOREN_ALL_ENTRY_POINTS(X)      \
    HALVOREN_WREN_ENTRY_POINTS(X)         \
    HALVOREN_HERON_ENTRY_POINTS(X)        \
    HALVOREN_HERON_DRIVER_ENTRY_POINTS(X) \
    HALVOREN_TERN_ENTRY_POINTS(X)         \
    HALVOREN_PLOVER_ENTRY_POINTS(X)       \
    HALVOREN_AVOCET_ENTRY_POINTS(X)

namespace device {

// Function pointer type of each entry point: int (HV_STDCALL*)(parameters).
namespace fn {
#define HV_ENTRY_POINT_TYPE(Name, Spec, Params, Args) using Name = int(HV_STDCALL*) Params;
HALVOREN_ALL_ENTRY_POINTS(HV_ENTRY_POINT_TYPE)
#undef HV_ENTRY_POINT_TYPE
} // namespace fn

// One identifier per entry point, in slot order.
enum class EntryPoint : int {
#define HV_ENTRY_POINT_ID(Name, Spec, Params, Args) Name,
    HALVOREN_ALL_ENTRY_POINTS(HV_ENTRY_POINT_ID)
#undef HV_ENTRY_POINT_ID
};

// One table row as data: "InitMCUDevice_Tern", "i,i,i", "(int vid, int pid, ...)", "(vid, pid, ...)".
struct EntryPointRow {
    std::string_view name;
    std::string_view spec;
    std::string_view parameters;
    std::string_view arguments;
};

namespace detail {
#define HV_ENTRY_POINT_ROW(Name, Spec, Params, Args) EntryPointRow{#Name, Spec, #Params, #Args},
inline constexpr EntryPointRow kWrenRows[] = {HALVOREN_WREN_ENTRY_POINTS(HV_ENTRY_POINT_ROW)};
inline constexpr EntryPointRow kHeronRows[] = {HALVOREN_HERON_ENTRY_POINTS(HV_ENTRY_POINT_ROW)};
inline constexpr EntryPointRow kHeronDriverRows[] = {HALVOREN_HERON_DRIVER_ENTRY_POINTS(HV_ENTRY_POINT_ROW)};
inline constexpr EntryPointRow kTernRows[] = {HALVOREN_TERN_ENTRY_POINTS(HV_ENTRY_POINT_ROW)};
inline constexpr EntryPointRow kPloverRows[] = {HALVOREN_PLOVER_ENTRY_POINTS(HV_ENTRY_POINT_ROW)};
inline constexpr EntryPointRow kAvocetRows[] = {HALVOREN_AVOCET_ENTRY_POINTS(HV_ENTRY_POINT_ROW)};
#undef HV_ENTRY_POINT_ROW
} // namespace detail

// The rows of a variant's library table, in lookup order.
inline constexpr std::span<const EntryPointRow> TableRows(Variant v) {
    switch (v) {
    case Variant::Wren: return detail::kWrenRows;
    case Variant::Heron: return detail::kHeronRows;
    case Variant::Heron_Driver: return detail::kHeronDriverRows;
    case Variant::Tern: return detail::kTernRows;
    case Variant::Plover: return detail::kPloverRows;
    case Variant::Avocet: return detail::kAvocetRows;
    }
    return {};
}

inline constexpr int kEntryPointCount = [] {
    int n = 0;
    for (const halvoren::VariantInfo& info : halvoren::kVariants) n += static_cast<int>(TableRows(info.variant).size());
    return n;
}();

inline constexpr int EntryPointIndex(EntryPoint e) { return static_cast<int>(e); }

// The variant whose library an entry point belongs to. The tables are laid out in the
// order of the variant table (HALVOREN_ALL_ENTRY_POINTS).
inline constexpr Variant LibraryOf(EntryPoint e) {
    int index = EntryPointIndex(e);
    for (const halvoren::VariantInfo& info : halvoren::kVariants) {
        const int size = static_cast<int>(TableRows(info.variant).size());
        if (index < size) return info.variant;
        index -= size;
    }
    return Variant::Avocet;
}
static_assert(LibraryOf(EntryPoint::InitMCUDevice) == Variant::Wren &&
                  LibraryOf(EntryPoint::InitMCUDevice_Heron) == Variant::Heron &&
                  LibraryOf(EntryPoint::InitMCUDevice_Heron_Driver) == Variant::Heron_Driver &&
                  LibraryOf(EntryPoint::InitMCUDevice_Tern) == Variant::Tern &&
                  LibraryOf(EntryPoint::InitMCUDevice_Plover) == Variant::Plover &&
                  LibraryOf(EntryPoint::InitMCUDevice_Avocet) == Variant::Avocet,
              "the entry points are laid out in the order of the variant table");

// The table row of an entry point.
inline constexpr const EntryPointRow& RowOf(EntryPoint e) {
    int index = EntryPointIndex(e);
    for (const halvoren::VariantInfo& info : halvoren::kVariants) {
        const std::span<const EntryPointRow> rows = TableRows(info.variant);
        if (index < static_cast<int>(rows.size())) return rows[index];
        index -= static_cast<int>(rows.size());
    }
    return detail::kWrenRows[0];
}

} // namespace device
