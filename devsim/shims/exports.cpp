// The exports of one stand-in library, generated from its entry-point table: the build
// compiles this file once per library with DEVSIM_TABLE (the table's X-macro list) and
// DEVSIM_VARIANT set. Every row becomes
//     extern "C" int HV_STDCALL Name(parameters)
// exported under its plain name, which hands its arguments, as machine words, to the
// engine library (engine_entry.h). That is all a stand-in library holds: the emulator
// itself, its threads and its C++ runtime live once per process in the engine.
#include <type_traits>

#include "device/entry_points.h"
#include "devsim/core/variant.h"
#include "devsim/shims/engine_entry.h"

#ifdef _WIN32
#define DEVSIM_EXPORT extern "C" __declspec(dllexport)
#else
#define DEVSIM_EXPORT extern "C" __attribute__((visibility("default")))
#endif

namespace {

template <class T> std::uintptr_t ToWord(T value) {
    if constexpr (std::is_pointer_v<T>)
        return reinterpret_cast<std::uintptr_t>(value);
    else
        return static_cast<std::uintptr_t>(static_cast<std::intptr_t>(value)); // ints keep their sign
}

// Forward{name, spec}(args...): one call of the engine.
struct Forward {
    const char* name;
    const char* spec;

    template <class... A> int operator()(A... args) const {
        const std::uintptr_t words[sizeof...(A) + 1] = {ToWord(args)..., 0};
        return devsim_engine_call(static_cast<int>(DEVSIM_VARIANT), name, spec, words, sizeof...(A));
    }
};

} // namespace

#define DEVSIM_EXPORT_ROW(Name, Spec, Params, Args) \
    DEVSIM_EXPORT int HV_STDCALL Name Params { return Forward{#Name, Spec} Args; }

DEVSIM_TABLE(DEVSIM_EXPORT_ROW)
