// What a macro editor needs from the mouse page that embeds it: the macro files, the user's
// attention, and the macros stored in the device, which must follow every change the user
// makes to them.
#pragma once

#include <string>
#include <string_view>

#include "macro/macro_record.h"

namespace halvoren {

class MacroStore;

class MacroEditorHost {
public:
    virtual ~MacroEditorHost() = default;

    virtual MacroStore& Store() = 0;
    // Shows a short message (a text id; detail, when given, is appended on its own line).
    virtual void Tell(std::string_view textId, std::string_view detail = {}) = 0;

    // The device follows a macro that is stored in it (deviceId != -1); the host runs the
    // device calls as a device job and links the macros to the device's list again after.
    virtual void RenameOnDevice(const MacroRecord& renamed) = 0;
    virtual void RemoveFromDevice(const MacroRecord& removed) = 0;
    virtual void UpdateOnDevice(const MacroRecord& changed) = 0;
    // The id of the device macro of that name (compared without regard to case), -1 when
    // the device has none: macros read from files are linked to the device by name.
    virtual int DeviceIdFor(const std::u16string& name) = 0;
};

} // namespace halvoren
