// The mouse page: building it from its skin, control names, and the dispatch of the
// toolkit's notifications to the page's handlers.
#include "mouse/mouse_page.h"

#include "pages/shell_state.h"
#include "mouse/fire_key_page.h"
#include "ui/core/builder.h"
#include "ui/core/debug_log.h"
#include "ui/core/markup.h"
#include "ui/core/paint_manager.h"

namespace mouse {

namespace {

void IndexControls(ui::CControlUI* control, std::map<std::string, ui::CControlUI*>& index) {
    if (!control) return;
    if (!control->GetName().empty()) index.emplace(ui::ToLowerAscii(control->GetName()), control);
    for (int i = 0; i < control->GetChildCount(); ++i) IndexControls(control->GetChildAt(i), index);
}

} // namespace

MousePage::MousePage(halvoren::DeviceHost* owner, const MousePageDescription& description)
    : DevicePage(owner, description.variant), d_(description), service_(MakeMouseService(description)),
      state_(MouseState(description.variant)), suffix_(TraitsOf(description.variant).name) {
    Build();
    // What the service tells from the worker or a report thread reaches the page as a
    // notification posted to its window.
    halvoren::DeviceService::Listen(d_.variant, this, [this](std::string_view what, std::intptr_t w, std::intptr_t l) {
        if (owner_) owner_->Window().GetPaintManager().SendNotify(nullptr, OwnType(what), static_cast<ui::WParam>(w), static_cast<ui::LParam>(l), true);
    });
}

MousePage::~MousePage() { halvoren::DeviceService::StopListening(d_.variant, this); }

void MousePage::DetachOwner() {
    // No news reaches the page once the main window has gone.
    halvoren::DeviceService::StopListening(d_.variant, this);
    DevicePage::DetachOwner();
}

std::string MousePage::OwnType(std::string_view typeWord) const {
    return "MousePage_" + std::string(typeWord) + "_" + suffix_;
}

std::string MousePage::Name(std::string_view pattern, int n) const {
    std::string out;
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        if (pattern[i] == '%' && i + 1 < pattern.size() && pattern[i + 1] == 'd') {
            out += std::to_string(n);
            ++i;
        } else if (pattern[i] == '%' && i + 1 < pattern.size() && pattern[i + 1] == 's') {
            out += suffix_;
            ++i;
        } else {
            out += pattern[i];
        }
    }
    return out;
}

ui::CControlUI* MousePage::Find(std::string_view pattern, int n) const {
    auto it = controls_.find(ui::ToLowerAscii(Name(pattern, n)));
    return it == controls_.end() ? nullptr : it->second;
}

void MousePage::Build() {
    ui::CPaintManagerUI* pm = owner_ ? &owner_->Window().GetPaintManager() : nullptr;
    ui::CDialogBuilder builder;
    if (ui::CControlUI* content = builder.Create(d_.skinFile, this, pm)) Add(content);
    for (const std::string& error : builder.Errors()) ui::DebugLog(error);
    IndexControls(this, controls_);

    const char* tabNames[kTabCount] = {"profile1_%s", "profile2_%s", "profile3_%s", "profile_%s", "keys_Settings_%s",
                                       "macro_manager_%s", "advanced_Settings_%s", "led_Settings_%s",
                                       "fire_macro_Settings_%s"};
    for (int i = 0; i < kTabCount; ++i) tabs_[i].Attach(Find(tabNames[i]));
    for (int n = 1; n <= 4; ++n) rateIcons_[n - 1].Attach(Find("result_report_icon_rate%d_%s", n));
    for (int n = 1; n <= 12; ++n) keyIcons_[n - 1].Attach(Find("profile_key_icon_%s_%d", n));

    // The skin decides how many keys the mouse has (never more than the page's buttons).
    if (ui::CControlUI* keys = Find("profile_page_%s")) {
        int count = halvoren::SkinInt(keys->GetUserData());
        if (keys->GetUserData().empty()) count = keys->GetChildCount();
        if (count >= 1 && count <= static_cast<int>(keyIcons_.size())) state_.keyCount = count;
    }
    // A mouse with fewer buttons than the page has rows shows only its own.
    for (int n = state_.keyCount + 1; n <= static_cast<int>(keyIcons_.size()); ++n)
        if (ui::CControlUI* row = Find("key_row_%s_%d", n)) row->SetVisible(false);
    if (ui::CControlUI* single = Find("profile_%s")) singleProfileLabel_ = single->IsOwnVisible();
    if (ui::CControlUI* fire = Find("fire_macro_Settings_%s")) {
        state_.fireMacroSupport = fire->IsOwnVisible() ? 1 : 0;
        state_.sevenFireMacros = fire->GetUserData() == "7" ? 1 : 0;
    }
    if (ui::CControlUI* edit = Find("result_DPI1_edit_%s")) state_.dpiValues = DpiValueList::Parse(edit->GetUserData());
}

