// The engine side of the stand-in libraries' calls: the process's library of the variant
// runs it. Nothing may escape into the caller: an exception inside the emulator is a
// failed call.
#include "devsim/shims/engine_entry.h"

#include "devsim/core/library.h"

extern "C" int devsim_engine_call(int variant, const char* name, const char* spec, const std::uintptr_t* words,
                                  std::size_t count) {
    if (variant < 0 || variant >= devsim::kVariantCount || !name || !spec || (count > 0 && !words))
        return devsim::kFailed;
    try {
        return devsim::ProcessLibrary(static_cast<devsim::Variant>(variant)).call(name, spec, words, count);
    } catch (...) {
        return devsim::kFailed;
    }
}
