// A stand-in device library for the loader tests: exports every name of one table
// (HALVOREN_FAKE_TABLE, set by the build) with its arguments, doing nothing and returning 0.
#include "device/entry_points.h"

#ifndef HALVOREN_FAKE_TABLE
#error "HALVOREN_FAKE_TABLE names the table this library exports"
#endif

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-parameter"
#define HV_FAKE_EXPORT(Name, Spec, Params, Args)                                               \
    extern "C" __attribute__((visibility("default"))) int HV_STDCALL Name Params { return 0; }
HALVOREN_FAKE_TABLE(HV_FAKE_EXPORT)
#undef HV_FAKE_EXPORT
#pragma GCC diagnostic pop
