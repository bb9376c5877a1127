#include "device/dll_function_manager.h"

#include <algorithm>
#include <atomic>
#include <type_traits>

#include "device/library_names.h"

namespace device {
namespace {

// The stand-in of every entry point: the same parameters and calling convention as the
// real one (so a __stdcall caller's stack stays balanced), no effect, a failure result.
#if defined(__GNUC__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-parameter"
#endif
#define HV_MISSING_ENTRY_POINT(Name, Spec, Params, Args)                      \
    int HV_STDCALL Missing_##Name Params { return kMissingEntryPointResult; }
HALVOREN_ALL_ENTRY_POINTS(HV_MISSING_ENTRY_POINT)
#undef HV_MISSING_ENTRY_POINT
#if defined(__GNUC__)
#pragma GCC diagnostic pop
#endif

// Fills one slot from the library's export of that exact name, or with the stand-in.
template <typename Fn>
bool Bind(void* module, const char* name, Fn& slot, std::type_identity_t<Fn> missing) {
    void* address = platform::FindExport(module, name);
    slot = address ? reinterpret_cast<Fn>(address) : missing;
    return address != nullptr;
}

std::atomic<const DLLFunctionManager*> g_loaded{nullptr};

// The program's device emulator names itself in its libraries' version information.
bool IsEmulator(void* module) {
    return module && platform::LibraryDescription(module).starts_with(kEmulatorDescription);
}

} // namespace

bool DLLFunctionManager::AnyEmulated() const {
    return std::any_of(emulated_.begin(), emulated_.end(), [](bool e) { return e; });
}

DLLFunctionManager* DLLFunctionManager::GetInstance() {
    // A function-local static is initialised once; a concurrent first call waits for it.
    // Deliberately never deleted: library threads may call back while the process ends.
    static DLLFunctionManager* const instance = [] {
        auto* made = new DLLFunctionManager();
        g_loaded = made;
        return made;
    }();
    return instance;
}

const DLLFunctionManager* DLLFunctionManager::IfLoaded() { return g_loaded; }

DLLFunctionManager::DLLFunctionManager() {
    // Library by library: load it by its bare file name, then at once look up each name of
    // its list. A missing library leaves a null handle, and FindExport finds nothing in it.
#define HV_BIND_ENTRY_POINT(Name, Spec, Params, Args)                                       \
    found_[EntryPointIndex(EntryPoint::Name)] = Bind(module, #Name, Name, &Missing_##Name);
#define HV_LOAD_LIBRARY(variant, TABLE)                                                       \
    {                                                                                         \
        const platform::LoadedLibrary loaded = platform::LoadLibraryByName(LibraryFileName(variant)); \
        void* const module = loaded.module;                                                   \
        modules_[halvoren::SlotOf(variant)] = module;                                         \
        problems_[halvoren::SlotOf(variant)] = loaded.problem;                                \
        emulated_[halvoren::SlotOf(variant)] = IsEmulator(module);                            \
        TABLE(HV_BIND_ENTRY_POINT)                                                            \
    }
    HV_LOAD_LIBRARY(Variant::Wren, HALVOREN_WREN_ENTRY_POINTS)
    HV_LOAD_LIBRARY(Variant::Heron, HALVOREN_HERON_ENTRY_POINTS)
    HV_LOAD_LIBRARY(Variant::Heron_Driver, HALVOREN_HERON_DRIVER_ENTRY_POINTS)
    HV_LOAD_LIBRARY(Variant::Tern, HALVOREN_TERN_ENTRY_POINTS)
    HV_LOAD_LIBRARY(Variant::Plover, HALVOREN_PLOVER_ENTRY_POINTS)
    HV_LOAD_LIBRARY(Variant::Avocet, HALVOREN_AVOCET_ENTRY_POINTS)
#undef HV_LOAD_LIBRARY
#undef HV_BIND_ENTRY_POINT
}

} // namespace device
