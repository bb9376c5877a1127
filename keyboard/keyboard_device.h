// The Wren keyboard through its library: the full read that fills the keyboard state, the
// write that sends it, and the configuration image transfers. Runs on the device worker
// (the full read also on the user-interface thread for a device arrival); it changes only
// the state, never a control.
#pragma once

#include <string>

#include "device/dll_function_manager.h"
#include "keyboard/keyboard_state.h"
#include "mouse/configuration_image.h"

namespace keyboard {

using mouse::ConfigurationImage;
using mouse::ImageResult;

// The keyboard's default image "DefaultData_1.bin", beside the program.
std::string DefaultImagePath();

class KeyboardDevice {
public:
    explicit KeyboardDevice(KeyboardState& state,
                            device::DLLFunctionManager& library = *device::DLLFunctionManager::GetInstance());

    // The keyboard's open call: true when it answers.
    bool Open();
    // Both profiles' blocks, both lighting records and the active profile. False when one
    // of the reads failed; what the others read is kept.
    bool ReadAll();
    // Both profile blocks, the active profile, the device macro list and both lighting
    // records. A profile without key tables is not written: its keys would all go blank. A
    // macro whose name or steps do not fit the keyboard's fields is not written. False when
    // any of it did not reach the keyboard.
    bool WriteAll();
    // The active profile alone (the keyboard must be open).
    bool WriteActiveProfile();

    // Sends an image and makes the keyboard take it up (the keyboard must be open).
    ImageResult WriteImage(const ConfigurationImage& image);
    // Reads the keyboard's image (the bytes a save writes).
    ImageResult ReadImage(ConfigurationImage& image);
    // Reads the keyboard's image and saves it to path through a temporary file, so a failed
    // read or write leaves an existing file as it was (the keyboard must be open).
    ImageResult SaveImage(const std::string& path);

private:
    bool ReadProfile(int profile);
    bool ReadLighting(int profile);
    bool WriteMacros();

    KeyboardState& s_;
    device::DLLFunctionManager& lib_;
};

} // namespace keyboard
