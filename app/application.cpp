#include "app/application.h"

#include "app/main_frame.h"
#include "platform/crash_handler.h"
#include "platform/process.h"
#include "platform/system.h"
#include "ui/core/resource_manager.h"
#include "ui/core/window.h"

namespace halvoren {

int RunApplication() {
    // Window class names ignore case, so this finds a running "Halvoren" main window.
    if (platform::TopLevelWindowExists("HALVOREN")) return 0;
    platform::InstallCrashHandler(1);
    ui::CResourceManager::Instance().SetResourcePath(platform::ProgramFolder() + "res\\Skin\\");
    platform::LoadRichEdit();
    if (!platform::InitCom()) return 0;
    auto* frame = new MainFrame();
    int code = 0;
    if (frame->Create(nullptr, "Halvoren", 0x10CF0000u, 0x00060000u, 0, 0, 1310, 749)) {
        code = ui::RunMessageLoop();
    } else {
        delete frame;
    }
    platform::UninitCom();
    platform::UnloadRichEdit();
    return code;
}

} // namespace halvoren
