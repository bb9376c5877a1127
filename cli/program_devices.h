// The command-line tool's devices: the pages' own device code (the device classes and
// their libraries), in a process of its own.
#pragma once

#include <optional>

#include "cli/cli.h"
#include "platform/device_job_lock.h"

namespace halvoren::cli {

class ProgramDevices : public CliDevices {
public:
    // Also takes the session's device lock and keeps it while the tool works; a job of the
    // program's that ends within a moment is waited for.
    bool ProgramBusy() override;
    void LetGo() override { lock_.reset(); }
    void Changed(Variant device) override;
    bool Connected(Variant device) override;
    std::string MissingLibrary(Variant device) override;
    bool Emulated(Variant device) override;
    std::size_t ImageSize(Variant device) override;
    mouse::ImageResult ReadImage(Variant device, std::vector<std::uint8_t>& image) override;
    mouse::ImageResult WriteImage(Variant device, const std::vector<std::uint8_t>& image) override;
    mouse::ImageResult WriteFactoryImage(Variant device, int n) override;
    std::string FactoryFile(Variant device, int n) override;

private:
    mouse::ImageResult Write(Variant device, const mouse::ConfigurationImage& image, int marker);
    std::optional<platform::DeviceJobLock> lock_;
};

} // namespace halvoren::cli
