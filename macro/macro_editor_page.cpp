/*
 * Embeds a macro editor in a mouse page. It builds its controls from a skin, finds them by base
 * name plus the variant suffix, and routes click, menu, selection and text notifications to
 * handlers. The selected macro's stream is decoded into rows of a MacroListUI. Every change to the
 * steps (a dialog edit, a delete, an insert, a loop change, a finished recording) builds a new row
 * vector and passes it to CommitRows, which encodes it and updates the record, the list, the
 * device and the saved list. Recording registers raw input only for its duration, feeds events
 * from the message filter to the recorder and shows new rows as they come. While recording, the
 * controls that change macros are disabled and most handlers return early.
 */
#include "macro/macro_editor_page.h"

#include <algorithm>
#include <charconv>

#include "keys/key_names.h"
#include "keys/mouse_buttons.h"
#include "macro/macro_collections.h"
#include "macro/macro_edit_dialog.h"
#include "macro/macro_store.h"
#include "platform/raw_input.h"
#include "ui/core/markup.h"
#include "ui/core/builder.h"
#include "ui/core/button.h"
#include "ui/core/combo.h"
#include "ui/core/debug_log.h"
#include "ui/core/edit.h"
#include "ui/core/menu.h"
#include "ui/core/paint_manager.h"
#include "ui/core/resource_manager.h"
#include "ui/core/tree.h"
#include "ui/core/utf8.h"
#include "ui/core/window.h"
#include "ui/core/find_in_tree.h"

