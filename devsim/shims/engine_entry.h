// The one entry point of the emulator's engine library (devsim_engine.dll, natively
// devsim_engine.so). The six stand-in libraries are nothing but their exports: each
// exported function packs its arguments into machine words and hands them here with its
// variant, its name and its argument description. One engine per process serves them all,
// so the emulator and its C++ runtime are loaded once, not six times.
//
// Plain C on both sides, so a stand-in library needs no C++ runtime of its own.
#pragma once

#include <stddef.h>
#include <stdint.h>

#if defined(_WIN32)
#if defined(DEVSIM_ENGINE_BUILD)
#define DEVSIM_ENGINE_API __declspec(dllexport)
#else
#define DEVSIM_ENGINE_API __declspec(dllimport)
#endif
#else
#define DEVSIM_ENGINE_API __attribute__((visibility("default")))
#endif

#ifdef __cplusplus
extern "C" {
#endif

// One call of an exported entry point. variant: the library's devsim::Variant as an int;
// name: the exported name ("InitMCUDevice_Tern"); spec: the row's argument description;
// words: count arguments, each widened to a machine word (ints keep their sign).
// Returns the entry point's result, 1 (failed) for anything the engine cannot run.
DEVSIM_ENGINE_API int devsim_engine_call(int variant, const char* name, const char* spec, const uintptr_t* words,
                                         size_t count);

#ifdef __cplusplus
}
#endif
