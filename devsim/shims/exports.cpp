// The exports of one stand-in library, generated from its entry-point table: the build
// compiles this file once per library with DEVSIM_TABLE (the table's X-macro list) and
// DEVSIM_VARIANT set. Every row becomes
//     extern "C" int HV_STDCALL Name(parameters)
// exported under its plain name, which traces the call and hands it to the engine.
#include "device/entry_points.h"
#include "devsim/shims/dispatch.h"

#ifdef _WIN32
#define DEVSIM_EXPORT extern "C" __declspec(dllexport)
#else
#define DEVSIM_EXPORT extern "C" __attribute__((visibility("default")))
#endif

#define DEVSIM_EXPORT_ROW(Name, Spec, Params, Args) \
    DEVSIM_EXPORT int HV_STDCALL Name Params { return devsim::Dispatch{DEVSIM_VARIANT, #Name, Spec} Args; }

DEVSIM_TABLE(DEVSIM_EXPORT_ROW)
