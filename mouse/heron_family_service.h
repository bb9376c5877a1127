// A Heron-family mouse (Heron, Heron Driver) as the program works with it: a change goes at
// once into the library's copy of the device data (a device job) and reaches the mouse only
// with the commit the write button asks for. What the copy refuses is read back from it.
//
// The Heron also runs the stage check (when the skin's "is_check_cpi_Heron" is on): a
// thread that asks the mouse which stage it is on and tells the page ("Stage").
#pragma once

#include <atomic>
#include <deque>
#include <functional>
#include <mutex>
#include <optional>
#include <string>

#include "mouse/heron_family_device.h"
#include "mouse/heron_stage_check.h"
#include "mouse/mouse_service.h"

namespace mouse {

class HeronFamilyService : public MouseService {
public:
    explicit HeronFamilyService(const MousePageDescription& description);
    ~HeronFamilyService() override;

    bool ConnectAndRead() override;
    void Write(const halvoren::DeviceOperation& operation, int argument) override;
    bool Probe() override;
    // Not while changes wait for the write: the commit would send them too.
    bool SwitchProfile(int profile) override;
    ImageResult ReadImage(ConfigurationImage& image) override;
    // Waits for the mouse to answer again after it (the family restarts within the call).
    ImageResult WriteImage(const ConfigurationImage& image, int marker) override;

    // Changes made on the page that the mouse does not have yet.
    bool ChangesPending() const { return pending_; }
    // The page made a change that waits in the copy, or dropped what waited.
    void SetChangesPending(bool pending) { pending_ = pending; }
    // The mouse is not on the default stage: the page offers to put it back.
    bool DefaultStageOffered() const { return defaultStageOffered_; }
    void SetDefaultStageOffered(bool offered) { defaultStageOffered_ = offered; }
    bool StageCheckRunning() const { return check_.Running(); }

    // A change to the device macro the mouse knows by deviceName, for the next macro-sync
    // job (which finds the macro by name when it runs).
    using MacroFollow = std::function<MacroSlotResult(HeronFamilyDevice&, int address)>;
    void QueueMacroFollow(std::u16string deviceName, MacroFollow change);

private:
    bool IsDriver() const { return GetVariant() == Variant::Heron_Driver; }
    HeronFamilyDevice Device();
    bool CheckWanted() const;
    void RunCheck(); // the check thread
    // After a setter the library refused: the state shows what the copy holds.
    void ReadCopy(HeronFamilyDevice& device);
    // A change the user made on the page into the library's copy; false when the library
    // refused it, or the operation is no change of the copy.
    bool SetInCopy(HeronFamilyDevice& device, MouseOp operation);
    // The fire-macro slots the editor saved, into the copy.
    bool SetFireSavesInCopy(HeronFamilyDevice& device);
    // The queued key changes into the copy; false when the library refused one.
    bool SetKeyEditsInCopy(HeronFamilyDevice& device);
    // The key's bytes for a chosen macro: its slot when the mouse keeps it, else a new slot
    // in the macro memory; nothing (and the user is told) when it does not fit.
    std::optional<halvoren::KeyAssignment> PlaceChosenMacro(HeronFamilyDevice& device, const KeyEditJob::Macro& macro);
    // The asked changes to the macro memory, in order; false when the library refused one
    // (memoryRefused then: the key tables and the macros are read from the copy).
    bool FollowMacrosInCopy(HeronFamilyDevice& device, bool& memoryRefused);

    struct QueuedFollow {
        std::u16string deviceName;
        MacroFollow change;
    };
    std::mutex followsMutex_;
    std::deque<QueuedFollow> follows_; // under followsMutex_
    HeronStageCheck check_;
    std::atomic<bool> pending_{false};
    std::atomic<bool> defaultStageOffered_{false};
};

} // namespace mouse
