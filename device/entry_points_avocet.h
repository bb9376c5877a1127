// Entry points of the mouse library "Corvantis_Avocet.dll" (51 names), in the order they
// are looked up: the 46 rows of the family (entry_points_tern_family.h, suffix "_Avocet")
// with the Avocet's own five after Device_SetCallBack_Avocet. The two random-time names
// carry no suffix: Device_Get_Increased_Random_Time, Device_Set_Increased_Random_Time.
#pragma once

#include "device/entry_points_tern_family.h"

// The LED rate is read as (speed, brightness) like the other two libraries, but written
// with a third argument: 0 when the speed slider is the "RGB" one, else 1.
#define HALVOREN_AVOCET_SET_LED_RATE(X, S) \
    X(Device_Set_LED_Breath_Rate##S, "i,i,i", (int speed, int brightness, int rgbFlag), (speed, brightness, rgbFlag))

// Combo slots are 2 (combo A) and 4 (combo B), each a 4-byte block in key assignment
// encoding, passed by address; the random time is 0 (off) or 1..255.
#define HALVOREN_AVOCET_OWN_ENTRY_POINTS(X)                                                      \
    X(Devcie_Get_Combo_Key_Avocet, "i,b4", (int slot, device::Byte* block), (slot, block))       \
    X(Devcie_Set_Combo_Key_Avocet, "i,b4", (int slot, const device::Byte* block), (slot, block)) \
    X(Devcie_Get_Device_Data_Avocet, "b2048,i", (device::Byte* image, int size), (image, size))  \
    X(Device_Get_Increased_Random_Time, "o", (int* time), (time))                                \
    X(Device_Set_Increased_Random_Time, "i", (int time), (time))

#define HALVOREN_AVOCET_ENTRY_POINTS(X) \
    HALVOREN_TERN_FAMILY_ENTRY_POINTS(X, _Avocet, 512, HALVOREN_AVOCET_SET_LED_RATE, HALVOREN_AVOCET_OWN_ENTRY_POINTS)
