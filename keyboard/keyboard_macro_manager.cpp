#include "keyboard/keyboard_macro_manager.h"

#include <memory>

#include "pages/shell_state.h"
#include "pages/warrning_message.h"
#include "macro/macro_editor_host.h"
#include "macro/macro_file_page.h"
#include "macro/macro_store.h"
#include "platform/low_level_hooks.h"
#include "platform/raw_input.h"
#include "platform/system.h"
#include "ui/core/debug_log.h"
#include "ui/core/markup.h"
#include "ui/core/resource_manager.h"

namespace keyboard {

namespace {

const halvoren::MacroLayout& WrenLayout() { return halvoren::MacroLayoutOf(halvoren::Variant::Wren); }

std::string MacroFolder() {
    const std::string& folder = halvoren::Shell().macroFolder;
    return !folder.empty() ? folder : halvoren::MacroFolderFor(platform::TempFolder(), {});
}

// Window messages of the low-level mouse hook and the raw input flags the recorder reads.
unsigned ButtonFlags(const platform::LowLevelMouseEvent& e) {
    namespace rb = platform::rawbutton;
    switch (e.message) {
    case 0x0201: return rb::kLeftDown;
    case 0x0202: return rb::kLeftUp;
    case 0x0204: return rb::kRightDown;
    case 0x0205: return rb::kRightUp;
    case 0x0207: return rb::kMiddleDown;
    case 0x0208: return rb::kMiddleUp;
    case 0x020B: return e.sideButton == 2 ? rb::kFifthDown : rb::kFourthDown;
    case 0x020C: return e.sideButton == 2 ? rb::kFifthUp : rb::kFourthUp;
    }
    return 0; // movement and wheel are not recorded
}

// The manager keeps no device in step: the keyboard takes a macro when the page writes a
// key that plays it.
class ManagerHost : public halvoren::MacroEditorHost {
public:
    ManagerHost() : store_(halvoren::ProgramMacroStore(MacroFolder())) {}
    void SetWindow(ui::CWindowWnd* window) { window_ = window; }

    halvoren::MacroStore& Store() override { return store_; }
    void Tell(std::string_view textId, std::string_view detail) override {
        std::string text = ui::CResourceManager::Instance().Resolve(textId);
        if (!detail.empty()) text.append("\n").append(detail);
        ui::DebugLog(std::string("keyboard macros: ").append(text));
        if (window_) halvoren::WarrningMessage::Show(window_, text);
    }
    void RenameOnDevice(const halvoren::MacroRecord&) override {}
    void RemoveFromDevice(const halvoren::MacroRecord&) override {}
    void UpdateOnDevice(const halvoren::MacroRecord&) override {}
    int DeviceIdFor(const std::u16string&) override { return -1; }

private:
    halvoren::MacroStore store_;
    ui::CWindowWnd* window_ = nullptr;
};

halvoren::MacroEditorSkin EditorSkin() {
    halvoren::MacroEditorSkin skin;
    skin.file = "XML\\keyboard_macro_editor.xml";
    skin.namesList = "listex";
    skin.stepsList = "listex1";
    skin.nameMenu = "XML\\MacroNameMenu_Keyboard.xml";
    skin.fullMessage = "kbmacro.full";
    return skin;
}

// The keyboard's library in the shared macro editor. It records through the low-level hooks
// of the whole desktop, installed while it records and removed when the recording ends or
// the editor goes with its window.
class KeyboardMacroEditor : public halvoren::MacroFilePage {
public:
    KeyboardMacroEditor(ui::CPaintManagerUI* pm, ManagerHost& host, halvoren::MacroList& library, const bool& notWhole)
        : MacroFilePage(pm, WrenLayout(), EditorSkin(), host, library, notWhole) {}

protected:
    bool BeginCapture() override {
        keyHook_ = platform::LowLevelHook::Keyboard([this](const platform::LowLevelKeyEvent& e) { OnKey(e); });
        mouseHook_ = platform::LowLevelHook::Mouse([this](const platform::LowLevelMouseEvent& e) { OnMouse(e); });
        if (keyHook_.Installed() && mouseHook_.Installed()) return true;
        EndCapture();
        return false;
    }
    void EndCapture() override {
        keyHook_.Remove();
        mouseHook_.Remove();
    }

private:
    void OnKey(const platform::LowLevelKeyEvent& e) {
        const std::size_t before = Recorder().Rows().size();
        Recorder().OnKey(e.virtualKey, e.message, platform::MillisecondsNow());
        ShowRecordedRows(before);
    }
    void OnMouse(const platform::LowLevelMouseEvent& e) {
        const unsigned flags = ButtonFlags(e);
        if (flags == 0) return;
        // The click that stops the recording is not part of it. The hook says where the
        // pointer is, which holds also when it left the window without a mouse-leave.
        Recorder().SetPointerOverRecordButton(OverRecordButton({e.x, e.y}));
        const std::size_t before = Recorder().Rows().size();
        Recorder().OnButtons(flags, platform::MillisecondsNow());
        ShowRecordedRows(before);
    }
    bool OverRecordButton(ui::Point screen) {
        ui::CControlUI* button = Find("recordButton");
        if (!button || !button->IsVisible() || !Manager() || !Manager()->GetHost()) return false;
        const ui::Point origin = Manager()->GetHost()->HostClientOrigin();
        return button->GetPos().offset(origin.x, origin.y).contains(screen);
    }

