// The entry points Heron and Heron_Driver share, without their suffix, taken from the
// loader's slots of one of the two libraries. Code that serves both mice calls
// lib.Device_Get_Key_Mode(...) and the library decides which device it reaches; what only
// one of them has (Heron's LED group and press types, Heron_Driver's CPI/LED block) is
// called through the loader.
#pragma once

#include <mutex>

#include "device/dll_function_manager.h"
#include "mouse/mouse_variant.h"

namespace mouse {

// Names both libraries export with the same arguments.
#define HV_HERON_FAMILY_SHARED(X) \
    X(Device_Get_Key_Mode) X(Device_Set_Key_Mode) X(Device_Get_CPI_RGB) X(Device_Set_CPI_RGB) \
    X(Device_Get_Fire_Count) X(Device_Set_Fire_Count) X(Device_Get_Fire_Time) X(Device_Set_Fire_Time) \
    X(Device_Get_CPI_Step) X(Device_Set_CPI_Step) X(Device_Get_Current_CPI) X(Device_Set_Current_CPI) \
    X(Device_Get_CPI_Value) X(Device_Set_CPI_Value) X(Device_Get_Pro_File_Data) X(Device_Set_Pro_File_Data) \
    X(WriteMCUDevice) X(ReadMCUDevice) X(CloseMCUDevice) X(Device_Get_Device_Data) X(Device_Set_Device_Data) \
    X(Device_Get_Macro_Buffer) X(Device_Set_Macro_Buffer)

struct HeronFamilyLibrary {
    Variant variant;
    device::DLLFunctionManager* manager;
#define HV_HERON_SLOT(Name) device::fn::Name##_Heron Name = nullptr;
    HV_HERON_FAMILY_SHARED(HV_HERON_SLOT)
#undef HV_HERON_SLOT

    // The open call: Heron_Driver also takes the four bytes of its CPI/LED block.
    int Open(int vid, int pid, const std::array<unsigned char, 4>& block) const;
};

// Whoever calls a Heron-family library holds its lock for the whole call sequence: the
// library keeps one copy of the device data and one open device, and the page's setters
// (user-interface thread), the device jobs (worker) and the stage check (its own thread)
// would otherwise interleave their calls. Recursive: an operation may run another.
std::recursive_mutex& HeronLibraryMutex(Variant v);

// The slots of a Heron-family mouse's library (Heron or Heron_Driver).
HeronFamilyLibrary HeronFamilyLibraryOf(Variant v, device::DLLFunctionManager& manager);

} // namespace mouse
