// The Wren keyboard's settings page: a full-size keyboard whose keys open the key dialog,
// the function layer, two profiles with their lighting, the macro manager, and the write,
// restore, save and load buttons. Changes stay in the keyboard state until the user
// writes; the write and the image transfers run as device jobs behind the progress window.
//
// The page is a view of its KeyboardService. Threads: everything here runs on the
// user-interface thread; the service's jobs run on the main window's worker and change only
// the state, which the page shows when the main window sends "Update_Profile" after the
// job. The device area takes no input while a job of this page runs.
#pragma once

#include <map>
#include <memory>
#include <string>

#include "device/device_backups.h"
#include "pages/device_page.h"
#include "keyboard/keyboard_service.h"

namespace keyboard {

// The background picture of a key button ("Image\\key_normal.png" and its kin).
std::string KeyPicture(const KeyboardKey& key);

class CDialogKeySetting : public halvoren::DevicePage {
public:
    explicit CDialogKeySetting(halvoren::DeviceHost* owner);

    KeyboardService& Service() const override { return *service_; }
    void Notify(ui::TNotifyUI& msg) override;

    KeyboardState& State() const { return state_; }
    int ActiveProfile() const override { return state_.currentProfile + 1; }

protected:
    void Refresh() override;

private:
    void Build();
    void TakeDefaultTables();

    void RefreshKeys();
    void RefreshLighting();
    void ShowKeyLook(ui::CControlUI* button, const KeyboardKey& key);

    bool OnClick(const std::string& name);
    bool OnSelectChanged(const std::string& name, ui::CControlUI* sender);
    bool OnValueChanged(const std::string& name, ui::CControlUI* sender, bool final);
    void OpenKeyDialog(const std::string& keyName, bool fnLayer);

    // Image transfers: the file is checked here, on the UI thread, before the keyboard is
    // touched; the transfer itself is a device job, with "loading_gif" playing meanwhile.
    // Before the keyboard's settings are overwritten, a copy of them is kept (cause says
    // why); when no copy can be taken the user is asked before they are overwritten.
    void LoadImageFrom(const std::string& path, const halvoren::BackupCause& cause);
    void RestoreBackup();
    void SaveImageAs();
    void StartImageJob(halvoren::KeyboardOp operation);
    void FinishImageJob();
    void Tell(const std::string& textId, const std::string& detail = {});

    ui::CControlUI* Find(const std::string& name) const;

    std::unique_ptr<KeyboardService> service_ = std::make_unique<KeyboardService>();
    KeyboardState& state_;
    // The skin's legend of every key button, shown while the key does what it is printed for.
    std::map<std::string, std::string> legends_;
    // What each key button shows now, so a refresh touches only the keys it changes.
    struct KeyLook {
        std::string picture;
        ui::Color text = 0;
    };
    std::map<ui::CControlUI*, KeyLook> looks_;

};

} // namespace keyboard
