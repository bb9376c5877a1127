#include "cli/program_devices.h"

#include "device/dll_function_manager.h"
#include "pages/shell_state.h"
#include "platform/process.h"
#include "platform/system.h"

namespace halvoren::cli {

using mouse::ConfigurationImage;
using mouse::ImageResult;

namespace {

// How the tool waits for a Tern-family mouse to come back from its restart.
constexpr unsigned kRestartSettleMs = 300;
constexpr unsigned kRestartPollMs = 100;
constexpr unsigned kRestartWaitMs = 10000;

// How long the tool waits for a device job of the program's to end.
constexpr unsigned kBusyPollMs = 50;
constexpr unsigned kBusyWaitMs = 2000;

// The Heron Driver keeps its lighting block in the macro folder, the program's as well.
std::string BlockFolder() { return MacroFolderFor(platform::TempFolder(), platform::LocalAppDataFolder()); }

} // namespace

ProgramDevices::ProgramDevices() {
    // The Heron Driver keeps its lighting block where the program keeps it.
    Shell().macroFolder = BlockFolder();
}

ProgramDevices::~ProgramDevices() = default;

mouse::MouseService& ProgramDevices::Mouse(Variant device) {
    std::unique_ptr<mouse::MouseService>& service = mice_[device];
    if (!service) service = mouse::MakeMouseService(*mouse::DescriptionOf(device));
    return *service;
}

bool ProgramDevices::ProgramBusy() {
    for (unsigned waited = 0; !lock_ || !lock_->Held(); waited += kBusyPollMs) {
        lock_.reset();
        lock_.emplace(platform::DeviceJobLock::TryHold());
        if (lock_->Held() || waited >= kBusyWaitMs) break;
        platform::SleepMs(kBusyPollMs);
    }
    return !lock_->Held();
}

void ProgramDevices::Changed(Variant device) {
    // The running program's main window reads the device again before it shows or
    // writes it.
    platform::TellWindowDeviceChanged("Halvoren", InfoOf(device).index);
}

bool ProgramDevices::Connected(Variant device) {
    if (device == Variant::Wren) return keyboard_.Probe();
    mouse::MouseService& mouse = Mouse(device);
    // A mouse that answers is one the tool may write to (the pages ask for a read first; the
    // Heron family's image needs one).
    mouse.State().connected = FamilyOf(device) == Family::HeronFamily ? mouse.ConnectAndRead() : mouse.Probe();
    return mouse.State().connected;
}

std::string ProgramDevices::MissingLibrary(Variant device) {
    const bool there = device::DLLFunctionManager::GetInstance()->Problem(device) == platform::LibraryProblem::None;
    return there ? std::string() : std::string(InfoOf(device).library);
}

bool ProgramDevices::Emulated(Variant device) { return device::DLLFunctionManager::GetInstance()->Emulated(device); }

std::size_t ProgramDevices::ImageSize(Variant device) {
    return InfoOf(device).imageSize;
}

ImageResult ProgramDevices::ReadImage(Variant device, std::vector<std::uint8_t>& bytes) {
    // Like a page, the tool reads a mouse before it takes its image (the Heron Driver's
    // block comes with that read).
    if (device != Variant::Wren && !mouse::MouseState(device).connected && !Connected(device))
        return ImageResult::DeviceOpenFailed;
    ConfigurationImage image(ImageSize(device));
    const ImageResult r = device == Variant::Wren ? keyboard_.ReadImage(image) : Mouse(device).ReadImage(image);
    if (r == ImageResult::Ok) bytes = image.bytes();
    return r;
}

ImageResult ProgramDevices::Write(Variant device, const ConfigurationImage& image, int marker) {
    if (device == Variant::Wren) return keyboard_.WriteImage(image);
    mouse::MouseService& mouse = Mouse(device);
    // The Heron family's write waits for the mouse to answer again by itself.
    const ImageResult r = mouse.WriteImage(image, marker);
    if (FamilyOf(device) == Family::HeronFamily) return r;
    // A Tern-family mouse restarts with its new image: the command ends when it answers
    // again, so the next command finds it there.
    if (r == ImageResult::Ok) {
        platform::SleepMs(kRestartSettleMs);
        for (unsigned waited = 0; waited < kRestartWaitMs && !mouse.Probe(); waited += kRestartPollMs) platform::SleepMs(kRestartPollMs);
    }
    return r;
}

ImageResult ProgramDevices::WriteImage(Variant device, const std::vector<std::uint8_t>& bytes) {
    ConfigurationImage image(bytes.size());
    std::copy(bytes.begin(), bytes.end(), image.data());
    return Write(device, image, mouse::kUserImageMarker);
}

std::string ProgramDevices::FactoryFile(Variant device, int n) {
    // The keyboard has one set of defaults; the mice three factory configurations.
    return device == Variant::Wren ? keyboard::DefaultImagePath() : mouse::DefaultConfigurationPath(device, n);
}

ImageResult ProgramDevices::WriteFactoryImage(Variant device, int n) {
    const std::string path = FactoryFile(device, n);
    ConfigurationImage image(ImageSize(device));
    if (const ImageResult r = ConfigurationImage::Load(path, image.size(), image); r != ImageResult::Ok) return r;
    return Write(device, image, mouse::kDefaultImageMarker);
}

} // namespace halvoren::cli
