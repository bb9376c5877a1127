#include "app/application.h"

#include <cstdint>
#include <string>

#include "app/main_frame.h"
#include "platform/crash_handler.h"
#include "platform/process.h"
#include "platform/system.h"
#include "ui/core/markup.h"
#include "ui/core/resource_manager.h"
#include "ui/core/window.h"

namespace halvoren {

StartOptions ParseStartOptions(std::string_view commandLine) {
    StartOptions options;
    std::string word;
    auto take = [&] {
        if (ui::EqualsNoCase(word, "--tray")) options.tray = true;
        word.clear();
    };
    for (char c : commandLine) {
        if (c == ' ' || c == '\t') take();
        else if (c != '"') word.push_back(c);
    }
    take();
    return options;
}

namespace {
// How long a second start waits for the running program's window to appear.
constexpr unsigned kFirstWindowWaitMs = 5000;
} // namespace

int RunApplication(const StartOptions& options) {
    // One program per session: two would both write games.ini and the devices. The second
    // start ends silently; started by the user (not by Windows at logon) it first asks the
    // running program to show its window (class names ignore case), which may be hidden in
    // the notification area or, after two quick starts, not made yet.
    if (!platform::ClaimSingleInstance()) {
        if (!options.tray) platform::AskWindowToShow("HALVOREN", kFirstWindowWaitMs);
        return 0;
    }
    platform::InstallCrashHandler(1);
    ui::CResourceManager::Instance().SetResourcePath(platform::ProgramFolder() + "res\\Skin\\");
    platform::LoadRichEdit();
    if (!platform::InitCom()) return 0;
    auto* frame = new MainFrame(options.tray);
    int code = 0;
    // Started for the notification area, the window is made without being shown.
    const std::uint32_t style = options.tray ? 0x00CF0000u : 0x10CF0000u;
    if (frame->Create(nullptr, "Halvoren", style, 0x00060000u, 0, 0, 1310, 749)) {
        code = ui::RunMessageLoop();
    } else {
        delete frame;
    }
    platform::UninitCom();
    platform::UnloadRichEdit();
    return code;
}

} // namespace halvoren
