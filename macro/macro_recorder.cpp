#include "macro/macro_recorder.h"

#include <algorithm>

#include "keys/virtual_keys.h"

namespace halvoren {

namespace {

// Window messages of keyboard events.
constexpr unsigned kKeyDown = 0x0100, kKeyUp = 0x0101, kSysKeyDown = 0x0104, kSysKeyUp = 0x0105;

// The longest delay a row of the family's stream can hold: Tern two bytes of milliseconds,
// Heron one byte of eighths, keyboard two bytes of its 8 ms steps. Longer pauses are kept
// at that instead of wrapping round to a short one.
int DelayLimit(MacroFamily family) {
    switch (family) {
    case MacroFamily::Tern:
    case MacroFamily::Avocet:
    case MacroFamily::Keyboard: return 0xFFFF;
    case MacroFamily::Heron:
    case MacroFamily::HeronDriver: return 255 * 8;
    }
    return 0xFFFF;
}

// Modifier keys are recorded as a modifier mask; every other key (the generic Shift and
// Control keys included) by its key code.
struct Modifier {
    int virtualKey;
    int mask;
};
constexpr Modifier kModifiers[] = {
    {0x12, 0x04}, {0xA4, 0x04}, {0xA5, 0x04}, // Alt, left and right Alt
    {0x5B, 0x08},                             // left Windows key
    {0x5C, 0x80},                             // right Windows key
    {0xA0, 0x02}, {0xA1, 0x02},               // left and right Shift
    {0xA2, 0x01}, {0xA3, 0x01},               // left and right Control
};

// The button transitions in the order they are looked at, and their press or release code.
struct ButtonFlag {
    unsigned flag;
    std::uint8_t code;
};
constexpr ButtonFlag kButtonFlags[] = {
    {platform::rawbutton::kLeftDown, stepcode::kLeftPress},     {platform::rawbutton::kLeftUp, stepcode::kLeftRelease},
    {platform::rawbutton::kRightDown, stepcode::kRightPress},   {platform::rawbutton::kRightUp, stepcode::kRightRelease},
    {platform::rawbutton::kMiddleDown, stepcode::kMiddlePress}, {platform::rawbutton::kMiddleUp, stepcode::kMiddleRelease},
    {platform::rawbutton::kFourthDown, stepcode::kFourthPress}, {platform::rawbutton::kFourthUp, stepcode::kFourthRelease},
    {platform::rawbutton::kFifthDown, stepcode::kFifthPress},   {platform::rawbutton::kFifthUp, stepcode::kFifthRelease},
};

// Removes up to n rows matching pred, the last ones first. Returns how many went.
template <class Pred>
std::size_t RemoveLast(std::vector<MacroStep>& rows, int n, Pred pred) {
    std::size_t removed = 0;
    for (std::size_t i = rows.size(); i > 0 && static_cast<int>(removed) < n; --i) {
        if (!pred(rows[i - 1])) continue;
        rows.erase(rows.begin() + static_cast<std::ptrdiff_t>(i - 1));
        ++removed;
    }
    return removed;
}

} // namespace

MacroRecorder::MacroRecorder(Context context) : context_(std::move(context)) {}

void MacroRecorder::Start() {
    rows_.clear();
    full_ = false;
    keyCounts_.clear();
    buttonCounts_.clear();
    // A key event of an earlier recording must not hide the first press of this one as a
    // repeat (the key held when that recording stopped and pressed again now).
    lastKeyMessage_ = 0;
    lastVirtualKey_ = 0;
    pointerOverRecordButton_ = true;
    state_ = kWaiting;
}

std::size_t MacroRecorder::Stop() {
    if (!Recording()) return 0;
    state_ = kIdle;
    const std::size_t removed = RemoveUnmatchedKeyPresses() + RemoveUnmatchedButtonRows();
    keyCounts_.clear();
    buttonCounts_.clear();
    return removed;
}

bool MacroRecorder::RoomForStep() {
    if (CheckCapacity(context_.family, rows_, context_.loop, context_.capacity, 3)) return true;
    full_ = true;
    return false;
}

void MacroRecorder::AddRow(std::uint8_t code, int value) {
    rows_.push_back({code, value, StepRowText(context_.family, code, value, context_.names)});
}

// The first captured event has nothing before it to wait for. A measured pause is stored
// in the family's delay unit; a fixed delay as it was typed.
void MacroRecorder::AddDelayRow(std::int64_t previousTime, std::int64_t now) {
    if (state_ != kCapturing || delayMode_ == DelayMode::None) return;
    const std::int64_t wanted =
        delayMode_ == DelayMode::Measured ? (now - previousTime) / DelayUnitMs(context_.family) : fixedDelay_;
    const int ms = static_cast<int>(std::clamp<std::int64_t>(wanted, 0, DelayLimit(context_.family)));
    AddRow(stepcode::kDelay, ms);
}

// The estimate leaves modifier rows out and lets an event add more than the three bytes it
// checks for (a delay and a key), so an event passed by it may still not fit the stream;
// such an event is refused like one the estimate refuses, rather than giving a macro that
// cannot be saved.
bool MacroRecorder::AddEventRows(std::int64_t previousTime, std::int64_t now, std::uint8_t code, int value) {
    const std::size_t before = rows_.size();
    AddDelayRow(previousTime, now);
    AddRow(code, value);
    if (EncodeSteps(context_.family, rows_, context_.loop, HeronStopMode::Continue, context_.capacity)) return true;
    rows_.resize(before);
    full_ = true;
    return false;
}

bool MacroRecorder::OnKey(int virtualKey, unsigned message, std::int64_t timeMs) {
    if (!Recording()) return false;
    // A held key repeats its last message: only the first one counts.
    if (message == lastKeyMessage_ && virtualKey == lastVirtualKey_) return false;
    const std::int64_t previousTime = lastEventTime_;
    lastEventTime_ = timeMs;
    const bool press = message == kKeyDown || message == kSysKeyDown;
    if (!press && message != kKeyUp && message != kSysKeyUp) return false;
    if (!RoomForStep()) return false;

    // The keyboard has no modifier steps: it records Shift, Control, Alt and Windows as the
    // keys they are.
    const auto modifier = context_.family == MacroFamily::Keyboard
                              ? std::end(kModifiers)
                              : std::find_if(std::begin(kModifiers), std::end(kModifiers),
                                             [virtualKey](const Modifier& m) { return m.virtualKey == virtualKey; });
    const bool isModifier = modifier != std::end(kModifiers);
    const int value = isModifier ? modifier->mask : VirtualKeyToKeyCode(static_cast<unsigned>(virtualKey));
    const std::uint8_t pressCode = isModifier ? stepcode::kModifierPress : stepcode::kKeyPress;
    const std::uint8_t code = press ? pressCode : static_cast<std::uint8_t>(pressCode & ~stepcode::kPressBit);
    if (!AddEventRows(previousTime, timeMs, code, value)) return false;
    Counts& counts = keyCounts_[{pressCode, value}];
    ++(press ? counts.presses : counts.releases);

    lastVirtualKey_ = virtualKey;
    lastKeyMessage_ = message;
    state_ = kCapturing;
    return true;
}

bool MacroRecorder::OnButtons(unsigned flags, std::int64_t timeMs) {
    if (!Recording() || pointerOverRecordButton_) return false;
    const auto first = std::find_if(std::begin(kButtonFlags), std::end(kButtonFlags),
                                    [flags](const ButtonFlag& b) { return (flags & b.flag) != 0; });
    if (first == std::end(kButtonFlags)) return false; // wheel or movement only
    if (!RoomForStep()) return false;
    // One transition per event: the first in the order above. Whether it is a press is
    // its own code's business, so a release reported together with another button's press
    // is still counted as the release it is.
    const std::uint8_t code = first->code;
    if (!AddEventRows(lastEventTime_, timeMs, code, code)) return false;
    lastEventTime_ = timeMs;
    Counts& counts = buttonCounts_[static_cast<std::uint8_t>(code | stepcode::kPressBit)];
    ++((code & stepcode::kPressBit) ? counts.presses : counts.releases);
    state_ = kCapturing;
    return true;
}

// A key held when the recording stopped would stay down when the macro is replayed: its
// last presses without a release go. More releases than presses (the key was down before
// the recording started) remove nothing.
std::size_t MacroRecorder::RemoveUnmatchedKeyPresses() {
    std::size_t removed = 0;
    for (const auto& entry : keyCounts_) {
        const CountKey key = entry.first;
        removed += RemoveLast(rows_, entry.second.presses - entry.second.releases,
                              [key](const MacroStep& row) { return row.code == key.first && row.value == key.second; });
    }
    return removed;
}

// A button held when the recording stopped: as many of its last rows go, press or release.
std::size_t MacroRecorder::RemoveUnmatchedButtonRows() {
    std::size_t removed = 0;
    for (const auto& entry : buttonCounts_) {
        const std::uint8_t pressCode = entry.first;
        removed += RemoveLast(rows_, entry.second.presses - entry.second.releases, [pressCode](const MacroStep& row) {
            return (row.code | stepcode::kPressBit) == pressCode;
        });
    }
    return removed;
}

bool FeedRawInput(MacroRecorder& recorder, const platform::RawInputEvent& event, std::int64_t nowMs) {
    if (event.kind == platform::RawInputEvent::Kind::Keyboard)
        return recorder.OnKey(event.virtualKey, event.keyMessage, nowMs);
    if ((event.buttonFlags & platform::rawbutton::kAnyTransition) == 0) return false;
    return recorder.OnButtons(event.buttonFlags, nowMs);
}

} // namespace halvoren
