// Process-wide values set up at start: folders and the configuration
// the main window's skin supplies.
#pragma once

#include <string>

namespace halvoren {

struct SkinConfig {
    int defaultCpiHeron = 2;      // stage the Heron stage check restores
    int checkCpiTimeHeron = 1000; // its period in milliseconds
    int isCheckCpiHeron = 0;      // 1 only for the text "TRUE"
    int pidTern, vidTern, pidPlover, vidPlover, pidAvocet, vidAvocet;
    SkinConfig();
};

struct ShellState {
    std::string programFolder; // with a trailing separator
    std::string macroFolder;   // no trailing separator
    SkinConfig config;
};

ShellState& Shell();

// "C:\Users\me\AppData\Local\Temp\" -> "C:\Users\me\AppData\Local\CorVant_MacroBin".
// A temp folder that does not end in "Temp" would lose unrelated characters, so then the
// folder goes beside the local application data instead (empty when neither is known).
std::string MacroFolderFor(const std::string& tempFolder, const std::string& localAppData);

// Decimal text as the skin writes it ("1000"); anything else counts from its leading digits.
int SkinInt(const std::string& text);

} // namespace halvoren
