// Entry points of the keyboard library "Corvantis_Wren.dll" (12 names, no suffix), in the
// order they are looked up. Row format: device/entry_point_table.h.
#pragma once

#include "device/entry_point_table.h"

// Profiles are 0..1, macro indexes 0..5. Profile blocks are 216 bytes; macro names 32
// bytes (read: UTF-16 in the platform's byte order; written: big-endian units) with a
// 144-byte step block; the configuration image is 2048 bytes. The lighting record is read
// into four byte out-variables and written as four widened bytes.
#define HALVOREN_WREN_ENTRY_POINTS(X)                                                                                \
    X(InitMCUDevice, "i,i", (int vid, int pid), (vid, pid))                                                          \
    X(Device_GetProFileData, "i,b216", (int profile, device::Byte* block), (profile, block))                         \
    X(Device_GetMacroData, "i,b32,b144", (int index, device::Byte* name, device::Byte* steps), (index, name, steps)) \
    X(Device_WriteProFileData, "i,b216", (int profile, const device::Byte* block), (profile, block))                 \
    X(Device_WriteMacroData, "i,b32,b144", (int index, const device::Byte* name, const device::Byte* steps),         \
      (index, name, steps))                                                                                          \
    X(Device_GetProFileIndex, "o", (int* profile), (profile))                                                        \
    X(Device_WriteProFileIndex, "i", (int profile), (profile))                                                       \
    X(Device_ReloadDevice, "", (), ())                                                                               \
    X(Device_WriteEEpromData, "b2048", (const device::Byte* image), (image))                                         \
    X(Device_ReadEEPromData, "b2048", (device::Byte* image), (image))                                                \
    X(Device_GetLedData, "i,b1,b1,b1,b1",                                                                            \
      (int profile, device::Byte* type, device::Byte* speed, device::Byte* brightness, device::Byte* sync),          \
      (profile, type, speed, brightness, sync))                                                                      \
    X(Device_WriteLedData, "i,i,i,i,i", (int profile, int type, int speed, int brightness, int sync),                \
      (profile, type, speed, brightness, sync))
