// The entry points the Tern, Plover and Avocet libraries share, written once. Row format:
// device/entry_point_table.h; the tables themselves are in entry_points_tern.h,
// entry_points_plover.h and entry_points_avocet.h.
//
// HALVOREN_TERN_FAMILY_ENTRY_POINTS(X, S, MACRO_BUFFER, SET_LED_RATE, OWN) lists the rows in
// the order of the libraries' lists, with:
//   S             the name suffix (_Tern, _Plover, _Avocet), pasted to each family name;
//   MACRO_BUFFER  the size of the macro data buffers: 256 for the 224-byte data field of
//                 Tern and Plover (the size callers pass), 512 for Avocet's 488-byte field
//                 (so the library never writes past the caller's buffer);
//   SET_LED_RATE  SET_LED_RATE(X, S) gives the Device_Set_LED_Breath_Rate row, whose
//                 arguments differ (Avocet takes a third one);
//   OWN           OWN(X) gives the variant's own rows, which come after Device_SetCallBack
//                 and before the two last rows.
//
// Profiles are 0-based in the key-mode calls and 1-based (profile + 1) in the key calls;
// keys are 1-based; stages are 0..6 in the per-stage calls and the current stage is
// 1-based. Key assignment bytes, stage colours and the fire-macro adjustments are bytes;
// everything else the program keeps as an integer.
#pragma once

#include "device/entry_point_table.h"

