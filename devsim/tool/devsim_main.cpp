// devsim: the control tool of the device emulator. Works on the same state folder as the
// libraries inside a running program; plug and unplug also tell the program's windows,
// the way Windows announces a HID device arriving or leaving.
#include <iostream>

#include "devsim/core/library.h"
#include "devsim/os/os.h"
#include "devsim/tool/commands.h"

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    devsim::Control control(devsim::Control::OpenFolder(devsim::StateFolder::DefaultPath()));
    auto notify = [](devsim::Variant v, bool arrival) {
        devsim::os::SendDeviceChange(arrival, devsim::InterfacePath(v), false);
    };
    return devsim::RunCommand(args, control, notify, std::cout, std::cerr);
}
