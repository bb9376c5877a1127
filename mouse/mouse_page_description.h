// What one Tern-family mouse page (Tern, Plover, Avocet) needs to know about its mouse,
// as data: the skin, the USB ids, how it comes back from a restart, and the few behaviours
// where the mice differ.
#pragma once

#include <array>
#include <span>
#include <string_view>

#include "device/device_operation.h"
#include "device/device_variant.h"
#include "pages/shell_state.h"

namespace mouse {

using halvoren::MouseOp;

// The LED mode options of a page, in the order of the device's mode numbers 0..6 ("%s" is
// the variant's word).
inline constexpr std::array<const char*, 7> kLedModeOptions{
    "result_LED_mode_DPI_color_breath_%s", "result_LED_mode_Colorful_light_%s", "result_LED_mode_rainbow_%s",
    "result_LED_mode_flow_light_%s",       "result_LED_mode_waltz_%s",          "result_LED_mode_4_seasons_%s",
    "result_LED_mode_off_%s"};

struct MousePageDescription {
    halvoren::Variant variant;
    std::string_view skinFile;          // "XML\\MousePage_Tern.xml"
    // The USB ids the main window's skin configures for this mouse.
    int halvoren::SkinConfig::*vendorId;
    int halvoren::SkinConfig::*productId;
    // The device restarts after a report-rate or image write and then sends its reset
    // report, after which the page reads it again (Tern). Without it the device comes
    // back as a new arrival that the main window handles.
    bool resetReport;
    // Highest profile the page takes from the device's change report; a higher one is
    // replaced by the first profile and written back.
    int highestReportedProfile;
    // Sent (asynchronously, second parameter 2) when the current stage or its colour
    // changes, so the LED strip editor follows; empty: none.
    std::string_view stageColourNotify;
    // The operations the strip editor uses exist on this mouse (on its strip model).
    bool stripOperations;
    // The LED mode options, in the order of the device's mode numbers.
    std::span<const char* const> ledModeOptions = kLedModeOptions;
    // The factory reset buttons ("%s" the variant's word, "%d" the configuration 1..3).
    std::string_view resetButtonPattern = "reset_data_%s_%d";
    // Text shown when an import or reset finds the mouse not connected; empty: none.
    std::string_view notConnectedTextId = {};
    // Profile options of the single-label mode ("option_profile1_<word>" ..).
    int profileOptions = 3;
    // Written between the sender's name and the type of each notification in the debugger
    // output.
    std::string_view notifySeparator = "----";
};

inline constexpr MousePageDescription kTernPage{.variant = halvoren::Variant::Tern,
                                                .skinFile = "XML\\MousePage_Tern.xml",
                                                .vendorId = &halvoren::SkinConfig::vidTern,
                                                .productId = &halvoren::SkinConfig::pidTern,
                                                .resetReport = true,
                                                .highestReportedProfile = 1,
                                                .stageColourNotify = "Change_DPIColor_Tern_Data",
                                                .stripOperations = true};

// The Plover: three key tables, ten fire macros, no LED strip and no reset report (it
// comes back as a new arrival); its own LED modes and reset buttons.
inline constexpr std::array<const char*, 6> kPloverLedModeOptions{
    "result_LED_mode_off_%s",         "result_LED_mode_Random_%s",      "result_LED_mode_Breath_in_turn_%s",
    "result_LED_mode_Fixed_Color_%s", "result_LED_mode_Mixed_Color_%s", "result_LED_mode_DPI_Color_%s"};
inline constexpr MousePageDescription kPloverPage{.variant = halvoren::Variant::Plover,
                                                  .skinFile = "XML\\MousePage_Plover.xml",
                                                  .vendorId = &halvoren::SkinConfig::vidPlover,
                                                  .productId = &halvoren::SkinConfig::pidPlover,
                                                  .resetReport = false,
                                                  .highestReportedProfile = 1,
                                                  .stageColourNotify = "",
                                                  .stripOperations = false,
                                                  .ledModeOptions = kPloverLedModeOptions,
                                                  .resetButtonPattern = "reset_data%d_%s",
                                                  .notConnectedTextId = "*081",
                                                  .profileOptions = 2};

// The Heron family's pages: fixed USB ids (no skin keys); the device reports changes but
// never restarts into a report of its own.
inline constexpr MousePageDescription kHeronPage{.variant = halvoren::Variant::Heron,
                                                 .skinFile = "XML\\MousePage_Heron.xml",
                                                 .vendorId = nullptr,
                                                 .productId = nullptr,
                                                 .resetReport = false,
                                                 .highestReportedProfile = 1,
                                                 .stageColourNotify = "",
                                                 .stripOperations = false};
inline constexpr MousePageDescription kHeronDriverPage{.variant = halvoren::Variant::Heron_Driver,
                                                       .skinFile = "XML\\MousePage_Heron_Driver.xml",
                                                       .vendorId = nullptr,
                                                       .productId = nullptr,
                                                       .resetReport = false,
                                                       .highestReportedProfile = 1,
                                                       .stageColourNotify = "",
                                                       .stripOperations = false};

// The Avocet: two profiles; it comes back from a restart as a new arrival.
inline constexpr MousePageDescription kAvocetPage{.variant = halvoren::Variant::Avocet,
                                                  .skinFile = "XML\\MousePage_Avocet.xml",
                                                  .vendorId = &halvoren::SkinConfig::vidAvocet,
                                                  .productId = &halvoren::SkinConfig::pidAvocet,
                                                  .resetReport = false,
                                                  .highestReportedProfile = 1,
                                                  .stageColourNotify = "",
                                                  .stripOperations = false,
                                                  .notConnectedTextId = "avocet.connect_error",
                                                  .profileOptions = 2,
                                                  .notifySeparator = "********"};

// The description of a mouse (nothing for the keyboard).
inline const MousePageDescription* DescriptionOf(halvoren::Variant variant) {
    for (const MousePageDescription* d : {&kTernPage, &kPloverPage, &kAvocetPage, &kHeronPage, &kHeronDriverPage})
        if (d->variant == variant) return d;
    return nullptr;
}

} // namespace mouse