void MousePage::RequestWrite(MouseOp operation, int argument) {
    if (operation == MouseOp::Stages && argument < 1) argument = pendingStage_;
    if (owner_)
        owner_->Window().GetPaintManager().SendNotify(nullptr, Info().writeNotify, static_cast<ui::WParam>(static_cast<std::intptr_t>(argument)),
                                             halvoren::CodeOf(operation), true);
}

void MousePage::Notify(ui::TNotifyUI& msg) {
    const std::string& type = msg.sType;
    if (!msg.pSender) {
        if (OnOwnNotification(msg)) return;
        if (ui::EqualsNoCase(type, "Update_Profile")) {
            if (!EndsOwnJob(msg)) return; // another device's job: nothing new here
            if (JobRunning()) return; // another job still works on the state
            TakeDeviceMacroNames();
            if (service_->TakeFullRefreshDue()) {
                // After a refused write the user stays in the section they were changing.
                if (service_->TakeReadBackDue()) RefreshInPlace();
                else Refresh();
                if (GetManager()) GetManager()->NeedUpdate();
            } else {
                SoftRefresh();
            }
            if (languageChangeDue_ && Connected()) {
                RestoreTabLooks();
                RefreshKeyLabels();
            }
            languageChangeDue_ = false;
            if (dueProfile_ >= 0 || dueStage_ >= 0) {
                const int profile = dueProfile_, stage = dueStage_;
                dueProfile_ = dueStage_ = -1;
                OnReportedChange(profile, stage);
            }
            // A job found that no copy of the mouse's configuration could be kept.
            AskToOverwriteWithoutCopy();
        } else if (ui::EqualsNoCase(type, Info().lostNotify)) {
            service_->connected = 0;
            Refresh();
        } else if (ui::EqualsNoCase(type, "Change_Language_Profile")) {
            if (JobRunning()) languageChangeDue_ = true;
            else if (Connected()) {
                RestoreTabLooks();
                RefreshKeyLabels();
            }
        } else if (ui::EqualsNoCase(type, OwnType("Change"))) {
            if (JobRunning()) {
                dueProfile_ = static_cast<int>(msg.wParam);
                dueStage_ = static_cast<int>(msg.lParam);
            } else {
                OnReportedChange(static_cast<int>(msg.wParam), static_cast<int>(msg.lParam));
            }
        } else if (ui::EqualsNoCase(type, OwnType("Busy"))) {
            UpdateDeviceArea();
        } else if (ui::EqualsNoCase(type, OwnType("Tell"))) {
            for (const auto& [textId, detail] : service_->TakeTold()) Tell(textId, detail);
        } else if (ui::EqualsNoCase(type, OwnType("NotSaved"))) {
            const std::vector<std::string> paths = service_->TakeNotSavedPaths();
            std::string detail;
            for (const std::string& path : paths) detail += (detail.empty() ? "" : "\n") + path;
            if (!paths.empty()) Tell("mouse.save.failed", detail);
        }
        return;
    }
    const std::string& name = msg.pSender->GetName();
    ui::DebugLog(name + std::string(d_.notifySeparator) + type);
    // Only the page's own controls concern it (the other pages share the manager).
    if (!Find(name)) return;
    // The fire-key editor handles its own controls (some share the page's name patterns).
    for (const ui::CControlUI* c = msg.pSender; fireEditor_ && c; c = c->GetParent())
        if (c == fireEditor_) return;
    if (OnOwnControlEvent(msg)) return;
    if (type == ui::notify::Click) OnClick(name);
    else if (type == ui::notify::SelectChanged) OnSelectChanged(name, msg.pSender);
    else if (type == ui::notify::ValueChanged) OnValueChanged(name, msg.pSender, true);
    else if (type == ui::notify::ValueChanging) OnValueChanged(name, msg.pSender, false);
    else if (type == ui::notify::ItemSelect) OnSelectChanged(name, msg.pSender);
    else if (type == ui::notify::MouseEnter) OnHover(name, true);
    else if (type == ui::notify::MouseLeave) OnHover(name, false);
    else if (type == ui::notify::TextChanged) OnFireEdit(name, msg.pSender, false);
    else if (type == ui::notify::KillFocus) OnFireEdit(name, msg.pSender, true);
}

void MousePage::OnDeviceChange(int profile, int stage) {
    if (!Connected()) return;
    // The Heron family's profile lives in its library's copy: one it cannot have is not
    // taken (and never written back through the Tern family's calls).
    if (state_.traits().family == Family::HeronFamily && profile > d_.highestReportedProfile) profile = -1;
    if (profile >= 0 && profile != state_.activeProfile) {
        ui::DebugLog("pProfileIndex:" + std::to_string(profile));
        state_.activeProfile = profile;
        // A profile the page cannot show: the mouse goes back to the first (a device job,
        // like every write).
        if (profile > d_.highestReportedProfile) {
            state_.activeProfile = 0;
            RequestWrite(MouseOp::ActiveProfile);
        }
        RestoreTabLooks();
        RefreshKeyLabels();
    }
    if (stage >= 1 && stage <= kStageCount && stage != state_.currentStage) {
        state_.currentStage = stage;
        ShowReportedStage();
    }
}

} // namespace mouse
