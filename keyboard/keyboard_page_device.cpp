// The keyboard page's device side: the full read and the write (on the main window's
// worker), and the configuration image transfers.
#include <utility>

#include "pages/backup_restore_window.h"
#include "pages/warrning_message.h"
#include "keyboard/keyboard_page.h"
#include "platform/file_dialog.h"
#include "ui/core/debug_log.h"
#include "ui/core/file_util.h"
#include "ui/core/gif_anim.h"
#include "ui/core/resource_manager.h"

namespace keyboard {

using halvoren::KeyboardOp;

bool CDialogKeySetting::ConnectAndRead() {
    KeyboardDevice device(state_);
    if (!device.Open()) {
        connected = 0;
        return false;
    }
    // A keyboard that answered is connected even when one of its reads failed.
    const bool ok = device.ReadAll();
    connected = 1;
    if (ok) refused = false;
    return ok;
}

bool CDialogKeySetting::SwitchProfile(int profile) {
    if (connected != 1 || profile < 0 || profile > 1) return false;
    KeyboardDevice device(state_);
    if (!device.Open()) return false;
    state_.currentProfile = profile;
    return device.WriteActiveProfile();
}

bool CDialogKeySetting::Probe() { return KeyboardDevice(state_).Open(); }

void CDialogKeySetting::Write(const halvoren::DeviceOperation& requested, int) {
    const auto* operation = std::get_if<KeyboardOp>(&requested);
    if (!operation) {
        ui::DebugLog("a write that is not the keyboard's reached the keyboard page");
        return;
    }
    if (*operation == KeyboardOp::WriteImage || *operation == KeyboardOp::SaveImage) {
        RunImageJob(*operation);
        return;
    }
    KeyboardDevice device(state_);
    if (!device.Open()) {
        connected = 0; // gone: the page shows it after the job
        return;
    }
    // A refused write keeps the user's changes in the state (they are not read back over),
    // so writing again sends them again; the status line says the keyboard refused.
    AfterWrite(device.WriteAll(), nullptr);
}

void CDialogKeySetting::RunImageJob(KeyboardOp operation) {
    KeyboardDevice device(state_);
    std::string message;
    if (!device.Open()) {
        message = "*081";
    } else if (operation == KeyboardOp::WriteImage) {
        ConfigurationImage image(kImageSize);
        halvoren::BackupCause cause;
        bool agreed = false;
        {
            std::lock_guard lock(jobMutex_);
            image = pendingImage_;
            cause = pendingCause_;
            agreed = std::exchange(overwriteAgreed_, false);
        }
        // What the keyboard holds now is kept before it is overwritten.
        ConfigurationImage current(kImageSize);
        const bool backedUp = device.ReadImage(current) == ImageResult::Ok &&
                              halvoren::TakeBackup(Info().variant, current.bytes(), cause);
        if (!backedUp && !agreed) {
            ui::DebugLog("keyboard: no backup of the current settings; asking before the overwrite");
            std::lock_guard lock(jobMutex_);
            consentNeeded_ = true;
        } else if (const ImageResult r = device.WriteImage(image); r == ImageResult::Ok) {
            ConnectAndRead(); // the keyboard's new settings
        } else {
            ui::DebugLog(std::string("keyboard image not written: ") + mouse::ImageResultName(r));
            message = "*083";
        }
    } else {
        std::string path;
        {
            std::lock_guard lock(jobMutex_);
            path = savePath_;
        }
        const ImageResult r = device.SaveImage(path);
        if (r != ImageResult::Ok) ui::DebugLog(std::string("keyboard image not saved: ") + mouse::ImageResultName(r));
        if (r == ImageResult::DeviceReadFailed) message = "*083";
        else if (r != ImageResult::Ok) message = "kb.image.not_saved";
    }
    {
        std::lock_guard lock(jobMutex_);
        jobMessage_ = message;
    }
    imageJob_ = ImageJob::Done;
}

void CDialogKeySetting::LoadImageFrom(const std::string& path, const halvoren::BackupCause& cause) {
    // Only a whole image may reach the keyboard: anything else is refused here, where the
    // user can be told, and the keyboard is not touched.
    ConfigurationImage image(kImageSize);
    const ImageResult r = ConfigurationImage::Load(path, kImageSize, image);
    if (r != ImageResult::Ok) {
        ui::DebugLog(std::string("keyboard image refused: ") + mouse::ImageResultName(r) + " " + path);
        const bool wrongSize = r == ImageResult::FileTooShort || r == ImageResult::FileTooLong;
        Tell(wrongSize ? "kb.image.not_image" : "kb.image.unreadable", path);
        return;
    }
    {
        std::lock_guard lock(jobMutex_);
        pendingImage_ = image;
        pendingCause_ = cause;
    }
    StartImageJob(KeyboardOp::WriteImage);
}

void CDialogKeySetting::RestoreBackup() {
    if (imageJob_ != ImageJob::None) return;
    const auto chosen = halvoren::BackupRestoreWindow::ChooseImage(OwnerWindow(), Info().variant, kImageSize);
    if (!chosen) return;
    {
        std::lock_guard lock(jobMutex_);
        std::copy(chosen->image.begin(), chosen->image.end(), pendingImage_.data());
        pendingCause_ = {halvoren::BackupReason::Restore, chosen->id};
    }
    // Restoring overwrites too: what the keyboard holds now is kept first.
    StartImageJob(KeyboardOp::WriteImage);
}

void CDialogKeySetting::SaveImageAs() {
    const std::string path = platform::AskSaveFile(OwnerHandle());
    if (path.empty()) return;
    {
        std::lock_guard lock(jobMutex_);
        savePath_ = path;
    }
    StartImageJob(KeyboardOp::SaveImage);
}

void CDialogKeySetting::StartImageJob(KeyboardOp operation) {
    if (imageJob_ != ImageJob::None) return; // one transfer at a time
    imageJob_ = ImageJob::Asked;
    if (ui::CControlUI* area = Find(std::string(Info().deviceArea))) area->SetEnabled(false);
    if (auto* gif = dynamic_cast<ui::CGifAnimUI*>(Find("loading_gif"))) {
        gif->SetVisible(true);
        gif->PlayGif();
    }
    if (!owner_) {
        RunImageJob(operation);
        FinishImageJob();
        return;
    }
    // Never dropped like a second write: the transfer waits for a running job to end.
    const int index = Info().index;
    owner_->WhenIdle(this, [this, index, operation] {
        owner_->RequestJob(index, halvoren::DeviceHost::Routine::Write, operation);
    });
}

void CDialogKeySetting::FinishImageJob() {
    imageJob_ = ImageJob::None;
    if (auto* gif = dynamic_cast<ui::CGifAnimUI*>(Find("loading_gif"))) {
        gif->StopGif();
        gif->SetVisible(false);
    }
    Refresh();
    std::string message;
    bool ask = false;
    {
        std::lock_guard lock(jobMutex_);
        message.swap(jobMessage_);
        ask = std::exchange(consentNeeded_, false);
    }
    if (!message.empty()) Tell(message);
    if (ask && owner_ &&
        halvoren::WarrningMessage::Show(OwnerWindow(), ui::CResourceManager::Instance().Resolve("backup.failed_ask"))) {
        {
            std::lock_guard lock(jobMutex_);
            overwriteAgreed_ = true;
        }
        StartImageJob(KeyboardOp::WriteImage);
    }
}

void CDialogKeySetting::Tell(const std::string& textId, const std::string& detail) {
    std::string text = ui::CResourceManager::Instance().Resolve(textId);
    if (!detail.empty()) text.append("\n").append(detail);
    ui::DebugLog("keyboard: " + text);
    if (owner_) halvoren::WarrningMessage::Show(OwnerWindow(), text);
}

} // namespace keyboard
