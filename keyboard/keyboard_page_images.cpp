// The keyboard page's image transfers: the file or backup is checked here, where the user
// can be told, and the transfer is a device job of the keyboard's service.
#include <algorithm>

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
    service_->SetImageToWrite(image, cause);
    StartImageJob(KeyboardOp::WriteImage);
}

void CDialogKeySetting::RestoreBackup() {
    if (service_->ImageJobState() != KeyboardService::ImageJob::None) return;
    const auto chosen = halvoren::BackupRestoreWindow::ChooseImage(OwnerWindow(), Info().variant, kImageSize);
    if (!chosen) return;
    ConfigurationImage image(kImageSize);
    std::copy_n(chosen->image.begin(), std::min(chosen->image.size(), image.size()), image.data());
    service_->SetImageToWrite(image, {halvoren::BackupReason::Restore, chosen->id});
    // Restoring overwrites too: what the keyboard holds now is kept first.
    StartImageJob(KeyboardOp::WriteImage);
}

void CDialogKeySetting::SaveImageAs() {
    const std::string path = platform::AskSaveFile(OwnerHandle());
    if (path.empty()) return;
    service_->SetSavePath(path);
    StartImageJob(KeyboardOp::SaveImage);
}

void CDialogKeySetting::StartImageJob(KeyboardOp operation) {
    if (service_->ImageJobState() != KeyboardService::ImageJob::None) return; // one transfer at a time
    service_->MarkImageJobAsked();
    if (ui::CControlUI* area = Find(std::string(Info().deviceArea))) area->SetEnabled(false);
    if (auto* gif = dynamic_cast<ui::CGifAnimUI*>(Find("loading_gif"))) {
        gif->SetVisible(true);
        gif->PlayGif();
    }
    if (!owner_) {
        service_->Write(operation, 0);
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
    const KeyboardService::ImageOutcome outcome = service_->TakeImageOutcome();
    if (auto* gif = dynamic_cast<ui::CGifAnimUI*>(Find("loading_gif"))) {
        gif->StopGif();
        gif->SetVisible(false);
    }
    Refresh();
    if (!outcome.message.empty()) Tell(outcome.message);
    if (outcome.consentNeeded && owner_ &&
        halvoren::WarrningMessage::Show(OwnerWindow(), ui::CResourceManager::Instance().Resolve("backup.failed_ask"))) {
        service_->AgreeToOverwrite();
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
