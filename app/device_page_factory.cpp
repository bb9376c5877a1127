/*
 * Creates the device page for a skin class name by looking it up among kVariants, ignoring case,
 * and building that variant's page with the given host.
 */
#include "app/device_page_factory.h"

#include "keyboard/keyboard_page.h"
#include "mouse/mouse_page_avocet.h"
#include "mouse/mouse_page_heron.h"
#include "mouse/mouse_page_plover.h"
#include "mouse/mouse_page_tern.h"
#include "ui/core/markup.h"

namespace halvoren {

DevicePage* CreateDevicePage(const std::string& className, DeviceHost* owner) {
    for (const VariantInfo& v : kVariants) {
        // Non-matching variants are skipped; the first match returns.
        if (!ui::EqualsNoCase(className, v.factoryClass)) continue;
        if (v.variant == Variant::Tern) return new mouse::CDialogMouseTernSetting(owner);
        if (v.variant == Variant::Wren) return new keyboard::CDialogKeySetting(owner);
        if (v.variant == Variant::Heron) return new mouse::CDialogMouseHeronSetting(owner);
        if (v.variant == Variant::Heron_Driver) return new mouse::CDialogMouseHeronDriverSetting(owner);
        if (v.variant == Variant::Plover) return new mouse::CDialogMousePloverSetting(owner);
        if (v.variant == Variant::Avocet) return new mouse::CDialogMouseAvocetSetting(owner);
    }
    // Reached only when no variant's factory class matches the name.
    return nullptr;
}

} // namespace halvoren
