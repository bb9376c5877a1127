// Entry points of the mouse library "Corvantis_heron.dll" (78 names, suffix "_Heron"), in
// the order they are looked up. Row format: device/entry_point_table.h.
//
// The library keeps a copy of the device data: ReadMCUDevice fills it from the device, the
// getters and setters work on it, WriteMCUDevice(2048) writes it back. Profiles are 0..1,
// keys 0-based, stages 1-based where the setter says "stage" and 0-based in the CPI value
// calls, fire-macro slots 0..9. Values the program keeps as integers come back through
// int out-variables; key assignment bytes through byte out-variables.
#pragma once

#include "device/entry_point_table.h"

#define HALVOREN_HERON_ENTRY_POINTS(X) \
    X(InitMCUDevice_Heron, "i,i", (int vid, int pid), (vid, pid)) \
    X(Device_Get_Led_Type_Heron, "o", (int* type), (type)) \
    X(Device_Set_Led_Type_Heron, "i", (int type), (type)) \
    X(Device_Get_Led_On_Off_Heron, "o", (int* off), (off)) \
    X(Device_Set_Led_On_Off_Heron, "i", (int off), (off)) \
    X(Device_Get_Led_B4CPI_On_Off_Heron, "o", (int* on), (on)) \
    X(Device_Set_Led_B4CPI_On_Off_Heron, "i", (int on), (on)) \
    X(Device_Get_Led_LCPI_On_Off_Heron, "o", (int* on), (on)) \
    X(Device_Set_Led_LCPI_On_Off_Heron, "i", (int on), (on)) \
    X(Device_Get_Led_FireFn_On_Off_Heron, "o", (int* on), (on)) \
    X(Device_Set_Led_FireFn_On_Off_Heron, "i", (int on), (on)) \
    X(Device_Get_Save_KeyMode_On_Off_Heron, "o", (int* on), (on)) \
    X(Device_Set_Save_KeyMode_On_Off_Heron, "i", (int on), (on)) \
    X(Device_Get_Key_Mode_Heron, "o", (int* profile), (profile)) \
    X(Device_Set_Key_Mode_Heron, "i", (int profile), (profile)) \
    /* The getter mirrors the setter: blue, green, red, then the 1-based stage. */ \
    X(Device_Get_CPI_RGB_Heron, "o,o,o,i", (int* blue, int* green, int* red, int stage), (blue, green, red, stage)) \
    X(Device_Set_CPI_RGB_Heron, "i,i,i,i", (int blue, int green, int red, int stage), (blue, green, red, stage)) \
    X(Device_Get_MCULED_Control_Heron, "o", (int* control), (control)) \
    X(Device_Set_MCULED_Control_Heron, "i", (int control), (control)) \
    X(Device_Get_Key_Count_Heron, "o", (int* count), (count)) \
    X(Device_Set_Key_Count_Heron, "i", (int count), (count)) \
    X(Device_Get_MCULED_Count_Heron, "o", (int* count), (count)) \
    X(Device_Set_MCULED_Count_Heron, "i", (int count), (count)) \
    X(Device_Get_MCULED_Current_Mode_Heron, "o", (int* mode), (mode)) \
    X(Device_Set_MCULED_Current_Mode_Heron, "i", (int mode), (mode)) \
    X(Device_Get_RB_Current_Mode_Heron, "o", (int* mode), (mode)) \
    X(Device_Set_RB_Current_Mode_Heron, "i", (int mode), (mode)) \
    X(Device_Get_MCULED_Current_Step_Heron, "o", (int* step), (step)) \
    X(Device_Set_MCULED_Current_Step_Heron, "i", (int step), (step)) \
    X(Device_Get_MiddleKey_Press_Type_Heron, "o", (int* type), (type)) \
    X(Device_Set_MiddleKey_Press_Type_Heron, "i", (int type), (type)) \
    X(Device_Get_CPIKey_Press_Type_Heron, "o", (int* type), (type)) \
    X(Device_Set_CPIKey_Press_Type_Heron, "i", (int type), (type)) \
    X(Device_Get_GunKey_Press_Type_Heron, "o", (int* type), (type)) \
    X(Device_Set_GunKey_Press_Type_Heron, "i", (int type), (type)) \
    X(Device_Get_Fire_Count_Heron, "o", (int* count), (count)) \
    X(Device_Set_Fire_Count_Heron, "i", (int count), (count)) \
    X(Device_Get_Fire_Time_Heron, "o", (int* interval), (interval)) \
    X(Device_Set_Fire_Time_Heron, "i", (int interval), (interval)) \
    X(Device_Get_Sensor_Ori_Heron, "o", (int* orientation), (orientation)) \
    X(Device_Set_Sensor_Ori_Heron, "i", (int orientation), (orientation)) \
    X(Device_Get_DeviceVID_Heron, "o", (int* vid), (vid)) \
    X(Device_Set_DeviceVID_Heron, "i", (int vid), (vid)) \
    X(Device_Get_DevicePID_Heron, "o", (int* pid), (pid)) \
    X(Device_Set_DevicePID_Heron, "i", (int pid), (pid)) \
    X(Device_Get_CPI_Step_Heron, "o", (int* step), (step)) \
    X(Device_Set_CPI_Step_Heron, "i", (int step), (step)) \
    X(Device_Get_Current_CPI_Heron, "o", (int* stage), (stage)) \
    X(Device_Set_Current_CPI_Heron, "i", (int stage), (stage)) \
    /* The getter mirrors the setter: value index first, then the 0-based stage. */ \
    X(Device_Get_CPI_Value_Heron, "o,i", (int* valueIndex, int stage), (valueIndex, stage)) \
    X(Device_Set_CPI_Value_Heron, "i,i", (int valueIndex, int stage), (valueIndex, stage)) \
    X(Device_Get_Pro_File_Data_Heron, "i,i,b1,b1,b1", \
      (int profile, int key, device::Byte* kind, device::Byte* p1, device::Byte* p2), (profile, key, kind, p1, p2)) \
    X(Device_Set_Pro_File_Data_Heron, "i,i,i,i,i", (int profile, int key, int kind, int p1, int p2), \
      (profile, key, kind, p1, p2)) \
    /* Fire macros: a 32-byte slot record (byte 16 = stop flag), the Y-axis offset, the */ \
    /* colour and the 24-byte step stream of one slot. */ \
    X(Device_Get_Fire_Macro_Data_Heron, "i,b32", (int slot, device::Byte* record), (slot, record)) \
    X(Device_Set_Fire_Macro_Data_Heron, "i,b32", (int slot, const device::Byte* record), (slot, record)) \
    X(Device_Get_Fire_YAxis_Heron, "i,o", (int slot, int* offset), (slot, offset)) \
    X(Device_Set_Fire_YAxis_Heron, "i,i", (int slot, int offset), (slot, offset)) \
    X(Device_Get_Fire_RGB_Heron, "i,o,o,o", (int slot, int* red, int* green, int* blue), (slot, red, green, blue)) \
    X(Device_Set_Fire_RGB_Heron, "i,i,i,i", (int slot, int red, int green, int blue), (slot, red, green, blue)) \
    X(Device_Get_Fire_Buffer_Heron, "i,b24", (int slot, device::Byte* steps), (slot, steps)) \
    X(Device_Set_Fire_Buffer_Heron, "i,b24", (int slot, const device::Byte* steps), (slot, steps)) \
    /* A macro slot at an address of the macro memory: 32-byte name (big-endian units), */ \
    /* 224-byte data field. */ \
    X(Device_Get_Macro_Buffer_Heron, "i,b32,b224", (int address, device::Byte* name, device::Byte* data), \
      (address, name, data)) \
    X(Device_Set_Macro_Buffer_Heron, "i,b32,b224", (int address, const device::Byte* name, const device::Byte* data), \
      (address, name, data)) \
    X(Device_Get_MCU_LED_Source_Heron, "o", (int* source), (source)) \
    X(Device_Set_MCU_LED_Source_Heron, "i", (int source), (source)) \
    X(WriteMCUDevice_Heron, "i", (int size), (size)) \
    /* Writes the fire-macro data of the copy to the device. */ \
    X(WriteFireData_Heron, "", (), ()) \
    /* Returns 0x8000FFFF when the device holds no valid configuration. */ \
    X(ReadMCUDevice_Heron, "", (), ()) \
    X(Device_Get_Data_By_Addr_Heron, "i,n,b", (int address, int length, device::Byte* buffer), \
      (address, length, buffer)) \
    X(CloseMCUDevice_Heron, "", (), ()) \
    X(Device_Get_Device_Data_Heron, "b2048,i", (device::Byte* image, int size), (image, size)) \
    /* marker: 1 when the image comes from a default file, 0 for a user file. */ \
    X(Device_Set_Device_Data_Heron, "b2048,i,i", (const device::Byte* image, int size, int marker), \
      (image, size, marker)) \
    X(Device_Get_LedSpecialKeys_Heron, "o,o,o,o", (int* b4cpi, int* lcpi, int* fireFn, int* saveKeyMode), \
      (b4cpi, lcpi, fireFn, saveKeyMode)) \
    X(Device_Set_LedSpecialKeys_Heron, "i,i,i,i", (int b4cpi, int lcpi, int fireFn, int saveKeyMode), \
      (b4cpi, lcpi, fireFn, saveKeyMode)) \
    X(Device_Get_Change_Data_Heron, "o,o", (int* profile, int* stage), (profile, stage)) \
    X(Device_SetCallBack_Heron, "p,p", (device::ChangeHandler handler, void* context), (handler, context)) \
    /* Raw device memory: (buffer, address, length, the same buffer again). What the */ \
    /* library does with the second buffer argument is unknown, so neither is const. */ \
    X(Device_Write_Value_Heron, "b,i,n,b", (device::Byte* buffer, int address, int length, device::Byte* again), \
      (buffer, address, length, again)) \
    X(Device_Read_Value_Heron, "b,i,n,b", (device::Byte* buffer, int address, int length, device::Byte* again), \
      (buffer, address, length, again))
