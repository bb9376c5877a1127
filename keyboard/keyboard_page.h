// The Wren keyboard's settings page: a full-size keyboard whose keys open the key dialog,
// the function layer, two profiles with their lighting, the macro manager, and the write,
// restore, save and load buttons. Changes stay in the keyboard state until the user
// writes; the write and the image transfers run as device jobs behind the progress window.
//
// Threads: Notify and everything that touches a control run on the user-interface thread.
// ConnectAndRead and Write run on the worker (ConnectAndRead also on the UI thread for a
// device arrival) and change only the state; the page shows the result when the main
// window sends "Update_Profile" after the job. The device area is disabled while a job of
// this page runs, so the user cannot change the state under the worker.
#pragma once

#include <atomic>
#include <map>
#include <mutex>
#include <string>

#include "device/device_backups.h"
#include "pages/device_page.h"
#include "keyboard/keyboard_device.h"
#include "keyboard/keyboard_state.h"

namespace keyboard {

// The background picture of a key button ("Image\\key_normal.png" and its kin).
std::string KeyPicture(const KeyboardKey& key);

class CDialogKeySetting : public halvoren::DevicePage {
public:
    explicit CDialogKeySetting(halvoren::DeviceHost* owner);

    // What the write notification and the page's own image jobs ask of the worker.

    bool ConnectAndRead() override;
    void Write(const halvoren::DeviceOperation& operation, int argument) override;
    bool Probe() override;
    bool SwitchProfile(int profile) override;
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
    void RunImageJob(halvoren::KeyboardOp operation);
    void Tell(const std::string& textId, const std::string& detail = {});

    ui::CControlUI* Find(const std::string& name) const;

    KeyboardState& state_;
    // The skin's legend of every key button, shown while the key does what it is printed for.
    std::map<std::string, std::string> legends_;
    // What each key button shows now, so a refresh touches only the keys it changes.
    struct KeyLook {
        std::string picture;
        ui::Color text = 0;
    };
    std::map<ui::CControlUI*, KeyLook> looks_;

    // What an image job works on, handed over under the lock before it starts.
    std::mutex jobMutex_;
    ConfigurationImage pendingImage_{kImageSize};
    std::string savePath_;
    halvoren::BackupCause pendingCause_;
    // The user agreed to overwrite without a copy (asked after a job found none could be
    // taken); the job found that and needs the answer.
    bool overwriteAgreed_ = false;
    bool consentNeeded_ = false;
    // Set by the worker: the text id to tell the user when the image job has ended.
    std::string jobMessage_;
    // An image job: asked for (queued or running) until the worker has done it, then done
    // until the page has told the user on "Update_Profile".
    enum class ImageJob { None, Asked, Done };
    std::atomic<ImageJob> imageJob_{ImageJob::None};
};

} // namespace keyboard
