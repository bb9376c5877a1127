// Shows one of the program's windows over a backdrop of the main window's skin, in a given
// language, so `make screenshots` can picture dialogs that otherwise need a device and a
// user's clicks to appear. Developer tool; not installed with the program.
// Usage: skin_preview.exe <program folder> <language file> <window>
// where <window> is message, colorpicker, progress, macroedit<mode number> (the Tern's step
// value dialog asking in that mode), namemenu, namemenufile or contentmenu (the macro
// editors' popup menus), kbkey or kbkeyfn (the keyboard's key dialog for a key or for the
// function layer, with a small macro library).
#include <cstdio>
#include <cstdlib>
#include <string>

#include "app/read_progress.h"
#include "app/warrning_message.h"
#include "keyboard/keyboard_key_dialog.h"
#include "keys/key_names.h"
#include "lighting/color_picker.h"
#include "macro/macro_edit_dialog.h"
#include "ui/core/menu.h"
#include "ui/core/resource_manager.h"
#include "ui/core/window.h"
#include "ui/win32/text_convert.h"

namespace {

// A keyboard with a few keys, a function layer and a macro library to choose from.
keyboard::KeyboardState PreviewKeyboard() {
    keyboard::KeyboardState state;
    auto key = [](int code) {
        keyboard::KeyboardKey k;
        k.defaultCode = k.code = code;
        k.defaultName = k.name = std::string(halvoren::KeyCodeName(code));
        return k;
    };
    for (int p = 0; p < keyboard::kProfiles; ++p) {
        state.keys[p]["KB_1A"] = key(0x1A);
        for (int n = 1; n <= halvoren::kFunctionLayerCount; ++n) state.fnLayer[p][halvoren::FunctionLayerName(n)] = key(0x3A + n - 1);
    }
    for (const char16_t* name : {u"Burst fire", u"Reload cancel", u"Build wall", u"Heal + jump", u"Crouch spam"})
        state.library.push_back(halvoren::MacroRecord{name, {0x00, 0x00}, -1});
    return state;
}

class Backdrop : public ui::WindowImplBase {
public:
    std::string_view GetWindowClassName() const override { return "HalvorenPreview"; }
    std::string GetSkinFile() override { return "XML\\main_frame.xml"; }
};

} // namespace

int wmain(int argc, wchar_t** argv) {
    if (argc < 4) {
        std::fprintf(stderr, "usage: skin_preview <program folder> <language file> message|colorpicker|progress|macroedit<mode>|namemenu|namemenufile|contentmenu|kbkey|kbkeyfn\n");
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
    } else if (what.rfind("macroedit", 0) == 0) {
        // Each question as it opens; the key and the movement as when an existing step is
        // edited, so their fields show what they hold.
        const auto mode = static_cast<halvoren::StepDialogMode>(std::atoi(what.c_str() + 9));
        halvoren::StepDialogResult initial;
        if (mode == halvoren::StepDialogMode::CaptureKey) initial = {"Shift", "Special", 0x02, -1, 0x02};
        if (mode == halvoren::StepDialogMode::Movement) initial = {"12", "-4"};
        halvoren::StepDialogResult out;
        halvoren::RunStepDialog(backdrop.GetHWND(), halvoren::MacroLayoutOf(halvoren::Variant::Tern), mode, out, &initial);
    } else if (what == "kbkey" || what == "kbkeyfn") {
        keyboard::KeyboardState state = PreviewKeyboard();
        keyboard::RunKeyboardKeyDialog(backdrop.GetHWND(), state, "KB_1A", what == "kbkeyfn");
    } else if (what == "namemenu" || what == "namemenufile" || what == "contentmenu") {
        const char* skin = what == "namemenu" ? "XML\\MacroNameMenu.xml"
                           : what == "namemenufile" ? "XML\\MacroNameMenu_File.xml"
                                                    : "XML\\MacroContentMenu.xml";
        const ui::Rect at = backdrop.GetWindowRect();
        if (!ui::CMenuWnd::Open(backdrop.GetPaintManager().GetRoot(), skin, {at.left + 520, at.top + 300})) return 1;
        return ui::RunMessageLoop();
    } else {
        return 2;
    }
    return 0;
}
