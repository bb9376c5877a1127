// DLLFunctionManager: the one process-wide object that loads the six device libraries and
// keeps the address of every entry point the program knows.
//
// Callers reach a device by calling a slot, for example
//     device::DLLFunctionManager::GetInstance()->InitMCUDevice_Tern(vid, pid, 1)
// and examining the integer result (0 = success). A slot is never null: when the library or
// the name was missing it holds a stand-in with the same arguments that returns
// kMissingEntryPointResult, so every caller sees an ordinary failure. Found() tells the
// two apart.
//
// The per-block device reads and writes the pages use are free functions taking the
// manager, each in the file of the block's subsystem; this class only loads and holds.
#pragma once

#include <array>

#include "device/entry_points.h"
#include "platform/library.h"

namespace device {

// What a slot returns when its library or its name was missing (any non-zero result is a
// failure to every caller).
inline constexpr int kMissingEntryPointResult = 1;

class DLLFunctionManager {
public:
    // The one instance. The first call creates it and loads the libraries (a second
    // thread calling at the same moment waits for that); it is never destroyed and the
    // libraries are never unloaded. Later installed libraries are not picked up.
    static DLLFunctionManager* GetInstance();
    // The instance when a GetInstance call has made it, else null (loads nothing: for the
    // window's thread, which leaves loading the libraries to the device worker).
    static const DLLFunctionManager* IfLoaded();

    DLLFunctionManager(const DLLFunctionManager&) = delete;
    DLLFunctionManager& operator=(const DLLFunctionManager&) = delete;

    // The library's module handle; null when it could not be loaded.
    void* Module(Variant v) const { return modules_[halvoren::SlotOf(v)]; }
    // True when the library exported the name, false when the slot holds the stand-in.
    bool Found(EntryPoint e) const { return found_[EntryPointIndex(e)]; }
    // Why the variant's library is not there to use (None: it loaded).
    platform::LibraryProblem Problem(Variant v) const { return problems_[halvoren::SlotOf(v)]; }
    // The library is the program's own device emulator (its version information says so),
    // not the device maker's: the device it reaches is a demo.
    bool Emulated(Variant v) const { return emulated_[halvoren::SlotOf(v)]; }
    bool AnyEmulated() const;

private:
    DLLFunctionManager();

    // Module handles by slot of the variant table (null when loading failed).
    std::array<void*, halvoren::kVariants.size()> modules_{};
    std::array<platform::LibraryProblem, halvoren::kVariants.size()> problems_{};
    std::array<bool, halvoren::kVariants.size()> emulated_{};
    std::array<bool, kEntryPointCount> found_{};

public:
    // One slot per entry point, named as exported, library by library in the order Wren,
    // Heron, Heron_Driver, Tern, Plover, Avocet. Written only while the instance is
    // created, so any thread may call them afterwards.
#define HV_ENTRY_POINT_SLOT(Name, Spec, Params, Args) fn::Name Name = nullptr;
    HALVOREN_ALL_ENTRY_POINTS(HV_ENTRY_POINT_SLOT)
#undef HV_ENTRY_POINT_SLOT
};

} // namespace device