namespace halvoren {
namespace {

using ui::FindInTree;

// Both Heron variants share the Heron rules used below: a fixed delay of 1..255, delays rounded to
// multiples of 8, movement split into X and Y rows, and a stop mode kept apart from the loop mode.
bool IsHeron(MacroFamily f) { return f == MacroFamily::Heron || f == MacroFamily::HeronDriver; }

// The whole text must be a decimal integer, with an optional leading minus (from_chars takes no
// plus sign or spaces). Empty text, trailing characters or a value outside int give the fallback:
// "-5" gives -5, "12a" and "" give the fallback.
int ParseNumber(std::string_view text, int fallback) {
    int n = 0;
    if (text.empty()) return fallback;
    const char* end = text.data() + text.size();
    auto [p, ec] = std::from_chars(text.data(), end, n);
    return ec == std::errc() && p == end ? n : fallback;
}

// Native handle of the window hosting the paint manager. It is null when there is no manager or
// its host is not a CWindowWnd, and the dialogs then run without an owner.
ui::NativeHandle WindowOf(ui::CPaintManagerUI* pm) {
    auto* window = pm ? dynamic_cast<ui::CWindowWnd*>(pm->GetHost()) : nullptr;
    return window ? window->GetHWND() : nullptr;
}

// Walks the parent chain upward from control. A control counts as within itself, and a null
// control is within nothing.
bool IsWithin(const ui::CControlUI* control, const ui::CControlUI* ancestor) {
    for (const ui::CControlUI* c = control; c; c = c->GetParent())
        if (c == ancestor) return true;
    return false;
}

// Row kinds of the insert combo, in its order.
enum InsertKind { kInsertKeyDown, kInsertKeyUp, kInsertDelay, kInsertLeft, kInsertRight, kInsertMiddle, kInsertMove };

// A click of the insert combo: press, 50 ms, release.
constexpr int kClickDelayMs = 50;

} // namespace

namespace {

// Skin names follow the variant's name: a variant named Tern in the folder arrangement loads
// "XML\MacroManagerFolder_Tern.xml", and its controls carry "_Tern".
MacroEditorSkin MouseEditorSkin(Variant variant, bool folder) {
    MacroEditorSkin skin;
    skin.suffix = std::string(InfoOf(variant).name);
    skin.file = std::string("XML\\MacroManager") + (folder ? "Folder_" : "File_") + skin.suffix + ".xml";
    // The file arrangement has no files to create: its name menu has no "New file".
    skin.nameMenu = folder ? "XML\\MacroNameMenu.xml" : "XML\\MacroNameMenu_File.xml";
    return skin;
}

} // namespace

// Mouse pages derive layout and skin from the variant; the second constructor takes both as given.
MacroEditorPage::MacroEditorPage(ui::CPaintManagerUI* pm, Variant variant, MacroEditorHost& host, bool folder)
    : MacroEditorPage(pm, MacroLayoutOf(variant), MouseEditorSkin(variant, folder), host) {}

// The page registers as notifier and as message filter of the paint manager, so it receives
// control notifications and the raw input messages of a recording; the destructor removes both.
MacroEditorPage::MacroEditorPage(ui::CPaintManagerUI* pm, const MacroLayout& layout, MacroEditorSkin skin,
                                 MacroEditorHost& host)
    : pm_(pm), host_(host), layout_(layout), skin_(std::move(skin)), suffix_(skin_.suffix) {
    // Rows name key codes and button codes through these callbacks. Button names are words of the
    // language in force, which is why a language change redraws the rows.
    names_for_rows_.key = [](int code) { return std::string(KeyCodeName(code)); };
    names_for_rows_.button = [](int code) { return MouseButtonTextRef(code); };
    Build();
    if (pm_) {
        pm_->AddNotifier(this);
        pm_->AddMessageFilter(this);
    }
}

// A recording still running at destruction has its raw input registration released here.
MacroEditorPage::~MacroEditorPage() {
    if (rawInputTaken_) platform::ReleaseRawInput(true, true);
    if (pm_) {
        pm_->RemoveNotifier(this);
        pm_->RemoveMessageFilter(this);
    }
}

// The page passes itself as control factory, so "MacroList" elements of the skin become
// MacroListUI. Builder errors only reach the debug log. names_ and steps_ stay null when the skin
// lacks them or gives another type, and later code checks steps_ for that.
void MacroEditorPage::Build() {
    ui::CDialogBuilder builder;
    if (ui::CControlUI* content = builder.Create(skin_.file, this, pm_)) Add(content);
    for (const std::string& error : builder.Errors()) ui::DebugLog(error);
    names_ = dynamic_cast<ui::CListUI*>(Find(skin_.namesList));
    steps_ = dynamic_cast<MacroListUI*>(Find(skin_.stepsList));
    if (auto* delay = dynamic_cast<ui::CEditUI*>(Find("delay_edit"))) {
        delay->SetNumberOnly(true);
        // The recorder starts with the delay the skin puts in the field; empty or non-numeric text
        // gives 0.
        recorder_.SetFixedDelay(ParseNumber(delay->GetText(), 0));
    }
    if (auto* loop = dynamic_cast<ui::CEditUI*>(Find("circle_edit"))) loop->SetNumberOnly(true);
}

ui::CControlUI* MacroEditorPage::CreateControl(const std::string& className) {
    if (ui::EqualsNoCase(className, "MacroList")) return new MacroListUI();
    return nullptr;
}

// Looks up the base name plus "_" and the suffix (the bare base name when there is no suffix). A
// paint manager hit counts only if it lies inside this page, since other pages may use the same
// name; otherwise this page's own tree is searched.
ui::CControlUI* MacroEditorPage::Find(std::string_view baseName) const {
    const std::string name = suffix_.empty() ? std::string(baseName) : std::string(baseName) + "_" + suffix_;
    if (pm_)
        if (ui::CControlUI* c = pm_->FindControl(name); c && IsWithin(c, this)) return c;
    return FindInTree(const_cast<MacroEditorPage*>(this), name);
}

// True for a row of the names list or the steps list, or for any control inside one.
bool MacroEditorPage::FromNames(ui::CControlUI* sender) const { return names_ && IsWithin(sender, names_); }
bool MacroEditorPage::FromSteps(ui::CControlUI* sender) const { return steps_ && IsWithin(sender, steps_); }

// --- events ---

void MacroEditorPage::Notify(ui::TNotifyUI& msg) {
    ui::CControlUI* sender = msg.pSender;
    // A language change arrives without a sender, so it is checked before the sender filter.
    if (!sender && ui::EqualsNoCase(msg.sType, "Change_Language_Profile")) {
        // Button names in the rows are words of the language in force.
        if (!Recording()) ShowSteps();
        return;
    }
    // Notifications from controls of other pages sharing the paint manager are ignored.
    if (!sender || !IsWithin(sender, this)) return;
    const std::string& type = msg.sType;
    std::string name = sender->GetName();
    const std::string tail = "_" + suffix_;
    // Strips the suffix, ignoring case, so handlers compare base names: "recordButton_Tern"
    // becomes "recordButton". A name without the tail, or equal to the tail alone, stays whole.
    std::string base = !suffix_.empty() && name.size() > tail.size() && ui::EqualsNoCase(name.substr(name.size() - tail.size()), tail)
                           ? name.substr(0, name.size() - tail.size())
                           : name;

    if (type == ui::notify::Click) {
        OnClick(base);
        return;
    }
    if (type == "macro_full") {
        // Posted from a recorded event: the recording ends here, outside the event's handler.
        if (Recording()) StopRecording();
        host_.Tell(skin_.fullMessage);
        return;
    }
    if (type == ui::notify::Menu) {
        if (!Recording() && (FromNames(sender) || FromSteps(sender))) {
            // A right click on a row selects it first, as users expect.
            if (auto* row = dynamic_cast<ui::CListLabelElementUI*>(sender)) row->Select();
            OpenMenu(FromNames(sender) ? static_cast<ui::CControlUI*>(names_) : steps_, msg.ptMouse);
        }
        return;
    }
    // Menu commands are dropped while recording. Edit and delete act on the steps list; every
    // other "menu_" command goes to OnNameCommand.
    if (type.rfind("menu_", 0) == 0) {
        if (Recording()) return;
        if (ui::EqualsNoCase(type, "menu_Content_Edit")) EditStep();
        else if (ui::EqualsNoCase(type, "menu_Content_Delete")) DeleteStep();
        else OnNameCommand(type);
        return;
    }
    if (type == ui::notify::ItemSelect) {
        if (sender == names_) {
            if (!Recording()) ShowSteps();
        } else if (ui::EqualsNoCase(base, "macro_insert_combo")) {
            auto* combo = static_cast<ui::CComboUI*>(sender);
            const int kind = combo->GetCurSel();
            if (kind >= 0) {
                // Back to its prompt first: the dialog may run a modal loop.
                combo->SelectItem(-1, false);
                combo->SetText(ui::CResourceManager::Instance().Resolve("macro.insert"));
                InsertStep(kind);
            }
        }
        return;
    }
    if (type == ui::notify::MouseEnter || type == ui::notify::MouseLeave) {
        if (ui::EqualsNoCase(base, "recordButton")) recorder_.SetPointerOverRecordButton(type == ui::notify::MouseEnter);
        return;
    }
    if (type == ui::notify::TextChanged) {
        OnTextChanged(base, sender);
        return;
    }
}

// Returns whether the base name was handled. The record button toggles even while recording; every
// other control is ignored then.
bool MacroEditorPage::OnClick(const std::string& base) {
    if (ui::EqualsNoCase(base, "recordButton")) {
        if (Recording()) StopRecording();
        else StartRecording();
        return true;
    }
    if (Recording()) return false;
    if (ui::EqualsNoCase(base, "delay_record") || ui::EqualsNoCase(base, "delay_setting") ||
        ui::EqualsNoCase(base, "delay_no")) {
        // The delay field is editable only in fixed mode. "delay_record" selects measured delays
        // and "delay_no" selects none.
        const bool fixed = ui::EqualsNoCase(base, "delay_setting");
        recorder_.SetDelayMode(fixed ? MacroRecorder::DelayMode::Fixed
                               : ui::EqualsNoCase(base, "delay_no") ? MacroRecorder::DelayMode::None
                                                                    : MacroRecorder::DelayMode::Measured);
        if (ui::CControlUI* edit = Find("delay_edit")) edit->SetEnabled(fixed);
        return true;
    }
    if (ui::EqualsNoCase(base, "circle_setting") || ui::EqualsNoCase(base, "circle_all") ||
        ui::EqualsNoCase(base, "circle_stop_any_key") || ui::EqualsNoCase(base, "circle_stop") ||
        ui::EqualsNoCase(base, "circle_continue")) {
        OnLoopControl(base);
        return true;
    }
    // The add and delete buttons reuse the name menu's commands.
    if (ui::EqualsNoCase(base, "AddMacroButton")) return OnNameCommand("menu_Name_New");
    if (ui::EqualsNoCase(base, "DeleteMacroButton")) return OnNameCommand("menu_Name_Delete");
    return false;
}

// On Heron, stop and continue set the stop mode and leave the loop mode as it was. On other
// families they map to LoopMode::Stop and LoopMode::All. The setting is stored only when something
// changed, so clicking the option already chosen writes nothing.
void MacroEditorPage::OnLoopControl(const std::string& base) {
    const LoopMode beforeLoop = loopMode_;
    const HeronStopMode beforeStop = stopMode_;
    const bool heron = IsHeron(layout_.family);
    if (ui::EqualsNoCase(base, "circle_setting")) loopMode_ = LoopMode::Count;
    else if (ui::EqualsNoCase(base, "circle_all")) loopMode_ = LoopMode::All;
    else if (ui::EqualsNoCase(base, "circle_stop_any_key")) loopMode_ = LoopMode::AnyKeyStop;
    else if (ui::EqualsNoCase(base, "circle_stop")) {
        if (heron) stopMode_ = HeronStopMode::Stop;
        else loopMode_ = LoopMode::Stop;
    } else if (ui::EqualsNoCase(base, "circle_continue")) {
        if (heron) stopMode_ = HeronStopMode::Continue;
        else loopMode_ = LoopMode::All; // Avocet: repeat while held
    }
    if (ui::CControlUI* edit = Find("circle_edit")) edit->SetEnabled(loopMode_ == LoopMode::Count);
    if (loopMode_ != beforeLoop || stopMode_ != beforeStop) StoreLoopSetting();
}

void MacroEditorPage::OnTextChanged(const std::string& base, ui::CControlUI* sender) {
    if (ui::EqualsNoCase(base, "delay_edit")) {
        // The recorder's fixed delay: within what one delay step of the mouse holds.
        const int low = IsHeron(layout_.family) ? 1 : 0;
        const int high = IsHeron(layout_.family) ? 255 : 65534;
        // On Heron, 300 becomes 255 and empty text becomes 1; on other families empty text becomes
        // 0. The clamped value is written back into the field and goes to the recorder.
        const int typed = ParseNumber(sender->GetText(), low);
        const int value = std::clamp(typed, low, high);
        if (value != typed || sender->GetText().empty()) sender->SetText(std::to_string(value));
        recorder_.SetFixedDelay(value);
    } else if (ui::EqualsNoCase(base, "circle_edit")) {
        // Kept within 1..loopCountMax. The text is also rewritten when the number is unchanged but
        // written differently: "007" becomes "7", and empty text becomes "1". Only Count mode
        // stores the change, since the other modes do not use the count.
        const int typed = ParseNumber(sender->GetText(), 0);
        const int value = std::clamp(typed, 1, layout_.loopCountMax);
        if (value != typed || sender->GetText() != std::to_string(value)) sender->SetText(std::to_string(value));
        if (loopMode_ == LoopMode::Count) StoreLoopSetting();
    }
}

// Notification points are in the host's client coordinates and the menu takes screen points, so
// the host's client origin is added. Without a host the point is used unchanged.
void MacroEditorPage::OpenMenu(ui::CControlUI* owner, ui::Point at) {
    const bool names = owner == names_;
    ui::Point screen = at;
    if (pm_ && pm_->GetHost()) {
        const ui::Point origin = pm_->GetHost()->HostClientOrigin();
        screen = {at.x + origin.x, at.y + origin.y};
    }
    ui::CMenuWnd::Open(owner, names ? skin_.nameMenu : std::string("XML\\MacroContentMenu.xml"), screen);
}

// --- dialogs and names ---

bool MacroEditorPage::Ask(StepDialogMode mode, StepDialogResult& out, const StepDialogResult* initial) {
    // The edit area is disabled for the length of the modal dialog and enabled again after it,
    // whatever the answer.
    ui::CControlUI* area = Find("macro_edit_container");
    if (area) area->SetEnabled(false);
    const bool ok = RunStepDialog(WindowOf(pm_), layout_, mode, out, initial);
    if (area) area->SetEnabled(true);
    return ok;
}

// Only Rename prefills the current name. Cancel, an empty name or an unchanged name give nothing.
// A name that NameTaken reports as taken is shown to the user with the typed text as detail.
std::optional<std::u16string> MacroEditorPage::AskMacroName(StepDialogMode mode, const std::u16string& current) {
    StepDialogResult initial;
    initial.text = ui::utf8::FromUtf16(current);
    StepDialogResult result;
    if (!Ask(mode, result, mode == StepDialogMode::Rename ? &initial : nullptr)) return std::nullopt;
    std::u16string name = ui::utf8::ToUtf16(result.text);
    if (name.empty() || name == current) return std::nullopt;
    if (NameTaken(name)) {
        host_.Tell("macro.name_taken", result.text);
        return std::nullopt;
    }
    return name;
}

// The detail line depends on the status: the macro's name for a stream that is too long, the
// resolved name problem text for a bad name, otherwise the path.
void MacroEditorPage::TellStoreProblem(const MacroFileResult& result) {
    if (result.IsOk()) return;
    std::string detail = result.path;
    if (result.status == MacroFileStatus::StreamTooLong) detail = ui::utf8::FromUtf16(result.macro);
    else if (result.status == MacroFileStatus::BadName)
        detail = ui::CResourceManager::Instance().Resolve(result.nameProblem);
    host_.Tell(MacroFileStatusTextId(result.status), detail);
}

// Collections are kept per variant and shared between pages. The loaded flag is set before
// reading, so a failed load is not repeated. The NotWhole flags record a file or folder that was
// read only in part.
void MacroEditorPage::LoadCollectionsOnce() {
    MacroCollections& c = MacroCollectionsOf(layout_.variant);
    if (c.loaded) return;
    c.loaded = true;
    MacroStore& store = host_.Store();
    const MacroFileResult file = store.LoadMacroFile(layout_, c.fileList);
    c.fileNotWhole = file.NotWhole();
    // A first run has no macro file yet: that is no news for the user.
    if (file.status != MacroFileStatus::Missing) TellStoreProblem(file);
    const MacroFileResult folder = store.LoadMacroFolder(layout_, c.folder, &c.folderNotWhole);
    if (folder.status != MacroFileStatus::Missing) TellStoreProblem(folder);
    LinkToDevice();
}

void MacroEditorPage::LinkToDevice() {
    // The files are read once: they are matched with what the device holds by name.
    LinkMacrosToDevice(MacroCollectionsOf(layout_.variant), [this](const std::u16string& name) { return host_.DeviceIdFor(name); },
                       true);
}

void* MacroEditorPage::OwnerWindow() const { return WindowOf(pm_); }

platform::FileDialogOptions MacroEditorPage::HexFileDialog() {
    platform::FileDialogOptions o;
    o.filterName = "Hex File";
    o.pattern = "*.hex";
    o.defaultExtension = "hex";
    return o;
}

// Nothing is exported when the save dialog gives an empty path.
void MacroEditorPage::ExportSelectedMacro() {
    MacroRecord* macro = SelectedMacro();
    if (!macro) return;
    const MacroRecord copy = *macro; // the dialog runs a modal loop
    const std::string path = platform::AskSaveFile(OwnerWindow(), HexFileDialog());
    if (path.empty()) return;
    TellStoreProblem(host_.Store().ExportMacro(layout_, copy, path));
}

// --- steps ---

void MacroEditorPage::ClearSteps() {
    if (steps_) steps_->RemoveAllRows();
}

// Decodes the selected macro's stream into rows and shows its loop setting in the loop controls.
// With no macro selected, the rows are cleared.
void MacroEditorPage::ShowSteps() {
    if (!steps_) return;
    MacroRecord* macro = SelectedMacro();
    if (!macro) {
        ClearSteps();
        return;
    }
    const DecodedSteps decoded = DecodeSteps(layout_.family, macro->data, names_for_rows_);
    steps_->SetRows(decoded.rows);
    ShowLoop(decoded.loop, decoded.stopMode);
}

void MacroEditorPage::ShowLoop(const MacroLoop& loop, HeronStopMode stopMode) {
    if (loop.mode == LoopMode::None) return; // a stream without a loop setting keeps the controls
    loopMode_ = loop.mode;
    stopMode_ = stopMode;
    const char* option = "circle_setting";
    switch (loop.mode) {
    // Avocet and the keyboard show endless repeat as "circle_continue"; the other families show it
    // as "circle_all".
    case LoopMode::All:
        option = layout_.family == MacroFamily::Avocet || layout_.family == MacroFamily::Keyboard ? "circle_continue"
                                                                                                 : "circle_all";
        break;
    case LoopMode::AnyKeyStop: option = "circle_stop_any_key"; break;
    case LoopMode::Stop: option = "circle_stop"; break;
    default: break;
    }
    if (auto* o = dynamic_cast<ui::COptionUI*>(Find(option))) o->Selected(true, false);
    if (auto* edit = Find("circle_edit")) {
        edit->SetEnabled(loop.mode == LoopMode::Count);
        if (loop.mode == LoopMode::Count) edit->SetText(std::to_string(loop.count));
    }
    // Heron also selects stop or continue from the stream's stop mode, apart from the loop option
    // chosen above.
    if (IsHeron(layout_.family))
        if (auto* o = dynamic_cast<ui::COptionUI*>(Find(stopMode == HeronStopMode::Stop ? "circle_stop" : "circle_continue")))
            o->Selected(true, false);
}

// The count is parsed from "circle_edit" and clamped to 1..loopCountMax, so "0" gives 1; without
// the field the count is 1. The mode is the page's current mode.
MacroLoop MacroEditorPage::CurrentLoop() const {
    MacroLoop loop{loopMode_, 1};
    if (ui::CControlUI* edit = Find("circle_edit"))
        loop.count = std::clamp(ParseNumber(edit->GetText(), 1), 1, layout_.loopCountMax);
    return loop;
}

MacroStep MacroEditorPage::MakeStep(std::uint8_t code, int value) const {
    // Heron delays are rounded down to multiples of 8 and capped at 2040: 100 becomes 96, 5
    // becomes 0, 3000 becomes 2040.
    if (code == stepcode::kDelay && IsHeron(layout_.family)) value = std::clamp(value / 8, 0, 255) * 8;
    // The row text is made from the final value, so a row shows what will be stored.
    return MacroStep{code, value, StepRowText(layout_.family, code, value, names_for_rows_)};
}

// Every change to the steps goes through here. The rows are encoded with the current loop and stop
// mode into the layout's data field. If they do not fit, the user is told and the macro and list
// stay as they were. Otherwise the record, the list, the device and the saved list are updated in
// that order. Returns whether the rows were committed.
bool MacroEditorPage::CommitRows(std::vector<MacroStep> rows) {
    MacroRecord* macro = SelectedMacro();
    if (!macro || !steps_) return false;
    const auto stream = EncodeSteps(layout_.family, rows, CurrentLoop(), stopMode_, layout_.dataField);
    if (!stream) {
        host_.Tell(skin_.fullMessage);
        return false;
    }
    macro->data = *stream;
    steps_->SetRows(rows);
    host_.UpdateOnDevice(*macro);
    SaveSelectedList();
    return true;
}

// Rewrites the selected macro from its present rows so that a loop change reaches the stream.
// Nothing happens while recording.
void MacroEditorPage::StoreLoopSetting() {
    if (!SelectedMacro() || !steps_ || Recording()) return;
    CommitRows(steps_->Rows());
}

void MacroEditorPage::EditStep() {
    MacroRecord* macro = SelectedMacro();
    const int index = steps_ ? steps_->GetCurSel() : -1;
    if (!macro || index < 0 || index >= steps_->RowCount()) return;
    MacroStep row = steps_->Row(index);
    const std::uint8_t code = row.code;
    // The press bit gives the direction, so a key edited into a modifier keeps its press or
    // release.
    const bool press = (code & stepcode::kPressBit) != 0;
    StepDialogResult initial, result;
    switch (code) {
    case stepcode::kDelay:
        initial.text = std::to_string(row.value);
        if (!Ask(StepDialogMode::Delay, result, &initial)) return;
        row = MakeStep(code, result.number);
        break;
    case stepcode::kKeyPress:
    case stepcode::kKeyRelease:
        if (!Ask(StepDialogMode::CaptureKey, result)) return;
        if (!result.text2.empty()) // a modifier: the row becomes a modifier row of the same direction
            row = MakeStep(press ? stepcode::kModifierPress : stepcode::kModifierRelease, result.capturedCode);
        else row = MakeStep(code, result.capturedCode);
        break;
    case stepcode::kLeftPress: case stepcode::kLeftRelease:
    case stepcode::kRightPress: case stepcode::kRightRelease:
    case stepcode::kMiddlePress: case stepcode::kMiddleRelease: {
        // The low three bits name the button: 0x01 gives 0 (left), 0x02 gives 1 (right), anything
        // else gives 2 (middle).
        initial.index = (code & 0x07) == 0x01 ? 0 : (code & 0x07) == 0x02 ? 1 : 2;
        if (!Ask(StepDialogMode::MouseButton, result, &initial) || result.index < 0 || result.index > 2) return;
        static constexpr std::uint8_t kButtons[3] = {0x01, 0x02, 0x04};
        // The code is rebuilt from direction and chosen button, and the value equals the code. A
        // right release edited to middle gives 0x20 | 0x04 = 0x24.
        const std::uint8_t newCode = static_cast<std::uint8_t>((press ? 0xA0 : 0x20) | kButtons[result.index]);
        row = MakeStep(newCode, newCode);
        break;
    }
    case stepcode::kMovement: {
        // A movement value packs X in bits 8-15 and Y in bits 0-7, each a signed byte: 0xFB03
        // shows X -5 and Y 3.
        initial.text = std::to_string(static_cast<std::int8_t>(row.value >> 8 & 0xFF));
        initial.text2 = std::to_string(static_cast<std::int8_t>(row.value & 0xFF));
        if (!Ask(StepDialogMode::Movement, result, &initial)) return;
        const int x = std::clamp(ParseNumber(result.text, 0), -128, 127);
        const int y = std::clamp(ParseNumber(result.text2, 0), -128, 127);
        // Repacked the same way after clamping; masking keeps a negative within one byte, so -5
        // becomes 0xFB.
        row = MakeStep(code, (x & 0xFF) << 8 | (y & 0xFF));
        break;
    }
    case stepcode::kHorizontalMovement:
    case stepcode::kVerticalMovement: {
        // Single X or Y rows are edited only on families that split movement.
        if (!SplitMovement()) return;
        const bool horizontal = code == stepcode::kHorizontalMovement;
        (horizontal ? initial.text : initial.text2) = std::to_string(row.value);
        if (!Ask(horizontal ? StepDialogMode::XOnly : StepDialogMode::YOnly, result, &initial)) return;
        row = MakeStep(code, std::clamp(result.number, -128, 127));
        break;
    }
    default: return; // modifiers, fourth and fifth button: nothing to choose
    }
    // A copy of the rows with one row replaced is committed. The selection is restored only when
    // the commit succeeded.
    std::vector<MacroStep> rows = steps_->Rows();
    rows[static_cast<std::size_t>(index)] = row;
    if (CommitRows(std::move(rows))) steps_->SelectItem(index, false);
}

// Asks for confirmation, then commits the rows without the selected one.
void MacroEditorPage::DeleteStep() {
    const int index = steps_ ? steps_->GetCurSel() : -1;
    if (!SelectedMacro() || index < 0 || index >= steps_->RowCount()) return;
    StepDialogResult result;
    if (!Ask(StepDialogMode::ConfirmDelete, result)) return;
    std::vector<MacroStep> rows = steps_->Rows();
    rows.erase(rows.begin() + index);
    CommitRows(std::move(rows));
}

void MacroEditorPage::InsertStep(int kind) {
    if (!SelectedMacro() || !steps_) return;
    // The present rows are checked before any dialog, so a full macro gets the message without
    // being asked for a step.
    if (!CheckCapacity(layout_.family, steps_->Rows(), CurrentLoop(), layout_.dataField)) {
        host_.Tell(skin_.fullMessage);
        return;
    }
    std::vector<MacroStep> added;
    StepDialogResult result;
    ui::CControlUI* area = Find("macro_edit_container");
    auto ask = [&](StepDialogMode mode) {
        // The editor is hidden while an inserted step is asked for.
        if (area) area->SetVisible(false);
        const bool ok = RunStepDialog(WindowOf(pm_), layout_, mode, result, nullptr);
        if (area) area->SetVisible(true);
        return ok;
    };
    switch (kind) {
    case kInsertKeyDown:
    case kInsertKeyUp: {
        // A capture that gives code 0 adds nothing.
        if (!ask(StepDialogMode::CaptureKey) || result.capturedCode == 0) return;
        const bool down = kind == kInsertKeyDown;
        if (!result.text2.empty())
            added.push_back(MakeStep(down ? stepcode::kModifierPress : stepcode::kModifierRelease, result.capturedCode));
        else added.push_back(MakeStep(down ? stepcode::kKeyPress : stepcode::kKeyRelease, result.capturedCode));
        break;
    }
    case kInsertDelay:
        if (!ask(StepDialogMode::Delay)) return;
        added.push_back(MakeStep(stepcode::kDelay, result.number));
        break;
    case kInsertLeft:
    case kInsertRight:
    case kInsertMiddle: {
        static constexpr std::uint8_t kBit[3] = {0x01, 0x02, 0x04};
        // kind - kInsertLeft indexes left, right and middle in the combo's order.
        const std::uint8_t bit = kBit[kind - kInsertLeft];
        added.push_back(MakeStep(static_cast<std::uint8_t>(0xA0 | bit), 0xA0 | bit));
        // A click is a press (0xA0 | bit), a delay and a release (0x20 | bit). The delay is 50 ms
        // divided by the family's delay unit, using integer division.
        added.push_back(MakeStep(stepcode::kDelay, kClickDelayMs / DelayUnitMs(layout_.family)));
        added.push_back(MakeStep(static_cast<std::uint8_t>(0x20 | bit), 0x20 | bit));
        break;
    }
    case kInsertMove: {
        if (!ask(StepDialogMode::Movement)) return;
        const int x = std::clamp(ParseNumber(result.text, 0), -128, 127);
        const int y = std::clamp(ParseNumber(result.text2, 0), -128, 127);
        // Families that split movement get an X row followed by a Y row; the others get one packed
        // row.
        if (SplitMovement()) {
            added.push_back(MakeStep(stepcode::kHorizontalMovement, x));
            added.push_back(MakeStep(stepcode::kVerticalMovement, y));
        } else {
            added.push_back(MakeStep(stepcode::kMovement, (x & 0xFF) << 8 | (y & 0xFF)));
        }
        break;
    }
    default: return;
    }
    std::vector<MacroStep> rows = steps_->Rows();
    const int selected = steps_->GetCurSel();
    // New rows go after the selected row, or at the end when nothing is selected. The last
    // inserted row is selected afterwards: three rows inserted after row 4 become rows 5..7, and
    // row 7 is selected.
    const int at = selected >= 0 && selected < steps_->RowCount() ? selected + 1 : steps_->RowCount();
    rows.insert(rows.begin() + at, added.begin(), added.end());
    if (CommitRows(std::move(rows))) steps_->SelectItem(at + static_cast<int>(added.size()) - 1, false);
}

// --- recording ---

bool MacroEditorPage::SplitMovement() const {
    // The Heron family and the keyboard show a movement as an X row and a Y row.
    return IsHeron(layout_.family) || layout_.family == MacroFamily::Keyboard;
}

ui::LResult MacroEditorPage::MessageHandler(ui::MsgId msg, ui::WParam, ui::LParam l, bool& handled) {
    // Raw input goes on to the window's default handling (the system frees it there).
    handled = false;
    // Only raw input that arrives while this page holds a registration and is recording is read.
    if (msg != ui::msg::Input || !rawInputTaken_ || !Recording() || !steps_) return 0;
    const auto event = platform::ReadRawInput(static_cast<std::intptr_t>(l));
    if (!event) return 0;
    // The recorder's row count before the event marks where the new rows start.
    const std::size_t before = recorder_.Rows().size();
    FeedRawInput(recorder_, *event, platform::MillisecondsNow());
    ShowRecordedRows(before);
    return 0;
}

// Appends only the rows added since before and scrolls to the last one. A full recorder is
// reported once per recording, through the "macro_full" notification that Notify handles by
// stopping the recording.
void MacroEditorPage::ShowRecordedRows(std::size_t before) {
    if (!steps_) return;
    const auto& rows = recorder_.Rows();
    if (rows.size() > before) {
        for (std::size_t i = before; i < rows.size(); ++i) steps_->AddRow(rows[i]);
        steps_->EnsureVisible(steps_->RowCount() - 1);
    }
    if (recorder_.Full() && !fullReported_ && pm_) {
        fullReported_ = true;
        pm_->SendNotify(steps_, "macro_full", 0, 0, true);
    }
}

bool MacroEditorPage::BeginCapture() {
    // Key and button events reach the recorder also while another window is in front. The
    // program asks for them only while it records: an idle program has no business with
    // every key typed on the machine.
    rawInputTaken_ = platform::RegisterRawInput(WindowOf(pm_), true, true);
    return rawInputTaken_;
}

// Releases only a registration that BeginCapture took; a second call does nothing.
void MacroEditorPage::EndCapture() {
    if (rawInputTaken_) platform::ReleaseRawInput(true, true);
    rawInputTaken_ = false;
}

void MacroEditorPage::ShowRecordButton(bool recording) {
    auto* button = dynamic_cast<ui::CButtonUI*>(Find("recordButton"));
    if (!button) return;
    const bool avocet = layout_.family == MacroFamily::Avocet;
    const char* image = recording ? (avocet ? "Image\\MacroBtnS_03.png" : "Image\\recbtn_dn.png")
                                  : (avocet ? "Image\\MacroBtnS_01.png" : "Image\\recbtn_nr.png");
    // All three state images are set together, so hover and press show the same image as the
    // state.
    for (const char* state : {"normalimage", "hotimage", "pushedimage"}) button->SetAttribute(state, image);
    button->SetText(recording ? "*043" : "*042");
}

// Needs a selected macro and a steps list. Input is registered first, so a refusal leaves the page
// unchanged. Then the controls are locked, the recorder gets the family, data field, current loop
// and row names, and fullReported_ is reset.
void MacroEditorPage::StartRecording() {
    if (!SelectedMacro() || !steps_) return;
    // Without the input there is nothing to record: the editor does not pretend to.
    if (!BeginCapture()) {
        host_.Tell("macro.recording_refused");
        return;
    }
    ShowRecordButton(true);
    ClearSteps();
    for (const char* name : {"macro_edit_layout", "AddMacroButton", "DeleteMacroButton", "macro_insert_combo"})
        if (ui::CControlUI* c = Find(name)) c->SetEnabled(false);
    names_->SetEnabled(false);
    recorder_.SetContext({layout_.family, layout_.dataField, CurrentLoop(), names_for_rows_});
    recorder_.Start();
    fullReported_ = false;
    if (pm_) pm_->SetFocus(steps_);
}

// The recorder stops and the input is released before the controls are unlocked.
void MacroEditorPage::StopRecording() {
    recorder_.Stop();
    EndCapture();
    ShowRecordButton(false);
    for (const char* name : {"macro_edit_layout", "AddMacroButton", "DeleteMacroButton", "macro_insert_combo"})
        if (ui::CControlUI* c = Find(name)) c->SetEnabled(true);
    names_->SetEnabled(true);
    std::vector<MacroStep> rows = recorder_.TakeRows();
    // Modifier rows are outside the capacity estimate: what does not fit is left off.
    bool cut = false;
    // Drops rows from the end one at a time until the stream encodes. If the last two rows do not
    // fit, both are dropped and the user is told once.
    while (!rows.empty() && !EncodeSteps(layout_.family, rows, CurrentLoop(), stopMode_, layout_.dataField)) {
        rows.pop_back();
        cut = true;
    }
    // Nothing is committed without a selected macro.
    if (!SelectedMacro()) return;
    CommitRows(std::move(rows));
    if (cut) host_.Tell(skin_.fullMessage);
}

} // namespace halvoren
