// The macros a Tern-family device stores, kept as a packed list at the end of its
// configuration memory (see layout.h). The list order is the device's macro index.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "devsim/core/config_memory.h"

namespace devsim::tern {

struct StoredMacro {
    std::uint16_t id = 0;
    std::array<std::uint8_t, 16> name{}; // UTF-16 big-endian units, zero padded
    std::vector<std::uint8_t> data;
};

std::vector<StoredMacro> ReadMacros(const ConfigMemory& memory);
// False (and the memory unchanged) when the list does not fit.
bool WriteMacros(ConfigMemory& memory, const std::vector<StoredMacro>& macros);

std::size_t MacroAreaSize();
std::size_t BytesUsed(const std::vector<StoredMacro>& macros);

// A fresh id for a new macro: never 0, 0xFFFF, the firmware's built-in macro or an id
// in use. Advances the counter kept in the memory.
std::optional<std::uint16_t> TakeMacroId(ConfigMemory& memory, const std::vector<StoredMacro>& macros,
                                         std::uint16_t builtinId);

} // namespace devsim::tern
