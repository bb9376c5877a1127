// A mouse's configuration images: the file an import or reset writes, the backup kept
// before an overwrite, and the files a save writes.
#include "mouse/mouse_service.h"
#include "ui/core/debug_log.h"
#include "ui/core/file_util.h"

namespace mouse {

using halvoren::BackupCause;
using halvoren::BackupReason;

ImageResult MouseService::ImageToWrite(MouseOp operation, int reset, ConfigurationImage& image, BackupCause& cause, int& marker) {
    image = ConfigurationImage(state_.traits().imageSize);
    if (operation == MouseOp::RestoreBackup) {
        std::lock_guard lock(inputsMutex_);
        if (restoreImage_.size() != image.size()) return ImageResult::FileTooShort;
        std::copy(restoreImage_.begin(), restoreImage_.end(), image.data());
        cause = {BackupReason::Restore, restoreId_};
        marker = kUserImageMarker;
        return ImageResult::Ok;
    }
    const std::string path = FilePath();
    cause = reset ? BackupCause{BackupReason::FactoryReset, std::to_string(reset)}
                  : BackupCause{BackupReason::Import, ui::FileNameOf(path)};
    marker = reset ? kDefaultImageMarker : kUserImageMarker;
    const ImageResult loaded = ConfigurationImage::Load(path, image.size(), image);
    // The factory files come with the device maker's libraries: without one the reset
    // writes nothing, and the user learns which file it needs.
    if (reset && loaded != ImageResult::Ok) TellAfterJob("mouse.reset.no_factory_file", path);
    return loaded;
}

bool MouseService::KeepCopyBefore(MouseOp operation, int argument, const BackupCause& cause,
                                  const std::function<ImageResult(ConfigurationImage&)>& read) {
    ConfigurationImage current(state_.traits().imageSize);
    const bool agreed = overwriteAgreed_.exchange(false);
    if (read(current) == ImageResult::Ok && halvoren::TakeBackup(d_.variant, current.bytes(), cause)) return true;
    ui::DebugLog("no copy of the mouse's configuration could be kept");
    if (agreed) return true;
    std::lock_guard lock(inputsMutex_);
    consentWrite_ = std::pair{operation, argument};
    return false;
}

ImageResult MouseService::SaveQueuedFiles(const std::function<ImageResult(const std::string&)>& save) {
    // Every file the user asked for is written, also when two requests met in one job.
    std::deque<std::string> paths;
    {
        std::lock_guard lock(inputsMutex_);
        paths.swap(savePaths_);
    }
    ImageResult outcome = ImageResult::Ok;
    for (const std::string& path : paths) {
        const ImageResult r = save(path);
        if (r == ImageResult::Ok) continue;
        ui::DebugLog(std::string("configuration not saved: ") + ImageResultName(r) + " " + path);
        if (!ReachedDevice(r)) {
            // The file, not the mouse: the user is told which one.
            std::lock_guard lock(inputsMutex_);
            notSavedPaths_.push_back(path);
        }
        if (outcome == ImageResult::Ok || ReachedDevice(r)) outcome = r;
    }
    if (!paths.empty() && outcome != ImageResult::Ok && !ReachedDevice(outcome)) Tell("NotSaved");
    return outcome;
}

} // namespace mouse
