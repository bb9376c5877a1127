// The main window's device pages by the class names its skin gives them.
#pragma once

#include <string>

#include "pages/device_page.h"

namespace halvoren {

// Creates the page for a class name from the skin ("MousePageTern", any case), or null.
DevicePage* CreateDevicePage(const std::string& className, DeviceHost* owner);

} // namespace halvoren
