// What a Heron-family library keeps between calls, apart from the device: its copy of the
// device data (filled by ReadMCUDevice, changed by the setters, written back by
// WriteMCUDevice) and, on Heron_Driver, the CPI/LED block the program last handed it.
// There is one per process and variant, as there is one library; `mutex` guards it
// against the program's threads and the report thread.
#pragma once

#include <array>
#include <cstdint>
#include <mutex>
#include <optional>

#include "devsim/core/config_memory.h"

namespace devsim::heron {

struct LibraryCopy {
    std::mutex mutex;
    std::optional<ConfigMemory> data;                 // empty until a read succeeds
    std::optional<std::array<std::uint8_t, 4>> block; // empty until an open or block write
};

} // namespace devsim::heron
