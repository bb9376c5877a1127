// What one Tern-family mouse page (Tern, Plover, Avocet) needs to know about its mouse,
// as data: the control-name suffix, the notification names, which write operations
// reset the device, and the few behaviours where the mice differ.
#pragma once

#include <array>
#include <span>
#include <string_view>

#include "device/device_variant.h"
#include "app/shell_state.h"

namespace mouse {

// The numbered write operations the main window runs on its worker for a page.
namespace op {
inline constexpr int kActiveProfile = 1;
inline constexpr int kStages = 2;
inline constexpr int kFirePreset1 = 4; // 4, 5, 6: presets 1..3
inline constexpr int kReportRate = 7;
inline constexpr int kLed = 8;
inline constexpr int kSaveImage = 10;
inline constexpr int kImportImage = 11;
inline constexpr int kStripColour = 12;
inline constexpr int kVoiceControl = 13;
inline constexpr int kLedPower = 14;
// The program's own: the macro changes the page queued for the device.
inline constexpr int kMacroSync = 100;
// A backup the user chose goes back on the device (every mouse page).
inline constexpr int kRestoreBackup = 102; // (101 is the key dialog's job, key_edit_job.h)
// The report rate read again once the mouse is back from the restart a rate change made.
inline constexpr int kReadReportRate = 103;
} // namespace op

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
    // Write operations of factory configurations 1..3.
    std::array<int, 3> resetOperations;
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
    // The operations the strip editor uses (12..14) exist on this mouse.
    bool stripOperations;
    // The operations of a configuration saved to or loaded from a file.
    int saveOperation = op::kSaveImage;
    int importOperation = op::kImportImage;
    // The LED mode options, in the order of the device's mode numbers.
    std::span<const char* const> ledModeOptions = kLedModeOptions;
    // The factory reset buttons ("%s" the variant's word, "%d" the configuration 1..3).
    std::string_view resetButtonPattern = "reset_data_%s_%d";
    // The reset button chooses the factory file and every reset runs as the first reset
    // operation on that file (Plover); otherwise each reset operation has its own file.
    bool resetFileFromButton = false;
    // Text shown when an import or reset finds the mouse not connected; empty: none.
    std::string_view notConnectedTextId = {};
    // Profile options of the single-label mode ("option_profile1_<word>" ..).
    int profileOptions = 3;
    // Written between the sender's name and the type of each notification in the debugger
    // output.
    std::string_view notifySeparator = "----";
};

inline constexpr MousePageDescription kTernPage{
    halvoren::Variant::Tern,         "XML\\MousePage_Tern.xml",     &halvoren::SkinConfig::vidTern,
    &halvoren::SkinConfig::pidTern, {9, 15, 16}, true, 1, "Change_DPIColor_Tern_Data", true};

// The Plover: three key tables, ten fire macros, no LED strip and no reset report (it
// comes back as a new arrival); its own LED modes and reset buttons.
inline constexpr std::array<const char*, 6> kPloverLedModeOptions{
    "result_LED_mode_off_%s",         "result_LED_mode_Random_%s",      "result_LED_mode_Breath_in_turn_%s",
    "result_LED_mode_Fixed_Color_%s", "result_LED_mode_Mixed_Color_%s", "result_LED_mode_DPI_Color_%s"};
inline constexpr MousePageDescription kPloverPage{halvoren::Variant::Plover,
                                                  "XML\\MousePage_Plover.xml",
                                                  &halvoren::SkinConfig::vidPlover,
                                                  &halvoren::SkinConfig::pidPlover,
                                                  {9, 9, 9},
                                                  false,
                                                  1,
                                                  "",
                                                  false,
                                                  op::kSaveImage,
                                                  op::kImportImage,
                                                  kPloverLedModeOptions,
                                                  "reset_data%d_%s",
                                                  true,
                                                  "*081",
                                                  2};

// The Heron family's pages: fixed USB ids (no skin keys), factory resets 1, 4, 5, the
// configuration file operations 2 and 3; the device reports changes but never restarts
// into a report of its own.
inline constexpr MousePageDescription kHeronPage{
    halvoren::Variant::Heron, "XML\\MousePage_Heron.xml", nullptr, nullptr, {1, 4, 5}, false, 1, "", false, 2, 3};
inline constexpr MousePageDescription kHeronDriverPage{
    halvoren::Variant::Heron_Driver, "XML\\MousePage_Heron_Driver.xml", nullptr, nullptr, {1, 4, 5}, false, 1, "", false,
    2, 3};

// The Avocet: two profiles, factory resets 9, 14, 15 (12 and 13 are its key-switch modes
// and random time); it comes back from a restart as a new arrival.
inline constexpr MousePageDescription kAvocetPage{halvoren::Variant::Avocet,
                                                  "XML\\MousePage_Avocet.xml",
                                                  &halvoren::SkinConfig::vidAvocet,
                                                  &halvoren::SkinConfig::pidAvocet,
                                                  {9, 14, 15},
                                                  false,
                                                  1,
                                                  "",
                                                  false,
                                                  op::kSaveImage,
                                                  op::kImportImage,
                                                  kLedModeOptions,
                                                  "reset_data_%s_%d",
                                                  false,
                                                  "avocet.connect_error",
                                                  2,
                                                  "********"};

} // namespace mouse
