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

// After a read of the device (idForName: the id of the device macro of that name, compared
// without regard to case, or -1). A macro linked to a device macro follows it: it takes the
// id the device macro of its name has now, or -1 when the device has none any more. An
// unlinked macro is linked by its name only when linkAll (the first read since the device
// connected: the files and what the device holds are matched then) or when the user linked
// that name (gave the macro to a key, which stored it in the device). A macro made or
// imported later is not taken for a device macro that merely has its name, so editing it
// never overwrites that one.
template <class DeviceIdForName>
void LinkMacrosToDevice(MacroCollections& c, DeviceIdForName idForName, bool linkAll,
                        const std::set<std::u16string>& linkedByUser = {}) {
    const auto link = [&](MacroRecord& m) {
        if (m.deviceId != -1 || linkAll || linkedByUser.count(m.name)) m.deviceId = idForName(m.name);
    };
    for (MacroRecord& m : c.fileList) link(m);
    for (auto& [key, list] : c.folder)
        for (MacroRecord& m : list) link(m);
}

} // namespace halvoren
