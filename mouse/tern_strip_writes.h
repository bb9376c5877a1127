// The device side of the strip editor's changes (Tern strip model): one function runs any
// write the editor asks for. The page runs it on the device worker as one job.
#pragma once

#include "lighting/strip_editor_model.h"
#include "mouse/tern_family_device.h"

namespace mouse {

// Pause the device needs between the two stage-colour effects.
inline constexpr unsigned kStageEffectPauseMs = 100;

// True only when every device call the write made returned success; a write the state
// cannot serve (no such effect, not the strip model) is false and touches nothing.
bool RunStripWrite(TernFamilyDevice& device, MouseDeviceState& state, const lighting::StripWrite& write);

} // namespace mouse
