// The keyboard's device side, on the main window's worker: the full read, the write, the
// profile switch and the image transfers.
#include "keyboard/keyboard_service.h"

#include <utility>

#include "ui/core/debug_log.h"

namespace keyboard {

using halvoren::KeyboardOp;

KeyboardService::KeyboardService() : DeviceService(halvoren::Variant::Wren), state_(KeyboardStateOf()) {}

bool KeyboardService::ConnectAndRead() {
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

bool KeyboardService::SwitchProfile(int profile) {
    if (connected != 1 || profile < 0 || profile > 1) return false;
    KeyboardDevice device(state_);
    if (!device.Open()) return false;
    state_.currentProfile = profile;
    return device.WriteActiveProfile();
}

bool KeyboardService::Probe() { return KeyboardDevice(state_).Open(); }

void KeyboardService::Write(const halvoren::DeviceOperation& requested, int) {
    const auto* operation = std::get_if<KeyboardOp>(&requested);
    if (!operation) {
        ui::DebugLog("a write that is not the keyboard's reached the keyboard");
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

ImageResult KeyboardService::ReadImage(ConfigurationImage& image) {
    KeyboardDevice device(state_);
    return device.Open() ? device.ReadImage(image) : ImageResult::DeviceOpenFailed;
}

ImageResult KeyboardService::WriteImage(const ConfigurationImage& image) {
    KeyboardDevice device(state_);
    return device.Open() ? device.WriteImage(image) : ImageResult::DeviceOpenFailed;
}

void KeyboardService::SetImageToWrite(const ConfigurationImage& image, const halvoren::BackupCause& cause) {
    std::lock_guard lock(mutex_);
    image_ = image;
    cause_ = cause;
}

void KeyboardService::SetSavePath(std::string path) {
    std::lock_guard lock(mutex_);
    savePath_ = std::move(path);
}

void KeyboardService::AgreeToOverwrite() {
    std::lock_guard lock(mutex_);
    overwriteAgreed_ = true;
}

KeyboardService::ImageOutcome KeyboardService::TakeImageOutcome() {
    ImageOutcome outcome;
    {
        std::lock_guard lock(mutex_);
        outcome = std::exchange(outcome_, {});
    }
    imageJob_ = ImageJob::None;
    return outcome;
}

void KeyboardService::RunImageJob(KeyboardOp operation) {
    KeyboardDevice device(state_);
    ImageOutcome outcome;
    if (!device.Open()) {
        outcome.message = "*081";
    } else if (operation == KeyboardOp::WriteImage) {
        ConfigurationImage image(kImageSize);
        halvoren::BackupCause cause;
        bool agreed = false;
        {
            std::lock_guard lock(mutex_);
            image = image_;
            cause = cause_;
            agreed = std::exchange(overwriteAgreed_, false);
        }
        // What the keyboard holds now is kept before it is overwritten.
        ConfigurationImage current(kImageSize);
        const bool backedUp = device.ReadImage(current) == ImageResult::Ok &&
                              halvoren::TakeBackup(GetVariant(), current.bytes(), cause);
        if (!backedUp && !agreed) {
            ui::DebugLog("keyboard: no backup of the current settings; asking before the overwrite");
            outcome.consentNeeded = true;
        } else if (const ImageResult r = device.WriteImage(image); r == ImageResult::Ok) {
            ConnectAndRead(); // the keyboard's new settings
        } else {
            ui::DebugLog(std::string("keyboard image not written: ") + mouse::ImageResultName(r));
            outcome.message = "*083";
        }
    } else {
        std::string path;
        {
            std::lock_guard lock(mutex_);
            path = savePath_;
        }
        const ImageResult r = device.SaveImage(path);
        if (r != ImageResult::Ok) ui::DebugLog(std::string("keyboard image not saved: ") + mouse::ImageResultName(r));
        if (r == ImageResult::DeviceReadFailed) outcome.message = "*083";
        else if (r != ImageResult::Ok) outcome.message = "kb.image.not_saved";
    }
    {
        std::lock_guard lock(mutex_);
        outcome_ = std::move(outcome);
    }
    imageJob_ = ImageJob::Done;
}

} // namespace keyboard
