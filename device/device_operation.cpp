/*
 * Gives each device operation its debugger name. There is one name table per family, indexed by
 * the enum's value. The static_asserts tie each table's length to the enum's Count, so an
 * operation added without a name fails to compile.
 */
#include "device/device_operation.h"

#include <array>

namespace halvoren {

namespace {

// Names must stay in the enum's declaration order: the enum value is the index.
constexpr auto kMouseOpNames = std::to_array<std::string_view>({
    "SaveImage",      "ImportImage",   "FactoryReset", "RestoreBackup",  "ActiveProfile", "Stages",
    "FirePreset",     "ReportRate",    "Led",          "PressTypes",     "ReadReportRate", "KeyEdits",
    "MacroSync",      "StripEffect",   "VoiceControl", "LedPower",       "StripModeBlock", "StageEffects",
    "KeySwitchModes", "RandomTime",    "Commit",       "DefaultStage",   "KeepShownProfileAndStage"});
static_assert(kMouseOpNames.size() == static_cast<std::size_t>(MouseOp::Count), "one name per operation");
constexpr auto kKeyboardOpNames = std::to_array<std::string_view>({"WriteSettings", "WriteImage", "SaveImage"});
static_assert(kKeyboardOpNames.size() == static_cast<std::size_t>(KeyboardOp::Count), "one name per operation");

} // namespace

std::string_view OperationName(const DeviceOperation& operation) {
    if (const auto* mouse = std::get_if<MouseOp>(&operation)) return kMouseOpNames[static_cast<std::size_t>(*mouse)];
    if (const auto* keyboard = std::get_if<KeyboardOp>(&operation)) return kKeyboardOpNames[static_cast<std::size_t>(*keyboard)];
    // The monostate, a read, gives the empty name.
    return {};
}

} // namespace halvoren
