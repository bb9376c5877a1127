/*
 * Fills a TernFamilyLibrary with one variant's entry points and routes the two calls whose form
 * differs between variants. Each shared slot gets the loader slot of the same name with the
 * variant's suffix. SetLedBreathRate and ReadImage switch on the stored variant.
 */
#include "mouse/tern_family_library.h"

#include <cassert>

namespace mouse {

TernFamilyLibrary TernFamilyLibraryOf(Variant v, device::DLLFunctionManager& m) {
    TernFamilyLibrary lib{v, &m};
// Token pasting picks the suffixed loader member, so the Tern case copies m.Name_Tern into
// lib.Name for each row of the list.
#define HV_FILL(Suffix, Name) lib.Name = m.Name##Suffix;
#define HV_FILL_TERN(Name, Spec, Params, Args) HV_FILL(_Tern, Name)
#define HV_FILL_PLOVER(Name, Spec, Params, Args) HV_FILL(_Plover, Name)
#define HV_FILL_AVOCET(Name, Spec, Params, Args) HV_FILL(_Avocet, Name)
    switch (v) {
    case Variant::Tern:
        HALVOREN_TERN_FAMILY_ENTRY_POINTS(HV_FILL_TERN, , 0, HV_MOUSE_NO_ROW, HALVOREN_TERN_FAMILY_NO_OWN_ENTRY_POINTS)
        break;
    case Variant::Plover:
        HALVOREN_TERN_FAMILY_ENTRY_POINTS(HV_FILL_PLOVER, , 0, HV_MOUSE_NO_ROW, HALVOREN_TERN_FAMILY_NO_OWN_ENTRY_POINTS)
        break;
    case Variant::Avocet:
        HALVOREN_TERN_FAMILY_ENTRY_POINTS(HV_FILL_AVOCET, , 0, HV_MOUSE_NO_ROW, HALVOREN_TERN_FAMILY_NO_OWN_ENTRY_POINTS)
        break;
    default: assert(!"not a Tern-family mouse");
    }
#undef HV_FILL_AVOCET
#undef HV_FILL_PLOVER
#undef HV_FILL_TERN
#undef HV_FILL
    return lib;
}

int TernFamilyLibrary::SetLedBreathRate(int speed, int brightness, int avocetRateFlag) const {
    switch (variant) {
    case Variant::Tern: return manager->Device_Set_LED_Breath_Rate_Tern(speed, brightness);
    case Variant::Plover: return manager->Device_Set_LED_Breath_Rate_Plover(speed, brightness);
    case Variant::Avocet: return manager->Device_Set_LED_Breath_Rate_Avocet(speed, brightness, avocetRateFlag);
    // Any other variant gets the missing-entry-point result instead of a call.
    default: return device::kMissingEntryPointResult;
    }
}

int TernFamilyLibrary::ReadImage(unsigned char* buffer, int size) const {
    if (variant == Variant::Avocet) return manager->Devcie_Get_Device_Data_Avocet(buffer, size);
    // Tern and Plover read with the buffer alone; size is passed on only to the Avocet call.
    return EEPROM_Save_Configuration(buffer);
}

} // namespace mouse
