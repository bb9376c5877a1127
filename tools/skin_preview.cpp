// Shows one of the program's windows over a backdrop of the main window's skin, in a given
// language, so `make screenshots` can picture dialogs that otherwise need a device and a
// user's clicks to appear. Developer tool; not installed with the program.
// Usage: skin_preview.exe <program folder> <language file> <window>
// where <window> is message, colorpicker, progress, macroedit<mode number> (the Tern's step
// value dialog asking in that mode), namemenu, namemenufile, namemenukeyboard or contentmenu
// (the macro editors' popup menus), kbkey or kbkeyfn (the keyboard's key dialog for a key or
// for the function layer, with a small macro library), kbmacros (the keyboard's macro manager
// with a few macros, the first one chosen) or kbmacroedit<mode number> (the keyboard's step
// value dialog).
#include <cstdio>
#include <cstdlib>
#include <string>

#include "app/read_progress.h"
#include "pages/shell_state.h"
#include "pages/warrning_message.h"
#include "keyboard/keyboard_key_dialog.h"
#include "keyboard/keyboard_macro_manager.h"
#include "keys/key_names.h"
#include "lighting/color_picker.h"
#include "macro/macro_edit_dialog.h"
#include "ui/core/list.h"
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

// A few keyboard macros as a user might have recorded them.
halvoren::MacroList SampleKeyboardMacros() {
    using namespace halvoren;
    namespace sc = stepcode;
    const auto macro = [](const char16_t* name, MacroLoop loop, std::vector<std::pair<std::uint8_t, int>> steps) {
        std::vector<MacroStep> rows;
        for (const auto& [code, value] : steps) rows.push_back({code, value, {}});
        return MacroRecord{name, *EncodeSteps(MacroFamily::Keyboard, rows, loop, HeronStopMode::Continue, 144), -1};
    };
    return {
        macro(u"Burst fire", {LoopMode::Count, 3},
              {{sc::kLeftPress, sc::kLeftPress}, {sc::kDelay, 6}, {sc::kLeftRelease, sc::kLeftRelease}, {sc::kDelay, 100},
               {sc::kKeyPress, 0x15}, {sc::kDelay, 12}, {sc::kKeyRelease, 0x15}, {sc::kHorizontalMovement, 10},
               {sc::kVerticalMovement, -5}, {sc::kDelay, 25}, {sc::kRightPress, sc::kRightPress},
               {sc::kDelay, 4}, {sc::kRightRelease, sc::kRightRelease}}),
        macro(u"Copy", {LoopMode::Count, 1},
              {{sc::kKeyPress, 0x81}, {sc::kKeyPress, 0x06}, {sc::kDelay, 6}, {sc::kKeyRelease, 0x06}, {sc::kKeyRelease, 0x81}}),
        macro(u"Sprint", {LoopMode::All, 1}, {{sc::kKeyPress, 0x82}, {sc::kKeyPress, 0x1A}, {sc::kDelay, 250}}),
        macro(u"Build order", {LoopMode::Stop, 1}, {{sc::kKeyPress, 0x1E}, {sc::kDelay, 10}, {sc::kKeyRelease, 0x1E}}),
    };
}

} // namespace

int wmain(int argc, wchar_t** argv) {
    if (argc < 4) {
        std::fprintf(stderr, "usage: skin_preview <program folder> <language file> message|colorpicker|progress|macroedit<mode>|namemenu|namemenufile|namemenukeyboard|contentmenu|kbkey|kbkeyfn|kbmacros|kbmacroedit<mode>\n");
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
    } else if (what.rfind("macroedit", 0) == 0 || what.rfind("kbmacroedit", 0) == 0) {
        // Each question as it opens; the key and the movement as when an existing step is
        // edited, so their fields show what they hold. "kb": the keyboard's dialog.
        const bool keyboard = what.rfind("kb", 0) == 0;
        const auto mode = static_cast<halvoren::StepDialogMode>(std::atoi(what.c_str() + (keyboard ? 11 : 9)));
        halvoren::StepDialogResult initial;
        if (mode == halvoren::StepDialogMode::CaptureKey)
            initial = keyboard ? halvoren::StepDialogResult{"A", "", 0x04, -1, 0x04} : halvoren::StepDialogResult{"Shift", "Special", 0x02, -1, 0x02};
        if (mode == halvoren::StepDialogMode::Movement) initial = {keyboard ? "128" : "12", "-4"};
        if (mode == halvoren::StepDialogMode::Delay && keyboard) initial = {"100"};
        halvoren::StepDialogResult out;
        const halvoren::Variant variant = keyboard ? halvoren::Variant::Wren : halvoren::Variant::Tern;
        halvoren::RunStepDialog(backdrop.GetHWND(), halvoren::MacroLayoutOf(variant), mode, out, &initial);
    } else if (what == "kbkey" || what == "kbkeyfn") {
        keyboard::KeyboardState state = PreviewKeyboard();
        keyboard::RunKeyboardKeyDialog(backdrop.GetHWND(), state, "KB_1A", what == "kbkeyfn");
    } else if (what == "kbmacros") {
        // A macro folder of the preview's own: the user's library is not touched.
        halvoren::Shell().macroFolder = folder + "preview_macros";
        static keyboard::KeyboardState state;
        state.library = SampleKeyboardMacros();
        keyboard::OpenKeyboardMacroManager(backdrop.GetHWND(), state);
        auto* manager = dynamic_cast<ui::WindowImplBase*>(keyboard::KeyboardMacroManagerWindow());
        if (!manager) return 1;
        if (auto* names = dynamic_cast<ui::CListUI*>(manager->GetPaintManager().FindControl("listex"))) names->SelectItem(0);
        return ui::RunMessageLoop();
    } else if (what == "namemenu" || what == "namemenufile" || what == "namemenukeyboard" || what == "contentmenu") {
        const char* skin = what == "namemenu"           ? "XML\\MacroNameMenu.xml"
                           : what == "namemenufile"     ? "XML\\MacroNameMenu_File.xml"
                           : what == "namemenukeyboard" ? "XML\\MacroNameMenu_Keyboard.xml"
                                                        : "XML\\MacroContentMenu.xml";
        const ui::Rect at = backdrop.GetWindowRect();
        if (!ui::CMenuWnd::Open(backdrop.GetPaintManager().GetRoot(), skin, {at.left + 520, at.top + 300})) return 1;
        return ui::RunMessageLoop();
    } else {
        return 2;
    }
    return 0;
}
