// One recorded key event in a recording of 100 rows: the raw input event handed to the
// recorder, the capacity checks, the delay and key rows with their texts. This runs inside
// the main window's message handling for every key and click while a macro is recorded.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "macro/macro_recorder.h"
#include "platform/raw_input.h"

namespace {

constexpr unsigned kKeyDown = 0x0100, kKeyUp = 0x0101;
constexpr int kVkB = 0x42;

halvoren::MacroRecorder::Context AvocetContext() {
    // The longest stream of the mice, so the recording still has room after 100 rows.
    return {halvoren::MacroFamily::Avocet, 488, {halvoren::LoopMode::Count, 1},
            {[](int code) { return "Key " + std::to_string(code); }, [](int code) { return "Button " + std::to_string(code); }}};
}

} // namespace

int main() {
    using Kind = platform::RawInputEvent::Kind;
    halvoren::MacroRecorder prepared(AvocetContext());
    prepared.Start();
    long long now = 0;
    bool down = true;
    // A first key row, delay and key rows after it, and one key row without its delay.
    while (prepared.Rows().size() < 100) {
        prepared.SetDelayMode(prepared.Rows().size() == 99 ? halvoren::MacroRecorder::DelayMode::None
                                                           : halvoren::MacroRecorder::DelayMode::Measured);
        prepared.OnKey(kVkB, down ? kKeyDown : kKeyUp, now += 35);
        down = !down;
    }
    prepared.SetDelayMode(halvoren::MacroRecorder::DelayMode::Measured);
    if (prepared.Rows().size() != 100) {
        std::fprintf(stderr, "the recording has %zu rows, not 100\n", prepared.Rows().size());
        return 1;
    }
    const platform::RawInputEvent event{Kind::Keyboard, kVkB, down ? kKeyDown : kKeyUp};

    constexpr int kRuns = 20000;
    std::vector<double> times;
    times.reserve(kRuns);
    for (int run = 0; run < kRuns; ++run) {
        halvoren::MacroRecorder recorder = prepared;
        const std::optional<platform::RawInputEvent> read = platform::ReadRawInput(platform::InjectedRawInput(event));
        const auto t0 = std::chrono::steady_clock::now();
        const bool added = read && halvoren::FeedRawInput(recorder, *read, now + 35);
        const auto t1 = std::chrono::steady_clock::now();
        if (!added || recorder.Rows().size() != 102) {
            std::fprintf(stderr, "the event did not add a delay and a key row\n");
            return 1;
        }
        times.push_back(std::chrono::duration<double, std::micro>(t1 - t0).count());
    }
    std::sort(times.begin(), times.end());
    std::printf("one recorded key event (delay and key row) in a 100-row recording: median %.2f us (min %.2f, 99th %.2f)\n",
                times[times.size() / 2], times.front(), times[times.size() * 99 / 100]);
    return 0;
}
