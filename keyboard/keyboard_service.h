// The Wren keyboard as the program works with it: its state for the whole run, the full
// read, the write of everything the user changed, the profile switch, and the image
// transfers (a copy of what the keyboard holds is kept before an image overwrites it).
// No window in here: the page shows the state and hands over what a transfer needs.
#pragma once

#include <atomic>
#include <mutex>
#include <string>

#include "device/device_backups.h"
#include "device/device_service.h"
#include "keyboard/keyboard_device.h"
#include "keyboard/keyboard_state.h"

namespace keyboard {

class KeyboardService : public halvoren::DeviceService {
public:
    KeyboardService();

    KeyboardState& State() const { return state_; }

    bool ConnectAndRead() override;
    // KeyboardOp::WriteSettings sends the state; WriteImage and SaveImage are the transfers.
    void Write(const halvoren::DeviceOperation& operation, int argument) override;
    bool Probe() override;
    bool SwitchProfile(int profile) override;

    // Whole configurations, the device opened first (the command-line tool's).
    ImageResult ReadImage(ConfigurationImage& image);
    ImageResult WriteImage(const ConfigurationImage& image);

    // --- image transfers: what the page hands over before it asks for the job ---
    void SetImageToWrite(const ConfigurationImage& image, const halvoren::BackupCause& cause);
    void SetSavePath(std::string path);
    // The user agreed to overwrite without a copy (asked after a job found none could be
    // taken): the next image write goes ahead.
    void AgreeToOverwrite();
    // A transfer is asked for (queued or running) until the worker has done it, then done
    // until the page has taken its outcome.
    enum class ImageJob { None, Asked, Done };
    ImageJob ImageJobState() const { return imageJob_; }
    void MarkImageJobAsked() { imageJob_ = ImageJob::Asked; }
    struct ImageOutcome {
        std::string message;        // a text id to tell the user, or empty
        bool consentNeeded = false; // no copy could be kept: ask before overwriting
    };
    // The outcome of the last transfer; the next one may be asked for then.
    ImageOutcome TakeImageOutcome();

private:
    void RunImageJob(halvoren::KeyboardOp operation);

    KeyboardState& state_;
    std::mutex mutex_; // guards what a transfer works on
    ConfigurationImage image_{kImageSize};
    std::string savePath_;
    halvoren::BackupCause cause_;
    bool overwriteAgreed_ = false;
    ImageOutcome outcome_;
    std::atomic<ImageJob> imageJob_{ImageJob::None};
};

} // namespace keyboard
