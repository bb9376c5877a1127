// Reading and writing a Tern-family mouse (Tern, Plover, Avocet) between the device and
// its MouseDeviceState: the full read, one function per block write, and the image
// transfers of save, import and reset. The three mice run the same code through their own
// library (TernFamilyLibrary); their real differences (the Tern's LED strip, the Avocet's
// combos and random time, the Plover's wait before a read) are handled where they occur.
//
// Every block write opens the device first; it returns true when every entry point it
// called returned 0. A failed write leaves the state as the page changed it. These run on
// the device worker (the button-switch writes of a page excepted), one at a time.
#pragma once

#include <span>
#include <string>
#include <string_view>

#include "device/entry_point_table.h"
#include "mouse/configuration_image.h"
#include "mouse/mouse_device_state.h"
#include "mouse/tern_family_library.h"

namespace mouse {

class TernFamilyDevice {
public:
    explicit TernFamilyDevice(MouseDeviceState& state);
    TernFamilyDevice(MouseDeviceState& state, device::DLLFunctionManager& manager);

    // --- reading ---
    // Fills every block of the state from the device. Fails when the device does not
    // open (connected becomes false) or holds no configuration: then factory image 1 is
    // written with the default marker, and the read after the device's restart fills the
    // state. A failing block read does not stop the others. On success connected becomes
    // true and, when given, the change handler is registered.
    bool ReadAll(device::ChangeHandler changeHandler = nullptr, void* context = nullptr);
    // The last ReadAll found no configuration and wrote factory configuration 1: the
    // device restarts now.
    bool LastReadFoundNoConfiguration() const { return foundNoConfiguration_; }

    bool Open();
    bool ReadActiveProfile();
    // Reads keys 1..keyCount of a profile; stops at the first key that fails, keeping the
    // slots read before it.
    bool ReadKeyTable(int profile);
    bool ReadFirePresets();
    // Slots 0..FireMacroSlots()-1 until one fails, keeping the slots read before it.
    bool ReadFireMacros();
    // Current stage, count, then each stage's value and colour until one fails.
    bool ReadStages();
    bool ReadReportRate();
    // Speed and brightness become 0 when their read fails, the mode likewise.
    bool ReadLed();
    // The device's macro list, index by index until the device has no more.
    bool ReadDeviceMacroList();
    // Tern only.
    bool ReadLedModeData();
    bool ReadStripColours();
    bool ReadVoiceControl();
    bool ReadLedPower();
    // Avocet only: combo slots 2 and 4 and the increased random time.
    bool ReadCombosAndRandomTime();

    // --- block writes (the page's write operations) ---
    bool WriteActiveProfile();                      // 1
    // 2: current stage and count; then stage pendingStage (1-based) unless it is -1.
    bool WriteStages(int pendingStage);
    bool WriteKeySlot(int profile, int keyIndex);   // the key dialog
    // 4..6: preset p gets a new count and interval; every fire key of the tables in use
    // that points at the preset's old count is rewritten to the new values first.
    bool WriteFirePreset(int preset, int newCount, int newInterval, bool continuous);
    bool WriteReportRate();                         // 7
    bool WriteLed();                                // 8
    bool WriteStripColour(int index);               // Tern 12
    bool WriteVoiceControl();                       // Tern 13
    bool WriteLedPower();                           // Tern 14
    bool WriteFireMacro(int slot);                  // fire-key editor
    bool WriteComboKeys();                          // Avocet 12
    bool WriteRandomTime();                         // Avocet 13

    // --- images ---
    // The device's image (the bytes a save writes); opens the device.
    ImageResult ReadImage(ConfigurationImage& image);
    // Operation 10: the device's image into a file. No file is written (and an existing
    // one is kept) unless the device gave its image.
    ImageResult SaveImage(const std::string& path);
    // A whole image to the device. Plover and Avocet refuse while not connected.
    ImageResult WriteImage(const ConfigurationImage& image, int marker);
    // Operation 11: a file's image to the device. Nothing reaches the device unless the
    // file holds exactly one image. Plover and Avocet refuse while not connected.
    ImageResult WriteImageFile(const std::string& path, int marker);
    // Operations 9, 15, 16: factory configuration n (1..3) with the default marker.
    ImageResult ResetToDefault(int n);

    // Device_SetResetCallBack_Tern: the Tern page's re-read after a restart.
    bool RegisterResetHandler(device::ResetHandler handler, void* context);

    // --- the device's macro list (tern_family_macros.cpp) ---
    // The device keeps a list of macros; key slots of kind 16 name one by its id (b1, b2,
    // high byte first). These keep state.macros and the key tables in step with the
    // device. A name longer than the device's field (8 UTF-16 units) is cut, and the list
    // holds the name as the device holds it. A stream longer than the device's data field
    // (224 bytes; Avocet 488), or an empty one, is refused before anything is sent.
    // False when a device call failed or the request was refused; the state then shows
    // what the device holds as far as the calls told.

    // Renames the macro with that id on the device, then every list entry with that id.
    // Nothing to do (true) for id -1.
    bool RenameDeviceMacro(int deviceId, std::u16string_view newName);
    // Removes the macro with that id from the device and the list, takes the ids the
    // device gives the remaining macros, and repairs the key slots of every profile the
    // device has: a slot that played the removed macro gets no function, a slot of
    // another macro follows that macro to its current id. Only slots whose bytes change
    // are written. Nothing to do (true) when no list entry has the id.
    bool RemoveDeviceMacro(int deviceId);
    // Replaces the stored macro with that id by a new name and stream: the device checks
    // that the new length fits (when not, the device and the state stay untouched), then
    // the old macro is removed and the new one appended, and key slots follow as on
    // removal; the slots of the replaced macro follow it to its new id. *newId gets the
    // id the macro has on the device afterwards (-1 when it is not on the device; the old
    // id when nothing was changed). Nothing to do (true, *newId = -1) when no list entry
    // has the id.
    bool UpdateDeviceMacro(int deviceId, std::u16string_view name, std::span<const std::uint8_t> data, int* newId);
    // Stores a macro that is not on the device yet (appended at the end of its list).
    // *newId gets its id, -1 when it could not be stored or its id not read back.
    bool AddDeviceMacro(std::u16string_view name, std::span<const std::uint8_t> data, int* newId);

private:
    bool SendKeySlot(int profile, const KeySlot& slot);
    // Takes the id the device reports at each index of the macro list; an index whose
    // read fails keeps its id. False when any read failed.
    bool RefreshMacroIds();
    // After the macro list changed from `before`: kind-16 slots of `goneId` get no
    // function, slots of other macros follow them to their current ids. movedTo[i] is
    // the index `before[i]` has now (-1: gone); `replaced` is the index in `before` of a
    // macro stored again under another id (-1: none). Writes the slots that changed.
    bool RepairMacroKeys(const std::vector<DeviceMacro>& before, const std::vector<int>& movedTo, int replaced,
                         int goneId);
    MouseDeviceState& s_;
    TernFamilyLibrary lib_;
    bool foundNoConfiguration_ = false;
};

// The id of the device macro with that name (compared without regard to case), -1 when
// the device list has none. Links the program's own macros to the device's.
int DeviceMacroIdForName(const MouseDeviceState& state, std::u16string_view name);
// Whether two macro names are the same name to the device's list (letters compared without
// regard to case).
bool SameMacroName(std::u16string_view a, std::u16string_view b);

} // namespace mouse
