#include "app/application.h"

#include "app/main_frame.h"
#include "platform/process.h"
#include "ui/core/resource_manager.h"
#include "ui/core/window.h"

namespace halvoren {

int RunApplication() {
    // Window class names ignore case, so this finds a running "Halvoren" main window.
    if (platform::TopLevelWindowExists("HALVOREN")) return 0;
    ui::CResourceManager::Instance().SetResourcePath(platform::ProgramFolder() + "res\\Skin\\");
    auto* frame = new MainFrame();
    if (!frame->Create(nullptr, "Halvoren", 0x10CF0000u, 0x00060000u, 0, 0, 1310, 749)) {
        delete frame;
        return 0;
    }
    return ui::RunMessageLoop();
}

} // namespace halvoren
