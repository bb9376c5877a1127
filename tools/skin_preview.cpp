// Shows one of the program's windows over a backdrop of the main window's skin, in a given
// language, so `make screenshots` can picture dialogs that otherwise need a device and a
// user's clicks to appear. Developer tool; not installed with the program.
// Usage: skin_preview.exe <program folder> <language file> message|colorpicker|progress
#include <cstdio>
#include <string>

#include "app/read_progress.h"
#include "app/warrning_message.h"
#include "lighting/color_picker.h"
#include "ui/core/resource_manager.h"
#include "ui/core/window.h"
#include "ui/win32/text_convert.h"

namespace {

class Backdrop : public ui::WindowImplBase {
public:
    std::string_view GetWindowClassName() const override { return "HalvorenPreview"; }
    std::string GetSkinFile() override { return "XML\\main_frame.xml"; }
};

} // namespace

int wmain(int argc, wchar_t** argv) {
    if (argc < 4) {
        std::fprintf(stderr, "usage: skin_preview <program folder> <language file> message|colorpicker|progress\n");
        return 2;
    }
    const std::string folder = ui::win32::Narrow(argv[1]);
    const std::string what = ui::win32::Narrow(argv[3]);
    ui::CResourceManager& rm = ui::CResourceManager::Instance();
    rm.SetResourcePath(folder + "res\\Skin\\");
    const std::string language = ui::win32::Narrow(argv[2]);
    rm.LoadLanguage(folder + "res\\Skin\\Languages\\" + language);
    // As after choosing the language in the main window: its face for every new window.
    if (language == "Chinese.xml") ui::CPaintManagerUI::SetLanguageFace("Microsoft YaHei");
    lighting::ColorPicker::SetSkinFolder(folder + "res\\HalvorenSkin\\");
    Backdrop backdrop;
    if (!backdrop.Create(nullptr, "Halvoren", 0x10CF0000u, 0, 0, 0, 1310, 749)) return 1;
    backdrop.CenterWindow();
    backdrop.ShowWindow(true, true);
    if (what == "message") {
        halvoren::WarrningMessage::Show(&backdrop, rm.Resolve("*083"));
    } else if (what == "colorpicker") {
        std::uint32_t colour = 0xFFFF4D3D;
        lighting::ColorPicker picker(backdrop.GetHWND());
        picker.Run(colour);
    } else if (what == "progress") {
        auto* progress = new halvoren::ReadProgress(&backdrop);
        if (!progress->Open()) return 1;
        return ui::RunMessageLoop();
    } else {
        return 2;
    }
    return 0;
}
