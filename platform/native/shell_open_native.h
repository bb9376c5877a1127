// Native stand-in for the shell: records the addresses it was asked to open.
#pragma once

#include <string>
#include <vector>

namespace platform {

std::vector<std::string>& OpenedWebAddresses();

} // namespace platform
