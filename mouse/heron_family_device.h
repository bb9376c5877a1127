// Reading and writing a Heron-family mouse (Heron, Heron_Driver). Unlike the Tern family,
// the library keeps a copy of the whole device data: a full read fills the copy from the
// device and the state from the copy, the setters change the copy at once (on the
// user-interface thread, without touching the device), and Commit writes the copy to the
// device. Image transfers and the raw stage value reach the device directly.
//
// The library is one per process and not safe to share between threads: every operation
// here holds the variant's library lock (HeronLibraryMutex), so the stage check's thread,
// the setters on the user-interface thread and the device jobs take turns. Whoever stops
// the stage check must not hold that lock while waiting for it.
//
// Heron_Driver's open call takes the four bytes of its CPI/LED block (byte 1: LED off),
// which the program keeps: in the state, in every image it saves (bytes 160..163) and in
// a small file in the macro folder, so the block survives the program's restart.
#pragma once

#include <array>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "device/entry_point_table.h"
#include "mouse/configuration_image.h"
#include "mouse/heron_family_library.h"
#include "mouse/mouse_device_state.h"

namespace mouse {

// Where Heron_Driver's CPI/LED block sits in its images.
inline constexpr std::size_t kDriverBlockOffset = 160;
inline constexpr std::size_t kDriverBlockSize = 4;
// Heron_Driver's library has no press-type calls: its five per-profile press types travel
// in byte 2 of the block, one bit each in the order of HeronFields::driverPressTypes.
inline constexpr std::size_t kDriverPressTypeByte = 2;
// The raw device address of the current stage: the 1-based stage, then its complement.
inline constexpr int kStageValueAddress = 48;
// Heron: the bytes of a fire-macro slot's 32-byte record the program knows.
inline constexpr std::size_t kFireRecordStopFlag = 16;
inline constexpr std::size_t kFireRecordYAxis = 17;
inline constexpr std::size_t kFireRecordColour = 18; // red, green, blue
// Full reads tried after an image write while the device restarts, and the pause between.
inline constexpr int kReadAttemptsAfterImage = 20;
inline constexpr unsigned kReadRetryMs = 500;

// The file that keeps Heron_Driver's block between runs, in the given folder.
std::string DriverBlockFilePath(const std::string& folder);
// Reads the block from the file; false (block unchanged) when it holds no block.
bool LoadDriverBlock(const std::string& path, std::array<Byte, 4>& block);
bool SaveDriverBlock(const std::string& path, const std::array<Byte, 4>& block);

// How a change to the macro memory went: done, no room for it (or a stream the slot cannot
// take), or refused by the library.
// TooLong: the stream is longer than a macro of the mouse can be (it may stay in the file).
enum class MacroSlotResult { Ok, NoRoom, TooLong, Refused };

class HeronFamilyDevice {
public:
    // blockFolder: where Heron_Driver's block file lives (the macro folder); empty keeps
    // no file.
    HeronFamilyDevice(MouseDeviceState& state, device::DLLFunctionManager& manager, std::string blockFolder);
    HeronFamilyDevice(MouseDeviceState& state, std::string blockFolder);

    // --- reading (worker thread) ---
    bool Open();
    // Opens, reads the device into the library's copy and every block of the state from
    // it. Fails (connected becomes false) when the device does not open, when its read
    // call fails (the copy every getter answers from is missing), or when it holds no
    // configuration: then factory image 1 is written with the default marker and the
    // device restarts. On success connected becomes true and, on Heron, the change
    // handler is registered.
    bool ReadAll(device::ChangeHandler changeHandler = nullptr, void* context = nullptr);
    bool LastReadFoundNoConfiguration() const { return foundNoConfiguration_; }
    // Keys 1..keyCount of a profile, stopping at the first that fails.
    bool ReadKeyTable(int profile);
    // Heron: the ten slots afresh, stopping at the first that fails (the slots before it
    // stay; a slot that did not answer is never kept as a zeroed pattern).
    bool ReadFireMacros();
    bool ReadFirePreset();
    // Step and current stage, then each stage's value and colour until one fails.
    bool ReadStages();
    bool ReadLed();        // Heron: on/off, brightness, mode, speed, special keys
    bool ReadPressTypes(); // Heron; Heron_Driver from its block
    bool ReadActiveProfile();
    // The raw stage value at address 48 (the device itself, not the copy): the 1-based
    // stage, as the default-stage write puts it there; nothing when the read fails or the
    // pair does not check out.
    std::optional<int> ReadRawStage();

