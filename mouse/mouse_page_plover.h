// The Plover mouse page: the shared mouse page with the Plover's description. The Plover
// sends no reset report: after a report-rate or image write it restarts and comes back as
// a device that left and arrived again, and its page stays disabled until it has read the
// mouse anew (or the main window gives up waiting and reads it).
#pragma once

#include "mouse/mouse_page.h"

namespace mouse {

class CDialogMousePloverSetting : public MousePage {
public:
    explicit CDialogMousePloverSetting(halvoren::DeviceHost* owner) : MousePage(owner, kPloverPage) {}
};

} // namespace mouse
