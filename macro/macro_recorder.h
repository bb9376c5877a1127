// Recording a macro from live input: key and mouse-button events become the rows of a step
// list, with the delays between them. Portable: the macro page hands in what the system
// reports (platform/raw_input.h) and takes the rows when the recording ends.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <utility>
#include <vector>

#include "macro/macro_step.h"
#include "macro/step_encoding.h"
#include "platform/raw_input.h"

namespace halvoren {

// What a recording is made for: the mouse's step encoding and stream capacity, the loop
// setting the macro will be saved with (it takes part in the capacity estimate) and the
// names that go into the row texts.
struct MacroRecorderContext {
    MacroFamily family = MacroFamily::Tern;
    std::size_t capacity = 224;
    MacroLoop loop{LoopMode::Count, 1};
    StepNames names;
};

class MacroRecorder {
public:
    using Context = MacroRecorderContext;

    // What goes between two captured events.
    enum class DelayMode { Measured = 0, Fixed = 1, None = 2 };

    // Recording state: not recording, recording with nothing captured yet, recording after
    // at least one captured event.
    static constexpr int kIdle = 0, kWaiting = 1, kCapturing = 2;

    explicit MacroRecorder(Context context = {});

    void SetContext(Context context) { context_ = std::move(context); }
    const Context& GetContext() const { return context_; }

    void SetDelayMode(DelayMode mode) { delayMode_ = mode; }
    DelayMode GetDelayMode() const { return delayMode_; }
    void SetFixedDelay(int milliseconds) { fixedDelay_ = milliseconds; }
    int FixedDelay() const { return fixedDelay_; }
    // While the pointer is over the record button its clicks are not captured: the click
    // that stops a recording must not end up in it.
    void SetPointerOverRecordButton(bool over) { pointerOverRecordButton_ = over; }
    bool PointerOverRecordButton() const { return pointerOverRecordButton_; }

    // Begins a recording with an empty step list. The pointer is taken to be over the
    // record button, whose click started it.
    void Start();
    // Ends the recording and removes what was still held when it stopped: a key's last
    // presses without a release, a button's last rows. Returns how many rows were removed.
    std::size_t Stop();

    bool Recording() const { return state_ != kIdle; }
    // The stream was full: an event of this recording was left out for want of room.
    bool Full() const { return full_; }
    int State() const { return state_; }

    // A keyboard event: virtual key and window message (key down 256, key up 257, system
    // key down 260, system key up 261), at timeMs (MillisecondsNow). Returns whether rows
    // were added.
    bool OnKey(int virtualKey, unsigned message, std::int64_t timeMs);
    // A mouse event with button transition flags (platform::rawbutton). Returns whether
    // rows were added.
    bool OnButtons(unsigned flags, std::int64_t timeMs);

    const std::vector<MacroStep>& Rows() const { return rows_; }
    std::vector<MacroStep> TakeRows() { return std::exchange(rows_, {}); }

private:
    // Presses and releases of one recording. Keys and modifiers are counted apart, by press
    // code and value, since a key code and a modifier mask can be the same number (A and
    // Alt are both 4); buttons by their press code.
    using CountKey = std::pair<std::uint8_t, int>;
    struct Counts {
        int presses = 0, releases = 0;
    };

    bool RoomForStep();
    void AddDelayRow(std::int64_t previousTime, std::int64_t now);
    void AddRow(std::uint8_t code, int value);
    bool AddEventRows(std::int64_t previousTime, std::int64_t now, std::uint8_t code, int value);
    std::size_t RemoveUnmatchedKeyPresses();
    std::size_t RemoveUnmatchedButtonRows();

    Context context_;
    int state_ = kIdle;
    DelayMode delayMode_ = DelayMode::Measured;
    int fixedDelay_ = 0;
    std::int64_t lastEventTime_ = 0;
    bool pointerOverRecordButton_ = false;
    bool full_ = false;
    unsigned lastKeyMessage_ = 0;
    int lastVirtualKey_ = 0;
    std::vector<MacroStep> rows_;
    std::map<CountKey, Counts> keyCounts_;
    std::map<std::uint8_t, Counts> buttonCounts_;
};

// Hands a raw input event to the recorder, as the macro page does with every WM_INPUT
// message while its window exists: keyboard events to OnKey, mouse events that carry a
// button transition to OnButtons; wheel and movement are not recorded. Returns whether
// rows were added.
bool FeedRawInput(MacroRecorder& recorder, const platform::RawInputEvent& event, std::int64_t nowMs);

} // namespace halvoren
