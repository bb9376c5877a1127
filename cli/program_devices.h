// The command-line tool's devices: the program's own device services (the same reads and
// writes the pages' jobs run), in a process of its own.
#pragma once

#include <map>
#include <memory>
#include <optional>

#include "cli/cli.h"
#include "keyboard/keyboard_service.h"
#include "mouse/mouse_service.h"
#include "platform/device_job_lock.h"

namespace halvoren::cli {

class ProgramDevices : public CliDevices {
public:
    ProgramDevices();
    ~ProgramDevices() override;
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
    mouse::MouseService& Mouse(Variant device);
    std::optional<platform::DeviceJobLock> lock_;
    keyboard::KeyboardService keyboard_;
    std::map<Variant, std::unique_ptr<mouse::MouseService>> mice_;
};

} // namespace halvoren::cli
