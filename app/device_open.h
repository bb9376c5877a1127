// Opening a device: the variant's initialisation entry point with the ids and further
// arguments its page uses. Also the presence probe after a device removal.
#pragma once

#include "device/device_variant.h"

namespace halvoren {

// The entry point's result: 0 when the device is present and ready.
int OpenDevice(Variant v);

} // namespace halvoren