    platform::LowLevelHook keyHook_, mouseHook_;
};

class ManagerWindow;
ManagerWindow* g_current = nullptr;

class ManagerWindow : public ui::WindowImplBase {
public:
    explicit ManagerWindow(KeyboardState& state) : state_(state) { host_.SetWindow(this); }

    std::string_view GetWindowClassName() const override { return "MacroManagerPage"; }
    std::string GetSkinFile() override { return "XML\\MacroManagerPage.xml"; }

    ui::CControlUI* CreateControl(const std::string& className) override {
        if (ui::EqualsNoCase(className, "KeyboardMacroEditor")) {
            editor_ = new KeyboardMacroEditor(&m_pm, host_, state_.library, state_.libraryNotWhole);
            return editor_;
        }
        return WindowImplBase::CreateControl(className);
    }

    void InitWindow() override { CenterWindow(); }

    void Notify(ui::TNotifyUI& msg) override {
        if (!msg.pSender) return;
        ui::DebugLog(msg.pSender->GetName() + "-" + msg.sType + ";");
        if (msg.sType != ui::notify::Click) return;
        const std::string& name = msg.pSender->GetName();
        // Every change is saved when it is made: the three buttons only close the window.
        if (ui::EqualsNoCase(name, "okbtn") || ui::EqualsNoCase(name, "cancelbtn") || ui::EqualsNoCase(name, "closebtn"))
            Close(ui::EqualsNoCase(name, "okbtn") ? 1 : 2);
    }

    ui::LResult HandleMessage(ui::MsgId msg, ui::WParam w, ui::LParam l) override {
        // However the window is closed, a recording in progress ends and is kept.
        if (msg == ui::msg::Close && editor_ && editor_->Recording()) editor_->StopRecording();
        if (msg == ui::msg::Destroy) editor_ = nullptr; // its controls go with the window
        return WindowImplBase::HandleMessage(msg, w, l);
    }

    void OnFinalMessage(ui::NativeHandle hwnd) override {
        WindowImplBase::OnFinalMessage(hwnd);
        if (g_current == this) g_current = nullptr;
        DeleteWhenHandled();
    }

private:
    KeyboardState& state_;
    ManagerHost host_;
    KeyboardMacroEditor* editor_ = nullptr;
};

} // namespace

void OpenKeyboardMacroManager(ui::NativeHandle owner, KeyboardState& state) {
    if (g_current) {
        g_current->ShowWindow(true);
        return;
    }
    auto* window = new ManagerWindow(state);
    const std::string title = ui::CResourceManager::Instance().Resolve("kbmacro.title");
    if (!window->Create(owner, title, ui::style::Popup, ui::style::ExToolWindow)) {
        delete window;
        return;
    }
    g_current = window;
    window->ShowWindow(true);
}

ui::CWindowWnd* KeyboardMacroManagerWindow() { return g_current; }

void LoadKeyboardMacroLibrary(KeyboardState& state) {
    const halvoren::MacroStore store = halvoren::ProgramMacroStore(MacroFolder());
    halvoren::MacroList loaded;
    const halvoren::MacroFileResult result = store.LoadMacroFile(WrenLayout(), loaded);
    if (!result.IsOk() && result.status != halvoren::MacroFileStatus::Missing)
        ui::DebugLog("keyboard macros: " + result.path + ": " + halvoren::MacroFileStatusTextId(result.status));
    // An unreadable library starts empty, a cut one with what was read; neither is saved
    // over its file, which keeps what could not be read.
    state.library = std::move(loaded);
    state.libraryNotWhole = result.NotWhole();
}

} // namespace keyboard