    // --- setters: the library's copy only (user-interface thread) ---
    bool SetActiveProfile();
    bool SetKeySlot(int profile, int keyIndex);
    // Step, current stage, then all seven stages (value, then colour as blue, green, red,
    // stage), stopping at the first call that fails.
    bool SetStages();
    bool SetFirePreset();
    // Heron: one fire-macro slot as the state holds it (stop flag, Y-axis offset, colour,
    // steps): its 32-byte record (kept in step with those fields), then the offset, the
    // colour and the steps, stopping at the first call that fails. False for a slot that
    // was not read.
    bool SetFireMacro(int slot);
    // Heron: on/off, brightness, mode, speed and special keys. Heron_Driver: the on/off
    // value goes into its block, which the commit sends.
    bool SetLed();
    // Heron: its three press types. Heron_Driver: the five go into its block, which the
    // commit sends.
    bool SetPressTypes();

    // --- the macro memory: the library's copy only (full read, user-interface thread) ---
    // The macros the keys of both profiles play, from their slots, into state.macros (id =
    // slot address, data = the stream). False when a key points at a slot that holds none.
    bool ReadMacroSlots();
    // The macro goes into the next free slot after the macros in use and joins
    // state.macros; *address is its slot. The keys are the caller's.
    MacroSlotResult PlaceMacro(const std::u16string& name, std::span<const Byte> data, int* address);
    // The slot gets the new name with the stream it holds.
    bool RenameMacro(int address, const std::u16string& name);
    // The macro leaves the memory: the others are packed again from the first slot, moved
    // ones written at their new addresses, keys follow them and the deleted one's keys get
    // no function (each changed key written with the key setter).
    MacroSlotResult RemoveMacro(int address);
    // The slot gets a new stream; when its length changes the later slots move (keys
    // follow), and when they would no longer fit nothing changes (NoRoom). Its keys take
    // the kind the new stop mode asks for.
    MacroSlotResult UpdateMacro(int address, std::span<const Byte> data);

    // --- device writes (worker thread) ---
    // Opens and writes the copy to the device. Heron_Driver first sends its block and
    // afterwards keeps it in the block file.
    bool Commit();
    // The stage `stage` (1-based) becomes current: in the copy (stage group) and on the
    // device through the raw stage value; then the stages are read back.
    bool WriteDefaultStage(int stage);

    // --- images (worker thread) ---
    // The device's image (Heron_Driver with its block at 160..163).
    ImageResult ReadImage(ConfigurationImage& image);
    // The device's image into a file. No file is written, and an existing one is kept,
    // unless the device gave its image.
    ImageResult SaveImage(const std::string& path);
    // A whole image to the device, then the full read as after a file's image.
    ImageResult WriteImage(const ConfigurationImage& image, int marker, device::ChangeHandler changeHandler = nullptr,
                           void* context = nullptr);
    // A file's image to the device, then the full read, tried up to 20 times while the
    // device restarts. Nothing reaches the device unless the file holds exactly one image.
    ImageResult WriteImageFile(const std::string& path, int marker, device::ChangeHandler changeHandler = nullptr,
                               void* context = nullptr);
    ImageResult ResetToDefault(int n, device::ChangeHandler changeHandler = nullptr, void* context = nullptr);
    // Tells how long to wait between the reads after an image write (tests shorten it).
    void SetReadRetryMs(unsigned ms) { readRetryMs_ = ms; }

private:
    bool IsDriver() const { return s_.variant() == Variant::Heron_Driver; }
    // Every public operation holds the library's lock (HeronLibraryMutex) while it calls it.
    std::unique_lock<std::recursive_mutex> Hold() const {
        return std::unique_lock<std::recursive_mutex>(HeronLibraryMutex(s_.variant()));
    }
    void KeepBlock();
    std::optional<std::size_t> SlotLength(std::span<const Byte> data) const;
    MacroSlotResult WhyNoSlot(std::span<const Byte> data) const;
    int MacroAreaEnd() const;
    DeviceMacro* MacroAt(int address);
    bool WriteMacroSlot(int address, const std::u16string& name, std::span<const Byte> data);
    // Lays `macros` out again from the first slot and makes the copy, the key tables and
    // state.macros follow.
    MacroSlotResult Repack(std::vector<DeviceMacro> macros, int deletedAddress, int changedAddress);
    MouseDeviceState& s_;
    HeronFamilyLibrary lib_;
    std::string blockFolder_;
    unsigned readRetryMs_ = kReadRetryMs;
    bool foundNoConfiguration_ = false;
};

} // namespace mouse
