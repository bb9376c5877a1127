// Entry points of the mouse library "Corvantis_heron_Driver.dll" (29 names, suffix
// "_Heron_Driver"), in the order they are looked up. Row format: device/entry_point_table.h.
//
// The Heron library's model (a library copy of the device data, read, get/set, commit)
// with 40960-byte images. Where a name exists in both libraries the arguments are the
// Heron ones, except the open call, which also takes the four bytes of the CPI/LED block.
#pragma once

#include "device/entry_point_table.h"

#define HALVOREN_HERON_DRIVER_ENTRY_POINTS(X) \
    X(InitMCUDevice_Heron_Driver, "i,i,i,i,i,i", (int vid, int pid, int block0, int block1, int block2, int block3), \
      (vid, pid, block0, block1, block2, block3)) \
    X(Device_Get_Key_Mode_Heron_Driver, "o", (int* profile), (profile)) \
    X(Device_Set_Key_Mode_Heron_Driver, "i", (int profile), (profile)) \
    X(Device_Get_CPI_RGB_Heron_Driver, "o,o,o,i", (int* blue, int* green, int* red, int stage), \
      (blue, green, red, stage)) \
    X(Device_Set_CPI_RGB_Heron_Driver, "i,i,i,i", (int blue, int green, int red, int stage), (blue, green, red, stage)) \
    X(Device_Get_Fire_Count_Heron_Driver, "o", (int* count), (count)) \
    X(Device_Set_Fire_Count_Heron_Driver, "i", (int count), (count)) \
    X(Device_Get_Fire_Time_Heron_Driver, "o", (int* interval), (interval)) \
    X(Device_Set_Fire_Time_Heron_Driver, "i", (int interval), (interval)) \
    X(Device_Get_CPI_Step_Heron_Driver, "o", (int* step), (step)) \
    X(Device_Set_CPI_Step_Heron_Driver, "i", (int step), (step)) \
    X(Device_Get_Current_CPI_Heron_Driver, "o", (int* stage), (stage)) \
    X(Device_Set_Current_CPI_Heron_Driver, "i", (int stage), (stage)) \
    X(Device_Get_CPI_Value_Heron_Driver, "o,i", (int* valueIndex, int stage), (valueIndex, stage)) \
    X(Device_Set_CPI_Value_Heron_Driver, "i,i", (int valueIndex, int stage), (valueIndex, stage)) \
    X(Device_Get_Pro_File_Data_Heron_Driver, "i,i,b1,b1,b1", \
      (int profile, int key, device::Byte* kind, device::Byte* p1, device::Byte* p2), (profile, key, kind, p1, p2)) \
    X(Device_Set_Pro_File_Data_Heron_Driver, "i,i,i,i,i", (int profile, int key, int kind, int p1, int p2), \
      (profile, key, kind, p1, p2)) \
    /* Macro slots hold this library's 2016-byte data field. Callers are described as */ \
    /* passing 224 bytes; the buffer is the whole field, so the library can never read or */ \
    /* write past it whichever length it uses. */ \
    X(Device_Get_Macro_Buffer_Heron_Driver, "i,b32,b224", (int address, device::Byte* name, device::Byte* data), \
      (address, name, data)) \
    X(Device_Set_Macro_Buffer_Heron_Driver, "i,b32,b224", \
      (int address, const device::Byte* name, const device::Byte* data), (address, name, data)) \
    /* Like WriteMCUDevice_Heron(2048): the size of this library's configuration, 40960. */ \
    X(WriteMCUDevice_Heron_Driver, "i", (int size), (size)) \
    X(ReadMCUDevice_Heron_Driver, "", (), ()) \
    X(CloseMCUDevice_Heron_Driver, "", (), ()) \
    X(Device_Get_Device_Data_Heron_Driver, "b40960,i", (device::Byte* image, int size), (image, size)) \
    /* length is the imported file's length (at most 40960); the buffer is always whole. */ \
    X(Device_Set_Device_Data_Heron_Driver, "b40960,i,i", (const device::Byte* image, int length, int marker), \
      (image, length, marker)) \
    /* The four block bytes as four widened arguments, as the open call takes them. */ \
    X(Device_WriteLedCPIData_Heron_Driver, "i,i,i,i", (int block0, int block1, int block2, int block3), \
      (block0, block1, block2, block3)) \
    X(Device_Get_Led_LCPI_Heron_Driver, "o", (int* on), (on)) \
    X(Device_Set_Led_LCPI_Heron_Driver, "i", (int on), (on)) \
    X(Device_Get_Led_B4CPI_Heron_Driver, "o", (int* on), (on)) \
    X(Device_Set_Led_B4CPI_Heron_Driver, "i", (int on), (on))
