// The mouse page: building it from its skin, control names, and the dispatch of the
// toolkit's notifications to the page's handlers.
#include "mouse/mouse_page.h"

#include <map>
#include <mutex>

#include "pages/shell_state.h"
#include "mouse/fire_key_page.h"
#include "ui/core/builder.h"
#include "ui/core/debug_log.h"
#include "ui/core/markup.h"
#include "ui/core/paint_manager.h"

namespace mouse {

namespace {

// The live page of each variant, for the library's report threads: a report for a page
// that is gone is dropped instead of reaching freed memory.
std::mutex g_pagesMutex;
std::map<halvoren::Variant, MousePage*> g_pages;

void IndexControls(ui::CControlUI* control, std::map<std::string, ui::CControlUI*>& index) {
    if (!control) return;
    if (!control->GetName().empty()) index.emplace(ui::ToLowerAscii(control->GetName()), control);
    for (int i = 0; i < control->GetChildCount(); ++i) IndexControls(control->GetChildAt(i), index);
}

} // namespace

MousePage::MousePage(halvoren::DeviceHost* owner, const MousePageDescription& description)
    : DevicePage(owner, description.variant), d_(description), state_(MouseState(description.variant)),
      suffix_(TraitsOf(description.variant).name) {
    Build();
    std::lock_guard lock(g_pagesMutex);
    g_pages[d_.variant] = this;
}

MousePage::~MousePage() {
    {
        std::lock_guard lock(g_pagesMutex);
        if (g_pages[d_.variant] == this) g_pages.erase(d_.variant);
    }
}

void MousePage::DetachOwner() {
    // Report threads read the owner under this lock.
    std::lock_guard lock(g_pagesMutex);
    DevicePage::DetachOwner();
}

void MousePage::SetFilePath(std::string path) {
    std::lock_guard lock(jobInputsMutex_);
    filePath_ = std::move(path);
}

std::string MousePage::FilePath() const {
    std::lock_guard lock(jobInputsMutex_);
    return filePath_;
}

void MousePage::PostToPage(halvoren::Variant variant, std::string_view typeWord, ui::WParam w, ui::LParam l) {
    std::lock_guard lock(g_pagesMutex);
    auto it = g_pages.find(variant);
    if (it == g_pages.end() || !it->second->owner_) return;
    it->second->owner_->Window().GetPaintManager().SendNotify(nullptr, it->second->OwnType(typeWord), w, l, true);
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
            if (jobRunning_) return; // another job still works on the state
            TakeDeviceMacroNames();
            if (fullRefreshDue_.exchange(false)) {
                // After a refused write the user stays in the section they were changing.
                if (readBackDue_.exchange(false)) RefreshInPlace();
                else Refresh();
                if (GetManager()) GetManager()->NeedUpdate();
            } else {
                SoftRefresh();
            }
            if (languageChangeDue_ && connected == 1) {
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
            connected = 0;
            Refresh();
        } else if (ui::EqualsNoCase(type, "Change_Language_Profile")) {
            if (jobRunning_) languageChangeDue_ = true;
            else if (connected == 1) {
                RestoreTabLooks();
                RefreshKeyLabels();
            }
        } else if (ui::EqualsNoCase(type, OwnType("Change"))) {
            if (jobRunning_) {
                dueProfile_ = static_cast<int>(msg.wParam);
                dueStage_ = static_cast<int>(msg.lParam);
            } else {
                OnReportedChange(static_cast<int>(msg.wParam), static_cast<int>(msg.lParam));
            }
        } else if (ui::EqualsNoCase(type, OwnType("Busy"))) {
            UpdateDeviceArea();
        } else if (ui::EqualsNoCase(type, OwnType("Tell"))) {
            std::deque<std::pair<std::string, std::string>> told;
            {
                std::lock_guard lock(jobInputsMutex_);
                told.swap(toldAfterJob_);
            }
            for (const auto& [textId, detail] : told) Tell(textId, detail);
        } else if (ui::EqualsNoCase(type, OwnType("NotSaved"))) {
            std::vector<std::string> paths;
            {
                std::lock_guard lock(jobInputsMutex_);
                paths.swap(notSavedPaths_);
            }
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

} // namespace mouse
