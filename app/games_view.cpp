/*
 * Drives the Games view: a list of bound games with a defaults row first, switches for the feature
 * and for starting with Windows, and one profile combo per device. selected_ names the chosen game
 * and is empty for the defaults. Refresh rebuilds the list from the main window's bindings, and
 * ShowSelected and ShowRows show the chosen entry. Every edit copies the bindings, changes the
 * copy and hands it to Change, which passes it to the main window. filling_ is set while code sets
 * the controls, so OnNotify ignores their notifications.
 */
#include "app/games_view.h"

#include "pages/list_choice_window.h"
#include "app/main_frame.h"
#include "pages/warrning_message.h"
#include "platform/autostart.h"
#include "platform/file_dialog.h"
#include "platform/foreground.h"
#include "ui/core/button.h"
#include "ui/core/combo.h"
#include "ui/core/list.h"
#include "ui/core/markup.h"
#include "ui/core/paint_manager.h"
#include "ui/core/resource_manager.h"

namespace halvoren {
namespace {

constexpr std::string_view kProfilePrefix = "games_profile_";

std::string Text(std::string_view id) { return ui::CResourceManager::Instance().Resolve(id); }

} // namespace

GamesView::GamesView(MainFrame& main, ui::CPaintManagerUI& pm) : main_(main), pm_(pm) {
    // Each device's choice: "leave as it is" and the profiles it has.
    for (const VariantInfo& v : kVariants) {
        auto* combo = dynamic_cast<ui::CComboUI*>(pm_.FindControl(std::string(kProfilePrefix) + VariantWord(v.variant)));
        if (!combo) continue;
        while (combo->GetCount() > ProfileCount(v.variant) + 1) combo->RemoveAt(combo->GetCount() - 1);
    }
}

void GamesView::Show(bool show) {
    shown_ = show;
    if (ui::CControlUI* view = pm_.FindControl("games_view")) view->SetVisible(show);
    // The device tab switch and header are hidden while the view is shown.
    for (const char* name : {"tab_switch", "device_header"})
        if (ui::CControlUI* control = pm_.FindControl(name)) control->SetVisible(!show);
    if (auto* option = dynamic_cast<ui::COptionUI*>(pm_.FindControl(show ? "view_games" : "view_devices")))
        option->Selected(true, false);
    // Refresh returns at once while shown_ is false, so it runs only after shown_ is set.
    if (show) Refresh();
}

DeviceProfiles* GamesView::SelectedProfiles(GameBindings& bindings) const {
    // An empty selected_ means the defaults; a game no longer in the bindings gives null.
    if (selected_.empty()) return &bindings.defaults;
    const auto it = bindings.games.find(selected_);
    return it == bindings.games.end() ? nullptr : &it->second;
}

void GamesView::Refresh() {
    if (!shown_) return;
    filling_ = true;
    const GameBindings& bindings = main_.Games();
    // A selected game that has been removed falls back to the defaults.
    if (!selected_.empty() && !bindings.games.contains(selected_)) selected_.clear();
    if (auto* list = dynamic_cast<ui::CListUI*>(pm_.FindControl("games_list"))) {
        list->RemoveAll();
        auto* defaults = new ui::CListLabelElementUI();
        defaults->SetResourceText(true);
        defaults->SetText("games.defaults");
        list->Add(defaults);
        // Row 0 is the defaults, so game rows start at 1; chosen stays 0 when no game matches
        // selected_.
        int index = 0, chosen = 0;
        for (const auto& [game, profiles] : bindings.games) {
            ++index;
            // A file name, shown as it is.
            auto* row = new ui::CListLabelElementUI();
            row->SetResourceText(false);
            row->SetText(game);
            // The user data carries the game key back when the row is selected.
            row->SetUserData(game);
            list->Add(row);
            if (game == selected_) chosen = index;
        }
        list->SelectItem(chosen, false);
    }
    if (auto* on = dynamic_cast<ui::CCheckBoxUI*>(pm_.FindControl("games_enabled"))) on->SetCheck(bindings.enabled, false);
    if (auto* start = dynamic_cast<ui::CCheckBoxUI*>(pm_.FindControl("games_autostart")))
        start->SetCheck(platform::StartsWithWindows(), false);
    ShowSelected();
    filling_ = false;
}

void GamesView::ShowSelected() {
    if (ui::CControlUI* remove = pm_.FindControl("games_remove")) remove->SetEnabled(!selected_.empty());
    if (ui::CControlUI* title = pm_.FindControl("games_selected")) {
        title->SetResourceText(selected_.empty());
        title->SetText(selected_.empty() ? std::string("games.defaults") : selected_);
    }
    if (ui::CControlUI* hint = pm_.FindControl("games_selected_hint"))
        hint->SetText(selected_.empty() ? "games.defaults.hint" : "games.game.hint");
    ShowRows();
}

void GamesView::ShowRows() {
    // A copy, because SelectedProfiles needs a reference it may write through.
    GameBindings bindings = main_.Games();
    const DeviceProfiles* profiles = SelectedProfiles(bindings);
    bool any = false;
    for (const VariantInfo& v : kVariants) {
        const std::string word = VariantWord(v.variant);
        const DevicePage* page = main_.Page(v.variant);
        // A device counts as connected only when its page exists and reports it.
        const bool connected = page && page->Connected();
        const auto bound = profiles ? profiles->find(v.variant) : DeviceProfiles::const_iterator{};
        const bool isBound = profiles && bound != profiles->end();
        // The devices the user has now, and any device the entry already binds.
        const bool visible = connected || isBound;
        any = any || visible;
        if (ui::CControlUI* row = pm_.FindControl("games_row_" + word)) row->SetVisible(visible);
        if (auto* combo = dynamic_cast<ui::CComboUI*>(pm_.FindControl(std::string(kProfilePrefix) + word)))
            combo->SelectItem(isBound ? bound->second : 0, false);
        if (ui::CControlUI* state = pm_.FindControl("games_state_" + word)) {
            state->SetText(connected ? "main.status.connected" : "main.status.not_connected");
            state->SetTextColor(connected ? 0xFF3DDC84 : 0xFFF5B83D);
        }
    }
    // The no-device note shows only when no row is visible.
    if (ui::CControlUI* none = pm_.FindControl("games_no_device")) none->SetVisible(!any);
}

void GamesView::Change(GameBindings bindings) {
    // The main window shows the change here (the notification-area menu changes the
    // bindings too).
    if (!main_.SetGames(bindings)) WarrningMessage::Tell(&main_, Text("games.save_failed"));
}

bool GamesView::OnNotify(ui::TNotifyUI& msg) {
    // With no sender, or while code sets the controls, nothing is handled and false is returned.
    if (!msg.pSender || filling_) return false;
    const std::string& name = msg.pSender->GetName();
    if (msg.sType == ui::notify::Click) {
        if (ui::EqualsNoCase(name, "view_games")) Show(true);
        else if (ui::EqualsNoCase(name, "view_devices")) Show(false);
        else if (ui::EqualsNoCase(name, "games_add_file")) AddFromFile();
        else if (ui::EqualsNoCase(name, "games_add_running")) AddRunning();
        else if (ui::EqualsNoCase(name, "games_remove")) RemoveSelected();
        else return false;
        return true;
    }
    if (msg.sType == ui::notify::SelectChanged && ui::EqualsNoCase(name, "games_enabled")) {
        GameBindings bindings = main_.Games();
        // The switch is stored in the bindings and saved with them.
        bindings.enabled = dynamic_cast<ui::CCheckBoxUI*>(msg.pSender)->IsChecked();
        Change(std::move(bindings));
        return true;
    }
    if (msg.sType == ui::notify::SelectChanged && ui::EqualsNoCase(name, "games_autostart")) {
        const bool on = dynamic_cast<ui::CCheckBoxUI*>(msg.pSender)->IsChecked();
        if (!platform::SetStartWithWindows(on)) WarrningMessage::Tell(&main_, Text("games.autostart_failed"));
        // Refresh reads whether the start with Windows is in place, so the box shows the real
        // state even after a failure.
        Refresh();
        return true;
    }
    if (msg.sType != ui::notify::ItemSelect) return false;
    if (ui::EqualsNoCase(name, "games_list")) {
        auto* list = dynamic_cast<ui::CListUI*>(msg.pSender);
        const int index = list ? list->GetCurSel() : -1;
        // Index 0 (the defaults) or no selection gives an empty selected_.
        ui::CControlUI* row = index > 0 ? list->GetItemAt(index) : nullptr;
        selected_ = row ? row->GetUserData() : std::string();
        // The list stays as it is: the row the user clicked is still in use.
        filling_ = true;
        ShowSelected();
        filling_ = false;
        return true;
    }
    // A name with the prefix but no known variant word is still taken as handled.
    if (ui::ToLowerAscii(name).starts_with(kProfilePrefix)) {
        const auto device = VariantOfWord(std::string_view(name).substr(kProfilePrefix.size()));
        auto* combo = dynamic_cast<ui::CComboUI*>(msg.pSender);
        if (device && combo) SetProfile(*device, combo->GetCurSel());
        return true;
    }
    return false;
}

void GamesView::SetProfile(Variant device, int profile) {
    GameBindings bindings = main_.Games();
    DeviceProfiles* profiles = SelectedProfiles(bindings);
    // The selected game is gone from the bindings, so nothing is changed.
    if (!profiles) return;
    // Profiles 1 to ProfileCount bind. 0 ("leave as it is") or -1 (no selection) removes the
    // device from the entry.
    if (profile >= 1 && profile <= ProfileCount(device)) (*profiles)[device] = profile;
    else profiles->erase(device);
    Change(std::move(bindings));
}

void GamesView::AddGame(const std::string& exePath) {
    const std::string key = GameKey(exePath);
    // An executable path that yields an empty key is ignored.
    if (key.empty()) return;
    GameBindings bindings = main_.Games();
    bindings.games[key]; // a game already there keeps its profiles
    // The new or existing game becomes the selected entry.
    selected_ = key;
    Change(std::move(bindings));
}

void GamesView::AddFromFile() {
    platform::FileDialogOptions options;
    options.filterName = Text("games.pick.filter");
    options.pattern = "*.exe";
    options.title = Text("games.pick.title");
    options.defaultExtension = "exe";
    const std::string path = platform::AskOpenFile(main_.GetHWND(), options);
    // A cancelled dialog gives an empty path and adds nothing.
    if (!path.empty()) AddGame(path);
}

void GamesView::AddRunning() {
    const std::vector<platform::ProgramWindow> programs = platform::ProgramsWithWindows();
    std::vector<std::string> rows;
    // Rows are built in the order of programs, so the chosen row index picks the program.
    for (const platform::ProgramWindow& p : programs) rows.push_back(GameKey(p.path) + "   \u2014   " + p.title);
    const auto chosen = ListChoiceWindow::Choose(&main_, "RunningPrograms", "XML\\RunningPrograms.xml", std::move(rows));
    if (chosen) AddGame(programs[*chosen].path);
}

void GamesView::RemoveSelected() {
    if (selected_.empty()) return;
    GameBindings bindings = main_.Games();
    bindings.games.erase(selected_);
    // The keptLines entry under "game:" plus the game's key is removed with it.
    bindings.keptLines.erase("game:" + selected_);
    // selected_ is cleared before the change, so the view comes back on the defaults.
    selected_.clear();
    Change(std::move(bindings));
}

} // namespace halvoren
