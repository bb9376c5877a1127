// libFuzzer target for macro files and the step encodings.
//
// The first byte chooses the mouse or the keyboard (its record layout and step family); the rest is a macro
// file. Besides "never reads outside its bytes" (AddressSanitizer), it checks what callers
// rely on: records fit their fields, a parsed list is written and read back unchanged (but for empty streams), the
// first import is the first record, and a decoded stream encoded again (capacity: the data
// field) decodes to the same rows, and encodes to the same bytes once more.
#include "macro/macro_file.h"
#include "macro/step_encoding.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <span>

namespace {

using namespace halvoren;

[[noreturn]] void Fail(const char* what) {
    std::fprintf(stderr, "macro invariant broken: %s\n", what);
    std::abort();
}

#define CHECK(cond)               \
    do {                          \
        if (!(cond)) Fail(#cond); \
    } while (0)

constexpr Variant kLayouts[] = {Variant::Tern,  Variant::Plover,       Variant::Avocet,
                                Variant::Heron, Variant::Heron_Driver, Variant::Wren};

// The loop an encoder can write for a decoded one: counts beyond what the family's loop
// byte carries are written as the largest count (the encoder clamps instead of wrapping).
MacroLoop Writable(const MacroLayout& layout, MacroLoop loop) {
    if (loop.mode == LoopMode::Count) loop.count = std::clamp(loop.count, 1, layout.loopCountMax);
    return loop;
}

void CheckSteps(const MacroLayout& layout, std::span<const std::uint8_t> stream) {
    const StepNames names; // row texts without key names
    const DecodedSteps first = DecodeSteps(layout.family, stream, names);
    const auto encoded = EncodeSteps(layout.family, first.rows, first.loop, first.stopMode, layout.dataField);
    if (!encoded) return; // longer than the field once completed: nothing to compare
    CHECK(encoded->size() <= layout.dataField);
    const DecodedSteps second = DecodeSteps(layout.family, *encoded, names);
    CHECK(second.complete);
    CHECK(second.rows == first.rows);
    CHECK(second.loop == Writable(layout, first.loop));
    CHECK(second.stopMode == first.stopMode);
    const auto again = EncodeSteps(layout.family, second.rows, second.loop, second.stopMode, layout.dataField);
    CHECK(again && *again == *encoded);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    const MacroLayout& layout = MacroLayoutOf(kLayouts[data[0] % std::size(kLayouts)]);
    const std::span<const std::uint8_t> file(data + 1, size - 1);

    const MacroList list = ParseMacroRecords(layout, file);
    CHECK(list.size() <= file.size() / layout.RecordSize());
    for (const MacroRecord& r : list) {
        CHECK(!r.name.empty());
        CHECK(r.name.size() <= layout.nameField / 2);
        CHECK(r.data.size() <= layout.dataField);
        CHECK(r.deviceId == -1);
        CheckSteps(layout, r.data);
    }

    const SerializedMacros s = SerializeMacroRecords(layout, list);
    CHECK(s.ok);
    CHECK(s.bytes.size() == list.size() * layout.RecordSize());
    const MacroList again = ParseMacroRecords(
        layout, std::span(reinterpret_cast<const std::uint8_t*>(s.bytes.data()), s.bytes.size()));
    // A Tern-family stream that loaded empty (its walk ran past the field) is written as a
    // zero field, which reads back as the lone terminator; everything else is unchanged.
    MacroList expected = list;
    for (MacroRecord& r : expected)
        if (r.data.empty() && (layout.family == MacroFamily::Tern || layout.family == MacroFamily::Avocet))
            r.data = {0x00};
    CHECK(again == expected);

    const auto single = ParseSingleImport(layout, file);
    CHECK(single.has_value() == (file.size() >= layout.RecordSize()));
    if (single) {
        CHECK(!single->name.empty());
        if (!list.empty() && DecodeMacroName(file.first(layout.nameField)) == list.front().name)
            CHECK(single->data == list.front().data);
    }

    // Every record's whole data field through the decoders, untrimmed as well.
    for (std::size_t at = 0; file.size() - at >= layout.RecordSize(); at += layout.RecordSize())
        CheckSteps(layout, file.subspan(at + layout.nameField, layout.dataField));
    return 0;
}
