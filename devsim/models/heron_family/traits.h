// What distinguishes Heron and Heron_Driver: data, not code.
#pragma once

#include <cstddef>
#include <string_view>

#include "devsim/core/device_model.h"

namespace devsim::heron {

struct Traits {
    Variant variant;
    std::size_t memorySize;        // bytes of configuration memory, and of an image
    std::size_t macroDataField;    // largest byte stream of one stored macro
    std::size_t macroLengthBytes;  // the stream's length field: 1 (Heron) or 2 bytes, after its first byte
    bool hasCpiLedBlock;           // Heron_Driver: the open call and the commit carry the block
    bool hasFireMacros;            // Heron: fire-macro slots and their calls
    bool hasLedSettings;           // Heron: LED group, press types and the other settings calls
    bool hasRawAccess;             // Heron: raw reads and writes of the device memory
    bool hasChangeReport;          // Heron: registers a change handler
    std::string_view imageBaseName; // factory files: <base>1.bin .. <base>3.bin
};

const Traits& TraitsOf(Variant v);

} // namespace devsim::heron
