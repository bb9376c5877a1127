// The macros of each mouse variant as the program keeps them for the whole run, shared by
// the variant's page, its macro editor and (later) its key assignment dialog. User-interface
// thread only.
#pragma once

#include <set>
#include <string>

#include "macro/macro_record.h"

namespace halvoren {

struct MacroCollections {
    MacroList fileList;     // the variant's macro file
    MacroFolderMap folder;  // the variant's macro folder, file by file
    bool folderMode = false; // the page shows the folder (true) or the file
    bool loaded = false;     // both were read from disk once
    // Files that were not read whole (cut at the read limit, or unreadable): for the rest of
    // the run they are never saved over, so what was not read stays in them.
    bool fileNotWhole = false;
    std::set<std::string> folderNotWhole; // file keys
};

MacroCollections& MacroCollectionsOf(Variant v);

// Gives each macro the device id of the device macro of the same name (compared without
// regard to case), or -1: after every read of the device, the macros in the files follow
// the ones the device stores.
template <class DeviceIdForName>
void LinkMacrosToDevice(MacroCollections& c, DeviceIdForName idForName) {
    for (MacroRecord& m : c.fileList) m.deviceId = idForName(m.name);
    for (auto& [key, list] : c.folder)
        for (MacroRecord& m : list) m.deviceId = idForName(m.name);
}

} // namespace halvoren
