// How the entry-point tables are written. Each library has one table (an X-macro list)
// that both the program's loader and the emulator's libraries expand, so the names and
// argument lists cannot drift apart.
//
// A row is  X(Name, "spec", (parameters), (argument names))  where spec describes each
// argument for the call trace, comma separated:
//   i  32-bit integer (decimal); bytes passed by value are widened to an i
//   o  out: pointer to a 32-bit integer (int*)
//   bN buffer of N bytes (device::Byte*): filled by the library, or read by it when the
//      parameter is const. b1 is a one-byte out-variable (device::Byte*).
//   b  buffer whose length in bytes is the row's n argument (all bare b of the row)
//   n  32-bit integer giving the length of the row's bare b buffers
//   p  opaque pointer (handler, context)
// A buffer may be null only where the row's comment says so. Every entry point is
// __stdcall, takes 32-bit arguments and returns 0 on success.
//
// Out-variable widths: int* (o) for values the program keeps as 32-bit integers; a byte
// (b1) only where the exchanged value is a byte (key assignment bytes, colour bytes,
// lighting record bytes). Rows of names no part of the program calls carry our own
// argument lists; they only need to agree between the program and the emulator.
#pragma once

#include <cstdint>

#if defined(_WIN32) && !defined(_WIN64)
#define HV_STDCALL __attribute__((stdcall))
#else
#define HV_STDCALL
#endif

namespace device {

using Byte = unsigned char;
// Change report handler: (first value, second value, context), C calling convention.
using ChangeHandler = void (*)(int*, int*, void*);
// Reset report handler: (reported value, context), C calling convention.
using ResetHandler = void (*)(int*, void*);

} // namespace device

#define HV_UNPAREN(...) __VA_ARGS__
