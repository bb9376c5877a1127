/*
 * The key assignment dialog's behaviour: it finds its controls by base name plus the variant's
 * suffix, shows one tab at a time and turns the selected tab's state into a KeyEditChoice. Run
 * creates the window and blocks in ShowModal. InitWindow fills the current-function label, the
 * strip's lists and the macro tab, then opens the Mouse tab. Notify and MessageHandler route
 * clicks and keys to ShowTab, Confirm or Close. Confirm asks Current for a choice, tells the user
 * why there is none or why it would lose the left click, and otherwise stores result_ before
 * closing. Raw keyboard input is registered only while the key tab is open, and capturedCode_
 * keeps the last key captured across tab changes.
 */
#include "keys/key_edit_dialog.h"

#include <charconv>

#include "keys/builtin_macro.h"
#include "keys/key_names.h"
#include "keys/keyboard_layout.h"
#include "platform/raw_input.h"
#include "ui/core/button.h"
#include "ui/core/combo.h"
#include "ui/core/list.h"
#include "ui/core/markup.h"
#include "ui/core/paint_manager.h"
#include "ui/core/resource_manager.h"
#include "ui/core/tree.h"
#include "ui/core/utf8.h"

namespace halvoren {

namespace {

using keyedit::Tab;

// Each tab: its option and the controls it shows (the rest are hidden).
struct TabView {
    Tab tab;
    const char* option;
    // At most two controls per tab; an unused entry is nullptr, which every loop over shows skips.
    const char* shows[2];
};

// ShowTab hides every control named here before showing the chosen tab's, and Notify maps a click
// on an option to its tab through this table.
constexpr TabView kTabs[] = {
    {Tab::Mouse, "standard_mouse_keys_setting", {"result_standard_mouse_keys_value", nullptr}},
    {Tab::Special, "special_keys_setting", {"result_special_keys_value", nullptr}},
    {Tab::Multimedia, "multimedia_setting", {"result_multimedia_value", nullptr}},
    {Tab::Web, "web_setting", {"result_web_value", nullptr}},
    {Tab::Pc, "pc_setting", {"result_pc_value", nullptr}},
    {Tab::Key, "user_defined_setting", {"result_key_value", "check_layout"}},
    {Tab::Macro, "base_macro_setting", {"result_macro_file_value", "result_macro_folder_value"}},
    {Tab::FireMacro, "fire_macro_setting", {"result_fire_macro_value", nullptr}},
    {Tab::LedSwitch, "led_switch_setting", {"led_switch_lists", nullptr}},
};

const TabView& ViewOf(Tab tab) {
    for (const TabView& v : kTabs)
        if (v.tab == tab) return v;
    // A tab not in the table falls back to the first entry, the Mouse view.
    return kTabs[0];
}

struct ModifierBox {
    const char* base;
    std::uint8_t bit;
};
// ModifierMask ORs the bits of the selected boxes, e.g. Ctrl and Shift give kCtrl | kShift;
// OnModifierBox finds a clicked box here by comparing controls.
constexpr ModifierBox kModifierBoxes[] = {
    {"ctrl_check", modifier::kCtrl}, {"alt_check", modifier::kAlt}, {"shift_check", modifier::kShift}, {"win_check", modifier::kWin}};

// A skin value: a whole decimal number that fits the four assignment bytes, else nothing.
std::optional<std::uint32_t> SkinValue(std::string_view text) {
    std::uint32_t v = 0;
    const char* end = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(text.data(), end, v);
    // from_chars stops at the first non-digit, refuses a sign on an unsigned type and reports
    // values past 4294967295 as out of range, so "12a", "-1" and "4294967296" all give nothing; an
    // empty text is refused by the explicit check.
    if (text.empty() || ec != std::errc() || ptr != end) return std::nullopt;
    return v;
}

// The chosen item of a list, or nothing when none is chosen (or the index is stale).
const ui::CControlUI* ChosenItem(const ui::CListUI* list) {
    if (!list) return nullptr;
    const int i = list->GetCurSel();
    // A selection left from before the list was refilled can point past its items.
    if (i < 0 || i >= list->GetCount()) return nullptr;
    return list->GetItemAt(i);
}

} // namespace

KeyEditDialog::KeyEditDialog(ui::NativeHandle owner, KeyEditContext context)
    : owner_(owner), c_(std::move(context)), suffix_(InfoOf(c_.variant).name), className_("KeyEdit_" + suffix_) {}

std::string KeyEditDialog::GetSkinFile() { return "XML\\KeyEdit_" + suffix_ + ".xml"; }

ui::CControlUI* KeyEditDialog::Find(std::string_view baseName) const {
    // For example, "btn_ok" becomes "btn_ok_Tern" for the Tern variant.
    return m_pm.FindControl(std::string(baseName) + "_" + suffix_);
}

// The strip's eight lighting-switch lists carry the suffix before their number.
ui::CControlUI* KeyEditDialog::LedSwitchList(int n) const {
    // For example, list 3 of the Tern variant is "result_led_switch_Tern_3".
    return m_pm.FindControl("result_led_switch_" + suffix_ + "_" + std::to_string(n));
}

std::optional<KeyEditChoice> KeyEditDialog::Run() {
    if (!Create(owner_, className_, ui::style::Popup, ui::style::ExToolWindow)) return std::nullopt;
    // Blocks until Close; result_ is only set by Confirm, so Cancel, Escape and the close button
    // give nothing.
    ShowModal();
    // Releases raw input when the window closed with the key tab still open.
    StopCapture();
    return result_;
}

bool KeyEditDialog::HeronFamily() const { return FamilyOf(c_.variant) == Family::HeronFamily; }

void KeyEditDialog::InitWindow() {
    // The Heron family's label carries the suffix.
    ui::CControlUI* current = HeronFamily() ? Find("current_value") : m_pm.FindControl("current_value");
    if (current) current->SetText(c_.currentText);
    ui::CControlUI* game = m_pm.FindControl("key_game_mode_element");
    ui::CControlUI* office = m_pm.FindControl("key_office_mode_element");
    // Any other profile leaves both mode elements as the skin has them.
    if (game && office && (c_.activeProfile == 0 || c_.activeProfile == 1)) {
        game->SetVisible(c_.activeProfile == 0);
        office->SetVisible(c_.activeProfile == 1);
    }
    // The Heron family's skin decides whether its fire-macro tab shows.
    if (ui::CControlUI* fire = Find("fire_macro_setting"); fire && !HeronFamily())
        fire->SetVisible(c_.activeProfile == keyedit::kFireProfile && c_.fireMacroSection);
    // Each mode's list starts at the effect it plays (none shown for one the lists lack).
    for (int n = 1; n <= static_cast<int>(kLedSwitchBlockSize); ++n)
        if (auto* combo = dynamic_cast<ui::CComboUI*>(LedSwitchList(n))) {
            const int effect = c_.stripModes[static_cast<std::size_t>(n - 1)];
            // An effect index the combo does not have selects nothing rather than a wrong item.
            combo->SelectItem(effect < combo->GetCount() ? effect : -1, false);
        }
    FillMacroTab();
    // The macro lists are filled first, so ShowTab finds them ready whenever the Macro tab is
    // opened.
    ShowTab(Tab::Mouse);
    CenterWindow();
}

void KeyEditDialog::FillMacroTab() {
    // Without macro collections both macro controls keep the skin's content.
    if (!c_.macros) return;
    if (auto* list = dynamic_cast<ui::CListUI*>(Find("result_macro_file_value"))) {
        list->RemoveAll();
        for (const MacroRecord& m : c_.macros->fileList) {
            auto* item = new ui::CListLabelElementUI();
            item->SetResourceText(false);
            item->SetText(ui::utf8::FromUtf16(m.name));
            list->Add(item);
        }
    }
    if (auto* tree = dynamic_cast<ui::CTreeViewUI*>(Find("result_macro_folder_value"))) {
        tree->RemoveAll();
        for (const auto& [fileKey, list] : c_.macros->folder) {
            auto* folder = new ui::CTreeNodeUI();
            folder->SetResourceText(false);
            std::string shown = fileKey;
            // The ".hex" ending is dropped case-insensitively from the shown name, e.g.
            // "Recoil.HEX" shows as "Recoil"; a name that is only ".hex" stays whole.
            if (shown.size() > 4 && ui::EqualsNoCase(shown.substr(shown.size() - 4), ".hex")) shown.resize(shown.size() - 4);
            folder->SetText(shown);
            folder->SetUserData(fileKey); // the folder map's key, whatever the shown name
            // Children are added in the order of the folder's records; ChosenMacro relies on a
            // child's index being its record's index.
            for (const MacroRecord& m : list) {
                auto* node = new ui::CTreeNodeUI();
                node->SetResourceText(false);
                node->SetText(ui::utf8::FromUtf16(m.name));
                folder->AddChildNode(node);
            }
            folder->SetExpanded(false, false);
            tree->AddNode(folder);
        }
    }
}

void KeyEditDialog::ShowTab(Tab tab) {
    tab_ = tab;
    // Every tab's controls are hidden first, so only the chosen tab's remain visible.
    for (const TabView& v : kTabs)
        for (const char* base : v.shows)
            if (base)
                if (ui::CControlUI* c = Find(base)) c->SetVisible(false);
    const TabView& view = ViewOf(tab);
    // The Macro tab shows one of its two controls: the folder tree in folder mode, otherwise the
    // file list, which is also used when there are no macro collections.
    if (tab == Tab::Macro) {
        const bool folder = c_.macros && c_.macros->folderMode;
        if (ui::CControlUI* c = Find(folder ? "result_macro_folder_value" : "result_macro_file_value")) c->SetVisible(true);
    } else {
        for (const char* base : view.shows)
            if (base)
                if (ui::CControlUI* c = Find(base)) c->SetVisible(true);
    }
    // Selecting the option keeps the option bar in line with a tab opened from code, such as the
    // Mouse tab at start.
    if (auto* option = dynamic_cast<ui::COptionUI*>(Find(view.option)); option && !option->IsSelected())
        option->Selected(true, false);
    // Leaving the key tab always ends the capture.
    if (tab == Tab::Key) StartCapture();
    else StopCapture();
}

void KeyEditDialog::StartCapture() {
    if (capturing_) return;
    // Keys released anywhere reach the dialog while the key tab is open.
    capturing_ = platform::RegisterRawInput(GetHWND(), true, false);
}

void KeyEditDialog::StopCapture() {
    if (!capturing_) return;
    platform::ReleaseRawInput(true, false);
    capturing_ = false;
}

std::uint8_t KeyEditDialog::ModifierMask() const {
    std::uint8_t mask = 0;
    for (const ModifierBox& b : kModifierBoxes)
        if (auto* box = dynamic_cast<ui::COptionUI*>(Find(b.base)); box && box->IsSelected()) mask |= b.bit;
    return mask;
}

void KeyEditDialog::OnRawInput(ui::LParam l) {
    const std::optional<platform::RawInputEvent> event = platform::ReadRawInput(l);
    if (!event || event->kind != platform::RawInputEvent::Kind::Keyboard) return;
    // SysKeyUp counts as a release too, so keys held with Alt are captured as well.
    const bool released = event->keyMessage == ui::msg::KeyUp || event->keyMessage == ui::msg::SysKeyUp;
    const std::optional<keyedit::KeyCapture> key =
        keyedit::CaptureKey(static_cast<unsigned>(event->virtualKey), released, ModifierMask(), IsAzertyLayout());
    // An event CaptureKey does not take leaves the previous capture and label unchanged.
    if (!key) return;
    capturedCode_ = key->code;
    if (ui::CControlUI* label = Find("result_key_value")) label->SetText(key->label);
}

void KeyEditDialog::OnModifierBox(ui::CControlUI* sender) {
    for (const ModifierBox& b : kModifierBoxes) {
        auto* box = dynamic_cast<ui::COptionUI*>(Find(b.base));
        if (box != sender) continue;
        ui::CControlUI* label = Find("result_key_value");
        // The click has toggled the box already.
        if (label) label->SetText(keyedit::ToggleModifierWord(label->GetText(), keyedit::ModifierWord(b.bit), !box->IsSelected()));
    }
}

std::optional<KeyAssignment> KeyEditDialog::ListResult(Tab tab, int* chosen) const {
    const auto* list = dynamic_cast<const ui::CListUI*>(Find(ViewOf(tab).shows[0]));
    const ui::CControlUI* item = ChosenItem(list);
    // chosen gets -1 when nothing is chosen; Confirm passes it on for the left-click check.
    if (chosen) *chosen = item ? list->GetCurSel() : -1;
    if (!item) return std::nullopt;
    const std::string& data = item->GetUserData();
    if (tab == Tab::Special && data == "FireKey") {
        const auto& rm = ui::CResourceManager::Instance();
        const std::string text = item->GetDisplayText();
        // An item whose text is the resource id *122 or *123 is preset 0 or 1; any other fire-key
        // item is matched by its shown text against those two texts as resolved.
        const int k = item->GetText() == "*122" ? 0
                      : item->GetText() == "*123" ? 1
                                                  : keyedit::FireKeyIndexFromText(text, rm.Resolve("*122"), rm.Resolve("*123"));
        return keyedit::FireKeyResult(c_.fireKeys[static_cast<std::size_t>(k)]);
    }
    if (tab == Tab::Special && data == "BuiltInMacro") return keyedit::BuiltInMacroAssignment(c_.variant, c_.stripModel);
    // Every other item carries the assignment bytes as a decimal number in its user data.
    const std::optional<std::uint32_t> value = SkinValue(data);
    if (!value) return std::nullopt;
    return keyedit::ListItemResult(c_.variant, tab, *value);
}

std::optional<MacroRecord> KeyEditDialog::ChosenMacro() const {
    if (!c_.macros) return std::nullopt;
    if (!c_.macros->folderMode) {
        const auto* list = dynamic_cast<const ui::CListUI*>(Find("result_macro_file_value"));
        if (!ChosenItem(list)) return std::nullopt;
        const auto i = static_cast<std::size_t>(list->GetCurSel());
        // The list's rows follow fileList in order, so the row index is the record's index.
        if (i >= c_.macros->fileList.size()) return std::nullopt;
        return c_.macros->fileList[i];
    }
    const auto* tree = dynamic_cast<const ui::CTreeViewUI*>(Find("result_macro_folder_value"));
    const auto* node = dynamic_cast<const ui::CTreeNodeUI*>(ChosenItem(tree));
    const ui::CTreeNodeUI* folder = node ? node->GetParentNode() : nullptr;
    if (!folder) return std::nullopt; // nothing, or a folder, is chosen
    // The folder is looked up by its user data, the map key, because the shown name may have lost
    // ".hex".
    const auto found = c_.macros->folder.find(folder->GetUserData());
    if (found == c_.macros->folder.end()) return std::nullopt;
    for (int i = 0; i < folder->GetChildNodeCount(); ++i)
        if (folder->GetChildNode(i) == node && static_cast<std::size_t>(i) < found->second.size()) return found->second[i];
    return std::nullopt;
}

std::optional<KeyEditChoice> KeyEditDialog::Current() const {
    KeyEditChoice choice;
    switch (tab_) {
    case Tab::Mouse:
    case Tab::Special:
    case Tab::Multimedia:
    case Tab::Web:
    case Tab::Pc: {
        const std::optional<KeyAssignment> a = ListResult(tab_, nullptr);
        if (!a) return std::nullopt;
        choice.assignment = *a;
        break;
    }
    case Tab::Key: {
        const std::uint8_t mask = ModifierMask();
        // Nothing captured and no modifier: there is no key to give.
        if (capturedCode_ == 0 && mask == 0) return std::nullopt;
        // The two families build a key assignment differently from the same mask and code.
        choice.assignment = HeronFamily() ? keyedit::HeronKeyResult(mask, capturedCode_) : keyedit::KeyResult(mask, capturedCode_);
        break;
    }
    case Tab::Macro: {
        std::optional<MacroRecord> macro = ChosenMacro();
        if (!macro) return std::nullopt;
        // Until the device has stored it, the key's bytes are not known: the page places a
        // Heron-family macro in the macro memory, a Tern-family one is stored by the job.
        if (macro->deviceId != -1)
            choice.assignment = HeronFamily() ? keyedit::HeronMacroResult(macro->deviceId, macro->data.empty() ? 0 : macro->data[0])
                                              : keyedit::MacroResult(macro->deviceId);
        // The record travels with the choice whether or not the device has it yet, so the page can
        // store it first.
        choice.macro = std::move(macro);
        break;
    }
    case Tab::FireMacro: {
        const auto* list = dynamic_cast<const ui::CListUI*>(Find("result_fire_macro_value"));
        if (!ChosenItem(list)) return std::nullopt;
        if (HeronFamily()) {
            // The Heron family's items carry the key's bytes themselves.
            const std::optional<std::uint32_t> value = SkinValue(ChosenItem(list)->GetUserData());
            if (!value) return std::nullopt;
            choice.assignment = keyedit::ListItemResult(c_.variant, Tab::FireMacro, *value);
            break;
        }
        // The Tern family's items are looked up by row index against the fire-macro options rather
        // than by item data.
        const std::optional<KeyAssignment> a = keyedit::FireMacroResult(list->GetCurSel(), c_.fireMacro);
        if (!a) return std::nullopt;
        choice.assignment = *a;
        break;
    }
    case Tab::LedSwitch: {
        const ui::CControlUI* option = Find("led_switch_setting");
        // The lighting-switch value comes from the tab's option itself, not from a list item.
        const std::optional<std::uint32_t> value = option ? SkinValue(option->GetUserData()) : std::nullopt;
        if (!value) return std::nullopt;
        choice.assignment = keyedit::ValueResult(*value);
        if (c_.stripModel) {
            // A list without a choice leaves its mode as it is.
            std::array<std::uint8_t, kLedSwitchBlockSize> block = c_.stripModes;
            for (std::size_t n = 0; n < block.size(); ++n) {
                const auto* combo = dynamic_cast<const ui::CComboUI*>(LedSwitchList(static_cast<int>(n) + 1));
                const int sel = combo ? combo->GetCurSel() : -1;
                // The combo check guards an index that lies outside the list.
                if (sel >= 0 && sel < combo->GetCount()) block[n] = static_cast<std::uint8_t>(sel);
            }
            if (block != c_.stripModes) choice.ledSwitch = block;
        }
        break;
    }
    }
    return choice;
}

// Why OK has nothing to give, when the user is to be told: the key tab before a key was
// captured, a rapid-fire preset whose slots were not read from the mouse.
std::optional<std::string_view> KeyEditDialog::NothingToGive() const {
    // On the key tab an empty choice always has a reason to tell; an empty list tab has none and
    // Confirm goes on.
    if (tab_ == Tab::Key) return "keyedit.nothing_captured";
    if (tab_ == Tab::FireMacro && !HeronFamily() && ChosenItem(dynamic_cast<const ui::CListUI*>(Find("result_fire_macro_value"))))
        return "keyedit.fire_not_read";
    return std::nullopt;
}

void KeyEditDialog::Confirm() {
    std::optional<KeyEditChoice> choice = Current();
    // With no choice and no reason to tell, the dialog closes with no result, just as Cancel does.
    if (!choice)
        if (const std::optional<std::string_view> why = NothingToGive()) {
            // The dialog stays: the user may still press a key or choose another preset.
            if (c_.tell) c_.tell(*why);
            return;
        }
    if (choice) {
        int chosen = -1;
        // Only the Mouse tab reports the chosen row for the left-click check; other tabs pass -1.
        if (tab_ == Tab::Mouse) ListResult(tab_, &chosen);
        keyedit::LeftClickCheck check;
        check.variant = c_.variant;
        check.stripModel = c_.stripModel;
        check.activeProfile = c_.activeProfile;
        check.table = c_.table;
        check.editedIndex = c_.keyIndex;
        check.tab = tab_;
        check.chosenItem = chosen;
        check.result = choice->assignment;
        // The check sees the whole profile table and the edited key, so the choice is refused when
        // it would leave the mouse without a left click.
        if (!keyedit::KeepsLeftClick(check)) {
            // The dialog stays open so another function can be chosen.
            if (c_.tell) c_.tell("*183");
            return;
        }
    }
    result_ = std::move(choice);
    Close(1);
}

void KeyEditDialog::Notify(ui::TNotifyUI& msg) {
    if (!msg.pSender || msg.sType != ui::notify::Click) return;
    ui::CControlUI* s = msg.pSender;
    // OK and Reset confirm the same way, through the selected tab; Reset first ends key capture,
    // so if Confirm keeps the dialog open the key tab no longer captures.
    if (s == Find("btn_ok") || s == Find("btn_reset")) {
        if (s == Find("btn_reset")) StopCapture();
        Confirm();
        return;
    }
    if (s == Find("btn_cancel") || s == Find("btn_colse")) {
        Close(2);
        return;
    }
    // Tab options are checked before the modifier boxes; OnModifierBox ignores any sender that is
    // not one of the boxes.
    for (const TabView& v : kTabs)
        if (s == Find(v.option)) {
            ShowTab(v.tab);
            return;
        }
    OnModifierBox(s);
}

ui::LResult KeyEditDialog::MessageHandler(ui::MsgId msg, ui::WParam w, ui::LParam l, bool& handled) {
    handled = false;
    if (msg == ui::msg::Input) {
        if (capturing_) OnRawInput(l);
        // handled stays false so the default handling still sees the input message.
        return 0; // passed on: the system's own handling frees the input
    }
    if (msg != ui::msg::KeyDown) return 0;
    if (w == static_cast<ui::WParam>(ui::key::Escape)) {
        // On the key tab Escape is a key to capture (its release arrives as raw input).
        if (!capturing_) Close(2);
        handled = true;
    } else if (w == static_cast<ui::WParam>(ui::key::Return) && !capturing_) {
        // A focused button answers Return itself: Cancel stays Cancel.
        ui::CControlUI* focus = m_pm.GetFocus();
        // Focus on a control that is not a button, such as a list, still lets Return confirm.
        if (focus && focus != Find("btn_ok") && dynamic_cast<ui::CButtonUI*>(focus)) return 0;
        Confirm();
        handled = true;
    }
    return 0;
}

} // namespace halvoren
