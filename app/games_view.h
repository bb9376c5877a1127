// The Games view of the main window: the games the user bound and the default profiles
// on the left, the feature's switches and each device's profile for the chosen entry on
// the right. Every change is kept at once (through the main window, which saves
// games.ini and switches the devices).
#pragma once

#include <string>

#include "games/game_bindings.h"
#include "ui/core/notify.h"

namespace ui {
class CPaintManagerUI;
}

namespace halvoren {

class MainFrame;

class GamesView {
public:
    GamesView(MainFrame& main, ui::CPaintManagerUI& pm);

    // Shows the view in place of the device pages, or the pages again.
    void Show(bool show);
    // Shows the bindings and the devices as they are now.
    void Refresh();
    // Handles the view's own notifications; false for everything else.
    bool OnNotify(ui::TNotifyUI& msg);

private:
    void Change(GameBindings bindings);
    void AddGame(const std::string& exePath);
    void AddFromFile();
    void AddRunning();
    void RemoveSelected();
    void SetProfile(Variant device, int profile);
    DeviceProfiles* SelectedProfiles(GameBindings& bindings) const;
    // The right side for the chosen entry, and each device's row.
    void ShowSelected();
    void ShowRows();

    MainFrame& main_;
    ui::CPaintManagerUI& pm_;
    bool shown_ = false;
    bool filling_ = false; // controls set from the bindings, not by the user
    std::string selected_;
};

} // namespace halvoren
