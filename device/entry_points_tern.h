// Entry points of the mouse library "Corvantis_Tern.dll" (55 names, suffix "_Tern"), in the
// order they are looked up: the 46 rows of the family (entry_points_tern_family.h) with
// the Tern's own nine after Device_SetCallBack_Tern.
// The exact names, spelled out, are in library_names.cpp.
#pragma once

#include "device/entry_points_tern_family.h"

// The Tern's own rows: reset report, LED strip (32 effects of three bytes, the 8-byte
// lighting-switch block, power, sound control).
#define HALVOREN_TERN_OWN_ENTRY_POINTS(X)                                                                            \
    X(Device_SetResetCallBack_Tern, "p,p", (device::ResetHandler handler, void* context), (handler, context))        \
    X(Devcie_Get_Uart_Led_Data_Tern, "i,b1,b1,b1", (int effect, device::Byte* a, device::Byte* b, device::Byte* c),  \
      (effect, a, b, c))                                                                                             \
    X(Devcie_Set_Uart_Led_Data_Tern, "i,i,i,i", (int effect, int a, int b, int c), (effect, a, b, c))                \
    X(Devcie_Get_Led_Mode_Data_Tern, "b8", (device::Byte* block), (block))                                           \
    X(Devcie_Set_Led_Mode_Data_Tern, "b8", (const device::Byte* block), (block))                                     \
    X(Devcie_Set_LED_Power_Tern, "i", (int power), (power))                                                          \
    /* "out value" without a width: an int, which a library writing one byte cannot overrun. */                      \
    X(Devcie_Get_LED_Power_Tern, "o", (int* power), (power))                                                         \
    X(Device_Get_Uart_Led_Voice_Control_Tern, "b1,b1,b1",                                                            \
      (device::Byte* level, device::Byte* reaction, device::Byte* test), (level, reaction, test))                    \
    X(Device_Set_Uart_Led_Voice_Control_Tern, "i,i,i", (int level, int reaction, int test), (level, reaction, test))

#define HALVOREN_TERN_ENTRY_POINTS(X) \
    HALVOREN_TERN_FAMILY_ENTRY_POINTS(X, _Tern, 256, HALVOREN_TERN_FAMILY_SET_LED_RATE, HALVOREN_TERN_OWN_ENTRY_POINTS)
