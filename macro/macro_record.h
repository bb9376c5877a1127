// A macro as the program keeps it, the record layouts of the macro files of each mouse, and
// the collections a variant's pages share.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "device/device_variant.h"
#include "macro/step_encoding.h"

namespace halvoren {

// One macro: its name, its step stream in the device encoding, and where the device keeps
// it (Tern family: the device's macro id; Heron family: the slot address; -1 when the
// macro is not on the device).
struct MacroRecord {
    std::u16string name;
    std::vector<std::uint8_t> data{0x00, 0x00};
    int deviceId = -1;
    bool operator==(const MacroRecord&) const = default;
};

// How a variant stores macros: file record layout, step encoding and the limits its pages
// apply. One row per variant, the keyboard's included.
struct MacroLayout {
    Variant variant;
    MacroFamily family;
    std::size_t nameField;   // bytes of the name field (big-endian UTF-16 units)
    std::size_t dataField;   // bytes of the data field: the stream's capacity
    int nameChars;           // what the name dialog lets a user type
    const char* fileName;    // the macro file in the macro folder
    const char* subfolder;   // the macro folder's subfolder of this variant
    int delayLimit;          // largest delay the step dialog accepts (ms)
    int loopCountMax;        // largest repeat count
    std::size_t RecordSize() const { return nameField + dataField; }
};

// The row of a variant (the keyboard's is Wren).
const MacroLayout& MacroLayoutOf(Variant v);

// Collections of one variant, kept for the whole run on the user-interface thread.
using MacroList = std::vector<MacroRecord>;
// File key (file name with ".hex", compared exactly) -> the macros of that file.
using MacroFolderMap = std::map<std::string, MacroList>;

} // namespace halvoren
