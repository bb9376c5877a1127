/*
 * Sets up the tool's texts, then runs one command on the real devices. The resource path points at
 * the skin folder beside the program, and the language file from the user settings is loaded, with
 * English.xml as the fallback. Run then gets a fresh ProgramDevices.
 */
#include "cli/cli_main.h"

#include "app/user_settings.h"
#include "cli/program_devices.h"
#include "platform/process.h"
#include "ui/core/file_util.h"
#include "ui/core/resource_manager.h"

namespace halvoren::cli {

int RunTool(const std::vector<std::string>& args, CliIo& io) {
    ui::CResourceManager& texts = ui::CResourceManager::Instance();
    texts.SetResourcePath(platform::ProgramFolder() + "res\\Skin\\");
    // Only a plain file name of the skin's language folder is taken from the settings.
    std::string language = ReadUserSetting(setting::kLanguage).value_or("English.xml");
    // A name holding a path separator, a drive colon or ".." could point outside the Languages
    // folder, so it is replaced; for example "..\x.xml" becomes "English.xml".
    if (language.find_first_of("\\/:") != std::string::npos || language.find("..") != std::string::npos) language = "English.xml";
    // If the chosen file does not load, English.xml is tried; a failure there is not checked, and
    // the command still runs.
    if (!texts.LoadLanguage(ui::JoinPath(texts.GetResourcePath(), "Languages\\" + language)))
        texts.LoadLanguage(ui::JoinPath(texts.GetResourcePath(), "Languages\\English.xml"));
    ProgramDevices devices;
    return Run(args, devices, io);
}

} // namespace halvoren::cli
