/*
 * Carries out one strip-editor write on the device: each kind maps to one of the device's write
 * methods, or, for the mode block and stage effects, to a direct call or a paced pair of writes.
 * Every write is refused when the state is not the strip model.
 */
#include "mouse/tern_strip_writes.h"

#include "device/dll_function_manager.h"
#include "platform/system.h"

namespace mouse {

bool RunStripWrite(TernFamilyDevice& device, MouseDeviceState& state, const lighting::StripWrite& write) {
    using Kind = lighting::StripWrite::Kind;
    if (state.stripModel == 0) return false;
    switch (write.kind) {
    case Kind::ActiveMode: return device.WriteLed();
    case Kind::Effect: return device.WriteStripColour(write.effect);
    case Kind::SoundControl: return device.WriteVoiceControl();
    case Kind::Power: return device.WriteLedPower();
    case Kind::ModeBlock: {
        if (!device.Open()) return false;
        const auto block = state.ledModeData; // one copy: the call sees one whole block
        return device::DLLFunctionManager::GetInstance()->Devcie_Set_Led_Mode_Data_Tern(block.data()) == 0;
    }
    case Kind::StageEffects: {
        // Only the colour effect's index is checked here; WriteStripColour checks the level
        // effect's index itself.
        if (static_cast<int>(state.stripColours.size()) <= lighting::kStageColourEffect) return false;
        platform::SleepMs(kStageEffectPauseMs);
        const bool first = device.WriteStripColour(lighting::kStageLevelEffect);
        platform::SleepMs(kStageEffectPauseMs);
        const bool second = device.WriteStripColour(lighting::kStageColourEffect);
        return first && second;
    }
    }
    // Reached only for a kind value outside the listed ones.
    return false;
}

} // namespace mouse
