// The keyboard page: building it from its skin, showing the state, and the user's events.
#include "keyboard/keyboard_page.h"

#include <algorithm>
#include <cctype>
#include <cstdio>

#include "keyboard/key_assignment_rules.h"
#include "keyboard/keyboard_key_dialog.h"
#include "keyboard/keyboard_macro_manager.h"
#include "keyboard/profile_block.h"
#include "platform/file_dialog.h"
#include "ui/core/builder.h"
#include "ui/core/button.h"
#include "ui/core/combo.h"
#include "ui/core/debug_log.h"
#include "ui/core/file_util.h"
#include "ui/core/find_in_tree.h"
#include "ui/core/markup.h"
#include "ui/core/paint_manager.h"
#include "ui/core/resource_manager.h"
#include "ui/core/slider.h"

namespace keyboard {

namespace {

constexpr const char* kSkinFile = "XML\\KeyboardPage.xml";
constexpr int kSpaceBar = 0x2C;
// Key text: as printed while the key does its own job, white on the accent when changed,
// faint for a key the profile turns off.
constexpr ui::Color kKeyText = 0xFFE9ECF1;
constexpr ui::Color kChangedKeyText = 0xFFFFFFFF;
constexpr ui::Color kOffKeyText = 0xFF5B6270;

std::string UpperAscii(std::string s) {
    for (char& ch : s) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
    return s;
}

std::string Decimal(int v) { return std::to_string(v); }

} // namespace

// The background picture of a key button. The space bar has its own pair, chosen by the
// key it is (its default), so a space bar given another job still looks like the space bar
// and a small key given the space bar's job does not stretch the wide picture.
std::string KeyPicture(const KeyboardKey& key) {
    const bool changed = key.code != key.defaultCode;
    if (key.defaultCode == kSpaceBar) return changed ? "Image\\key_change_Spacebar.png" : "Image\\key_normal_Spacebar.png";
    return changed ? "Image\\key_change.png" : "Image\\key_normal.png";
}

CDialogKeySetting::CDialogKeySetting(halvoren::DeviceHost* owner)
    : DevicePage(owner, halvoren::Variant::Wren), state_(service_->State()) {
    Build();
}

ui::CControlUI* CDialogKeySetting::Find(const std::string& name) const {
    return ui::FindInTree(const_cast<CDialogKeySetting*>(this), name);
}

void CDialogKeySetting::Build() {
    ui::CPaintManagerUI* pm = owner_ ? &owner_->Window().GetPaintManager() : nullptr;
    ui::CDialogBuilder builder;
    if (ui::CControlUI* content = builder.Create(kSkinFile, nullptr, pm)) Add(content);
    for (const std::string& error : builder.Errors()) ui::DebugLog(error);

    state_.keyCount = 0;
    if (ui::CControlUI* keys = Find("key_button_container")) {
        state_.keyCount = std::min(keys->GetChildCount(), kMaxKeys);
        for (int i = 0; i < state_.keyCount; ++i) {
            ui::CControlUI* button = keys->GetChildAt(i);
            legends_[UpperAscii(button->GetName())] = button->GetText();
        }
    }
    TakeDefaultTables();
    LoadKeyboardMacroLibrary(state_);
    if (ui::CControlUI* gif = Find("loading_gif")) gif->SetVisible(false);
    Refresh();
}

void CDialogKeySetting::TakeDefaultTables() {
    ConfigurationImage image(kImageSize);
    const ImageResult r = ConfigurationImage::Load(DefaultImagePath(), kImageSize, image);
    if (r != ImageResult::Ok) {
        ui::DebugLog(std::string("keyboard defaults not read: ") + mouse::ImageResultName(r));
        for (int p = 0; p < kProfiles; ++p) state_.keys[p].clear(), state_.fnLayer[p].clear();
        return;
    }
    keyboard::TakeDefaultTables(image.bytes(), state_.keyCount, state_);
}

void CDialogKeySetting::Refresh() {
    DevicePage::Refresh(); // the device area: enabled exactly while connected
    if (!GetManager()) return;
    // ... and no image job of the page waits or runs. While it may still run, the worker
    // rebuilds the state: the controls wait for the job's own "Update_Profile".
    const KeyboardService::ImageJob imageJob = service_->ImageJobState();
    if (imageJob != KeyboardService::ImageJob::None)
        if (ui::CControlUI* area = Find(std::string(Info().deviceArea))) area->SetEnabled(false);
    if (imageJob == KeyboardService::ImageJob::Asked) return;
    RefreshKeys();
    for (int p = 0; p < kProfiles; ++p)
        if (auto* option = dynamic_cast<ui::COptionUI*>(Find("profile" + Decimal(p))))
            option->Selected(p == state_.currentProfile, false);
    RefreshLighting();
}

void CDialogKeySetting::ShowKeyLook(ui::CControlUI* button, const KeyboardKey& key) {
    const bool changed = key.code != key.defaultCode;
    const auto legend = legends_.find(UpperAscii(button->GetName()));
    // A changed key says what it does now; the others keep their printed legend.
    if (changed) button->SetText(key.name.empty() ? "?" : key.name);
    else if (legend != legends_.end()) button->SetText(legend->second);
    button->SetToolTip(key.name);
    // A listener hears which key it is and, when it was given another job, what it does.
    const std::string printed = legend != legends_.end() ? legend->second : button->GetName();
    const ui::CResourceManager& texts = ui::CResourceManager::Instance();
    button->SetAccessibleName(changed ? texts.Fill("acc.key.changed", {printed, key.name.empty() ? "?" : key.name})
                                      : texts.Fill("acc.key", {printed}));
    // Only a key whose look changes is repainted: a profile switch redraws the keys the
    // two profiles set differently, not the whole keyboard.
    KeyLook look{KeyPicture(key), changed ? kChangedKeyText : key.code == 0 ? kOffKeyText : kKeyText};
    KeyLook& shown = looks_[button];
    if (shown.picture != look.picture) button->SetBkImage(look.picture);
    if (shown.text != look.text) button->SetTextColor(look.text);
    shown = std::move(look);
}

void CDialogKeySetting::RefreshKeys() {
    ui::CControlUI* keys = Find("key_button_container");
    if (!keys) return;
    const KeyTable& table = state_.keys[state_.currentProfile];
    for (int i = 0; i < keys->GetChildCount(); ++i) {
        ui::CControlUI* button = keys->GetChildAt(i);
        auto it = table.find(UpperAscii(button->GetName()));
        if (it != table.end()) ShowKeyLook(button, it->second);
    }
}

void CDialogKeySetting::RefreshLighting() {
    const LedRecord& led = state_.led[state_.currentProfile];
    if (auto* light = dynamic_cast<ui::CSliderUI*>(Find("led_light"))) light->SetValue(led.brightness);
    if (auto* speed = dynamic_cast<ui::CSliderUI*>(Find("led_Speed"))) speed->SetValue(led.speed);
    if (auto* type = dynamic_cast<ui::CComboUI*>(Find("led_type_combo"))) type->SelectItem(led.type, false);
    // Selected means sync on: the option shows the byte it stores.
    if (auto* sync = dynamic_cast<ui::COptionUI*>(Find("led_sync"))) sync->Selected(led.sync != 0, false);
    if (ui::CControlUI* label = Find("led_light_display")) label->SetText(Decimal(led.brightness));
    if (ui::CControlUI* label = Find("led_Speed_dispaly")) label->SetText(Decimal(led.speed));
}

void CDialogKeySetting::Notify(ui::TNotifyUI& msg) {
    const std::string& type = msg.sType;
    if (!msg.pSender) {
        DevicePage::Notify(msg); // "Update_Profile" and the lost keyboard: show the state
        // A transfer still asked for while no job runs never ran (no worker thread): the
        // page must not stay disabled waiting for it.
        const KeyboardService::ImageJob imageJob = service_->ImageJobState();
        const bool neverRan = imageJob == KeyboardService::ImageJob::Asked && owner_ && !owner_->IsBusy();
        if (ui::EqualsNoCase(type, "Update_Profile") && (imageJob == KeyboardService::ImageJob::Done || neverRan)) FinishImageJob();
        return;
    }
    const std::string& name = msg.pSender->GetName();
    if (type == ui::notify::Click) OnClick(name);
    else if (type == ui::notify::SelectChanged) OnSelectChanged(name, msg.pSender);
    else if (type == ui::notify::ItemSelect && ui::EqualsNoCase(name, "led_type_combo")) {
        if (auto* combo = dynamic_cast<ui::CComboUI*>(msg.pSender))
            state_.led[state_.currentProfile].type = static_cast<std::uint8_t>(std::max(0, combo->GetCurSel()));
    } else if (type == ui::notify::ValueChanged) OnValueChanged(name, msg.pSender, true);
    else if (type == ui::notify::ValueChanging) OnValueChanged(name, msg.pSender, false);
}

bool CDialogKeySetting::OnClick(const std::string& name) {
    const std::string upper = UpperAscii(name);
    if (state_.keys[state_.currentProfile].count(upper)) {
        OpenKeyDialog(upper, false);
    } else if (upper == "FN_SETTING") {
        OpenKeyDialog(FnEntryName(1), true);
    } else if (upper == "MACRO_MANAGER") {
        OpenKeyboardMacroManager(OwnerHandle(), state_);
    } else if (upper == "WRITE_DATA_WREN") {
        if (!owner_) return true;
        // Keys that play a library macro send it as the macro manager left it.
        FollowLibrary(state_);
        RefreshKeys();
        // The worker takes the state as it is now: no change may slip in while it writes.
        if (ui::CControlUI* area = Find(std::string(Info().deviceArea))) area->SetInputHeld(true);
        owner_->Window().GetPaintManager().SendNotify(nullptr, Info().writeNotify, 0, halvoren::CodeOf(halvoren::KeyboardOp::WriteSettings), true);
    } else if (upper == "RESET_DATA_WREN") {
        LoadImageFrom(DefaultImagePath(), {halvoren::BackupReason::KeyboardDefaults, ""});
    } else if (upper == "RESTORE_BACKUP_WREN") {
        RestoreBackup();
    } else if (upper == "SAVE_DATA_WREN") {
        SaveImageAs();
    } else if (upper == "IMPORT_DATA_WREN") {
        const std::string path = platform::AskOpenFile(OwnerHandle());
        if (!path.empty()) LoadImageFrom(path, {halvoren::BackupReason::KeyboardImage, ui::FileNameOf(path)});
    } else {
        return false;
    }
    return true;
}

void CDialogKeySetting::OpenKeyDialog(const std::string& keyName, bool fnLayer) {
    if (!RunKeyboardKeyDialog(OwnerHandle(), state_, keyName, fnLayer)) return;
    // The dialog renumbers every key's combination and macro codes: show them all again.
    RefreshKeys();
}

bool CDialogKeySetting::OnSelectChanged(const std::string& name, ui::CControlUI* sender) {
    auto* option = dynamic_cast<ui::COptionUI*>(sender);
    if (!option) return false;
    for (int p = 0; p < kProfiles; ++p) {
        if (!ui::EqualsNoCase(name, "profile" + Decimal(p))) continue;
        if (option->IsSelected() && state_.currentProfile != p) {
            state_.currentProfile = p;
            RefreshKeys();
            RefreshLighting();
        }
        return true;
    }
    if (ui::EqualsNoCase(name, "led_sync")) {
        state_.led[state_.currentProfile].sync = option->IsSelected() ? 1 : 0;
        return true;
    }
    return false;
}

bool CDialogKeySetting::OnValueChanged(const std::string& name, ui::CControlUI* sender, bool final) {
    auto* slider = dynamic_cast<ui::CSliderUI*>(sender);
    if (!slider) return false;
    const bool light = ui::EqualsNoCase(name, "led_light");
    if (!light && !ui::EqualsNoCase(name, "led_Speed")) return false;
    const int value = std::clamp(slider->GetValue(), 0, 255);
    if (!final) {
        if (ui::CControlUI* label = Find(light ? "led_light_display" : "led_Speed_dispaly")) label->SetText(Decimal(value));
        return true;
    }
    LedRecord& led = state_.led[state_.currentProfile];
    (light ? led.brightness : led.speed) = static_cast<std::uint8_t>(value);
    RefreshLighting();
    return true;
}

} // namespace keyboard
