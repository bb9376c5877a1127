/*
 * Records each address that IsWebAddress accepts in a process-wide list instead of opening it;
 * refused addresses are neither recorded nor opened.
 */
#include "platform/native/shell_open_native.h"
#include "platform/shell_open.h"

namespace platform {

std::vector<std::string>& OpenedWebAddresses() {
    static std::vector<std::string> opened;
    return opened;
}

bool OpenWebAddress(const std::string& address) {
    if (!IsWebAddress(address)) return false;
    OpenedWebAddresses().push_back(address);
    return true;
}

} // namespace platform
