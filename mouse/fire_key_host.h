// What the fire-key editor needs from the mouse page that embeds it: the mouse's state to
// show, the window its colour picker belongs to, and the device following every change.
#pragma once

#include <vector>

#include "keys/fire_key_editor.h"
#include "mouse/mouse_device_state.h"
#include "ui/core/window.h"

namespace mouse {

class FireKeyHost {
public:
    virtual ~FireKeyHost() = default;

    // The state the editor shows; read on the user-interface thread while no device job
    // works on it.
    virtual const MouseDeviceState& FireState() const = 0;
    // A device job works on the state now: the editor waits for the job's end.
    virtual bool FireStateBusy() const = 0;
    // Saves wait for their device job: the state does not show them yet.
    virtual bool FireSavesPending() const = 0;
    // The window the colour picker is owned by (may be null).
    virtual ui::NativeHandle FireOwnerWindow() const = 0;
    // Stores the slots of a preset and writes them to the device, lowest first, as a
    // device job after the one running (never dropped); the Heron's page puts them into its
    // library's copy at once instead, for its write button. `slots` holds range.count records.
    virtual void SaveFireSlots(halvoren::fire::SlotRange range, std::vector<FireMacroEntry> slots) = 0;
    // The second profile's keys that play the preset (0-based) keep the pointer left or
    // not from now on: they are rewritten and written to the device as a job.
    virtual void RewriteFireKeys(int preset, bool keepLeft) = 0;
};

} // namespace mouse
