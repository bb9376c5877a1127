// How an exported entry point reaches the process's library: its arguments become
// machine words, the library does the rest. Nothing may escape into the caller: an
// exception inside the emulator is a failed call.
#pragma once

#include <cstdint>
#include <type_traits>

#include "devsim/core/library.h"

namespace devsim {

template <class T> std::uintptr_t ToWord(T value) {
    if constexpr (std::is_pointer_v<T>)
        return reinterpret_cast<std::uintptr_t>(value);
    else
        return static_cast<std::uintptr_t>(static_cast<std::intptr_t>(value)); // sign kept for int arguments
}

struct Dispatch {
    Variant variant;
    const char* name;
    const char* spec;

    template <class... A> int operator()(A... args) const {
        const std::uintptr_t words[sizeof...(A) + 1] = {ToWord(args)..., 0};
        try {
            return ProcessLibrary(variant).call(name, spec, words, sizeof...(A));
        } catch (...) {
            return kFailed;
        }
    }
};

} // namespace devsim