#define HALVOREN_TERN_FAMILY_ENTRY_POINTS(X, S, MACRO_BUFFER, SET_LED_RATE, OWN) \
    X(InitMCUDevice##S, "i,i,i", (int vid, int pid, int fireMacroSupport), (vid, pid, fireMacroSupport)) \
    X(Device_Get_LED_Breath_Mode##S, "o", (int* mode), (mode)) \
    X(Device_Set_LED_Breath_Mode##S, "i", (int mode), (mode)) \
    X(Device_Get_VID##S, "o", (int* vid), (vid)) \
    X(Device_Set_VID##S, "i", (int vid), (vid)) \
    X(Device_Get_PID##S, "o", (int* pid), (pid)) \
    X(Device_Set_PID##S, "i", (int pid), (pid)) \
    X(Device_Get_Number_CPI##S, "o", (int* count), (count)) \
    X(Device_Set_Number_CPI##S, "i", (int count), (count)) \
    X(Device_Get_CPI_Value##S, "i,o", (int stage, int* valueIndex), (stage, valueIndex)) \
    X(Device_Set_CPI_Value##S, "i,i", (int stage, int valueIndex), (stage, valueIndex)) \
    X(Device_Get_CPI_Color##S, "i,b1,b1,b1", (int stage, device::Byte* red, device::Byte* green, device::Byte* blue), \
      (stage, red, green, blue)) \
    X(Device_Set_CPI_Color##S, "i,i,i,i", (int stage, int red, int green, int blue), (stage, red, green, blue)) \
    X(Device_Get_User_Color##S, "b1,b1,b1", (device::Byte* red, device::Byte* green, device::Byte* blue), \
      (red, green, blue)) \
    X(Device_Set_User_Color##S, "i,i,i", (int red, int green, int blue), (red, green, blue)) \
    X(Devcie_Get_USB_Product_String##S, "b,n", (device::Byte* text, int size), (text, size)) \
    X(Devcie_Set_USB_Product_String##S, "b,n", (const device::Byte* text, int length), (text, length)) \
    X(Device_Get_Current_CPI_Gear##S, "o", (int* stage), (stage)) \
    X(Device_Set_Current_CPI_Gear##S, "i", (int stage), (stage)) \
    X(Devcie_Get_Macro_Key##S, "i,i,b1,b1,b1,b1", \
      (int profile, int key, device::Byte* kind, device::Byte* p1, device::Byte* p2, device::Byte* p3), \
      (profile, key, kind, p1, p2, p3)) \
    X(Devcie_Set_Macro_Key##S, "i,i,i,i,i,i", (int profile, int key, int kind, int p1, int p2, int p3), \
      (profile, key, kind, p1, p2, p3)) \
    X(Devcie_Import_Base_Macro##S, "b,n", (const device::Byte* data, int length), (data, length)) \
    X(Devcie_Import_Patch_Code##S, "b,n", (const device::Byte* data, int length), (data, length)) \
    X(Devcie_Import_Configuration##S, "b2048,i", (const device::Byte* image, int length), (image, length)) \
    X(Devcie_Get_Report_Rate##S, "o", (int* rate), (rate)) \
    X(Devcie_Set_Report_Rate##S, "i", (int rate), (rate)) \
    X(Devcie_Get_Sensor_Rotation##S, "o", (int* angle), (angle)) \
    X(Devcie_Set_Sensor_Rotation##S, "i", (int angle), (angle)) \
    X(Device_Get_LED_Breath_Rate##S, "o,o", (int* speed, int* brightness), (speed, brightness)) \
    SET_LED_RATE(X, S) \
    X(EEPROM_Save_Configuration##S, "b2048", (device::Byte* image), (image)) \
    /* marker: 1 when the image comes from a default file, 0 for a user file. */ \
    X(EEPROM_Write_Configuration##S, "b2048,i", (const device::Byte* image, int marker), (image, marker)) \
    X(Device_Get_Data_By_Addr##S, "i,n,b", (int address, int length, device::Byte* buffer), (address, length, buffer)) \
    X(Devcie_Get_Key_Mode##S, "o", (int* profile), (profile)) \
    X(Devcie_Set_Key_Mode##S, "i", (int profile), (profile)) \
    /* The program passes the address of its strip model flag twice; 0x8000FFFF means the */ \
    /* device holds no valid configuration. */ \
    X(ReadDeviceData##S, "o,o", (int* stripModel, int* stripModelAgain), (stripModel, stripModelAgain)) \
    X(Device_Get_Fire_Key_Data##S, "i,o,o", (int preset, int* count, int* interval), (preset, count, interval)) \
    X(Device_Set_Fire_Key_Data##S, "i,i,i", (int preset, int count, int interval), (preset, count, interval)) \
    /* index -1 appends; a null name and data with length 0 remove the macro at index. */ \
    X(Device_Set_Macro_Data##S, "i,b16,b" #MACRO_BUFFER ",i", \
      (int index, const device::Byte* name, const device::Byte* data, int length), (index, name, data, length)) \
    X(Device_Get_Macro_Data##S, "i,b32,b" #MACRO_BUFFER ",o,o", \
      (int index, device::Byte* name, device::Byte* data, int* id, int* length), (index, name, data, id, length)) \
    X(Device_Get_Fire_Macro_Data##S, "i,b24,b1,b1,o,o,o", \
      (int slot, device::Byte* steps, device::Byte* xAdjust, device::Byte* yAdjust, int* red, int* green, int* blue), \
      (slot, steps, xAdjust, yAdjust, red, green, blue)) \
    X(Device_Set_Fire_Macro_Data##S, "i,b24,i,i,i,i,i", \
      (int slot, const device::Byte* steps, int xAdjust, int yAdjust, int red, int green, int blue), \
      (slot, steps, xAdjust, yAdjust, red, green, blue)) \
    X(Device_Get_Change_Data##S, "o,o", (int* profile, int* stage), (profile, stage)) \
    X(Device_SetCallBack##S, "p,p", (device::ChangeHandler handler, void* context), (handler, context)) \
    OWN(X) \
    X(Device_Check_Change_Macro_Length##S, "i,i", (int index, int length), (index, length)) \
    X(Device_Set_Macro_Name##S, "i,b16", (int id, const device::Byte* name), (id, name))

// Device_Set_LED_Breath_Rate of Tern and Plover: (speed, brightness).
#define HALVOREN_TERN_FAMILY_SET_LED_RATE(X, S)                                               \
    X(Device_Set_LED_Breath_Rate##S, "i,i", (int speed, int brightness), (speed, brightness))

// For a variant without rows of its own.
#define HALVOREN_TERN_FAMILY_NO_OWN_ENTRY_POINTS(X)
