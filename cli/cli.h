// halvoren-cli: the program's device and macro work for scripts and for users who switch
// setups per game, without the window. The commands work through CliDevices, which the
// real tool implements with the pages' own device code and the tests with a stand-in.
//
//   list                       every device, connected or not
//   export DEVICE FILE         the device's configuration into a file
//   import DEVICE FILE         a configuration file to the device (a backup first)
//   reset DEVICE 1|2|3         a factory configuration to the device (a backup first)
//   backups DEVICE             the device's backups, newest first
//   restore DEVICE BACKUP      a backup to the device (a backup of what it holds first)
//   macro show FILE            a macro file as text
//   macro build TEXT FILE      the text back into a macro file
//
// Exit codes: 0 done, 1 the device refused, is not connected or is busy, 2 bad arguments
// (with the usage).
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "device/device_backups.h"
#include "device/device_variant.h"
#include "mouse/configuration_image.h"

namespace halvoren::cli {

inline constexpr int kExitOk = 0;
inline constexpr int kExitDevice = 1;
inline constexpr int kExitUsage = 2;

class CliDevices {
public:
    virtual ~CliDevices() = default;
    // The program itself runs a device job now: the tool leaves the devices alone.
    // Otherwise the tool holds the devices until it ends or lets them go.
    virtual bool ProgramBusy() = 0;
    // The tool waits for the user: the program may use the devices meanwhile.
    virtual void LetGo() {}
    // The tool changed what the device holds: a running program reads it again.
    virtual void Changed(Variant /*device*/) {}
    virtual bool Connected(Variant device) = 0;
    // The file of the device's library when it is not there to use, else empty.
    virtual std::string MissingLibrary(Variant /*device*/) { return {}; }
    // The device's library is the program's own emulator: a demo device.
    virtual bool Emulated(Variant /*device*/) { return false; }
    virtual std::size_t ImageSize(Variant device) = 0;
    virtual mouse::ImageResult ReadImage(Variant device, std::vector<std::uint8_t>& image) = 0;
    virtual mouse::ImageResult WriteImage(Variant device, const std::vector<std::uint8_t>& image) = 0;
    // Factory configuration n (1..3).
    virtual mouse::ImageResult WriteFactoryImage(Variant device, int n) = 0;
    // The file WriteFactoryImage writes (empty: none to check first).
    virtual std::string FactoryFile(Variant /*device*/, int /*n*/) { return {}; }
};

struct CliIo {
    std::string out; // what the tool prints to standard output
    std::string err; // and to standard error
    // Asks the user a yes/no question (the answer read from standard input); a script
    // passes --yes instead.
    std::function<bool(const std::string& question)> ask;
};

// Runs one command line (without the program name).
int Run(const std::vector<std::string>& args, CliDevices& devices, CliIo& io);

} // namespace halvoren::cli
