// The entry points Tern, Plover and Avocet share, without their suffix, taken from the
// loader's slots of one of the three libraries. Code that serves the three mice calls
// lib.Devcie_Get_Key_Mode(...) and the library decides which device it reaches; what only
// one mouse has (the Tern's strip, the Avocet's combos) is called through the loader.
#pragma once

#include "device/dll_function_manager.h"
#include "mouse/mouse_variant.h"

namespace mouse {

// The LED-rate write differs (Avocet takes a third argument), so the shared table leaves
// that row out; see SetLedBreathRate.
#define HV_MOUSE_NO_ROW(X, S)

struct TernFamilyLibrary {
    Variant variant;
    device::DLLFunctionManager* manager;
#define HV_MOUSE_FAMILY_SLOT(Name, Spec, Params, Args) int(HV_STDCALL* Name) Params = nullptr;
    HALVOREN_TERN_FAMILY_ENTRY_POINTS(HV_MOUSE_FAMILY_SLOT, , 0, HV_MOUSE_NO_ROW,
                                      HALVOREN_TERN_FAMILY_NO_OWN_ENTRY_POINTS)
#undef HV_MOUSE_FAMILY_SLOT

    // Device_Set_LED_Breath_Rate: (speed, brightness), and Avocet's third argument.
    int SetLedBreathRate(int speed, int brightness, int avocetRateFlag) const;
    // The image read for saving: EEPROM_Save_Configuration (Tern, Plover) or
    // Devcie_Get_Device_Data_Avocet(buffer, size).
    int ReadImage(unsigned char* buffer, int size) const;
};

// The slots of a Tern-family mouse's library (Tern, Plover or Avocet).
TernFamilyLibrary TernFamilyLibraryOf(Variant v, device::DLLFunctionManager& manager);
inline TernFamilyLibrary TernFamilyLibraryOf(Variant v) {
    return TernFamilyLibraryOf(v, *device::DLLFunctionManager::GetInstance());
}

} // namespace mouse
