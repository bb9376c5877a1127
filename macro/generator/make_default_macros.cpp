// Writes the default macro files that ship beside the program: for each mouse its macro
// file (read when the user has none yet) and its subfolder of single files (copied into the
// user's macro folder on first use). Built for and run on the build machine, with the
// program's own step encoder and file writer, so the defaults are what the program writes.
//
//   make_default_macros <output folder>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "keys/virtual_keys.h"
#include "macro/macro_file.h"
#include "macro/macro_record.h"
#include "macro/step_encoding.h"

namespace halvoren {
// The defaults use the US layout whatever language the build machine has; the generator
// carries no language tables.
bool IsAzertyLayout() { return false; }
} // namespace halvoren

namespace {

using namespace halvoren;

// A multiple of 8, so the Heron family's one-byte delays hold it exactly.
constexpr int kDelayMs = 24;
constexpr int kControl = 0x01;

struct Example {
    const char* name; // at most 7 characters: every mouse's name field holds it
    std::vector<MacroStep> rows;
};

MacroStep Step(std::uint8_t code, int value) { return {code, value, {}}; }
MacroStep Delay() { return Step(stepcode::kDelay, kDelayMs); }

// Control held around a tap of the key of a virtual key.
Example CtrlChord(const char* name, unsigned virtualKey) {
    const int key = VirtualKeyToKeyCode(virtualKey, false);
    return {name,
            {Step(stepcode::kModifierPress, kControl), Delay(), Step(stepcode::kKeyPress, key), Delay(),
             Step(stepcode::kKeyRelease, key), Delay(), Step(stepcode::kModifierRelease, kControl)}};
}

Example KeyTap(const char* name, unsigned virtualKey) {
    const int key = VirtualKeyToKeyCode(virtualKey, false);
    return {name, {Step(stepcode::kKeyPress, key), Delay(), Step(stepcode::kKeyRelease, key)}};
}

Example Burst() {
    Example e{"Burst", {}};
    for (int i = 0; i < 3; ++i) {
        e.rows.push_back(Step(stepcode::kLeftPress, stepcode::kLeftPress));
        e.rows.push_back(Delay());
        e.rows.push_back(Step(stepcode::kLeftRelease, stepcode::kLeftRelease));
        if (i < 2) e.rows.push_back(Delay());
    }
    return e;
}

// The file as the program reads it: the same names, and steps that decode to the rows.
bool ReadsBack(const std::filesystem::path& path, const MacroLayout& layout, const std::vector<Example>& examples) {
    std::ifstream in(path, std::ios::binary);
    const std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    const MacroList list = ParseMacroRecords(layout, bytes);
    bool ok = list.size() == examples.size();
    for (std::size_t i = 0; ok && i < list.size(); ++i) {
        const DecodedSteps d = DecodeSteps(layout.family, list[i].data, {});
        ok = d.complete && d.loop == MacroLoop{LoopMode::Count, 1} && d.rows.size() == examples[i].rows.size();
        for (std::size_t k = 0; ok && k < d.rows.size(); ++k)
            ok = d.rows[k].code == examples[i].rows[k].code && d.rows[k].value == examples[i].rows[k].value;
        for (std::size_t c = 0; ok && examples[i].name[c]; ++c)
            ok = c < list[i].name.size() && list[i].name[c] == static_cast<char16_t>(examples[i].name[c]);
    }
    if (!ok) std::fprintf(stderr, "%s does not read back as written\n", path.string().c_str());
    return ok;
}

bool Write(const std::filesystem::path& path, const MacroLayout& layout, const std::vector<Example>& examples) {
    MacroList list;
    for (const Example& e : examples) {
        const auto stream = EncodeSteps(layout.family, e.rows, MacroLoop{LoopMode::Count, 1}, HeronStopMode::Continue,
                                        layout.dataField);
        if (!stream) {
            std::fprintf(stderr, "%s does not fit %s\n", e.name, layout.fileName);
            return false;
        }
        MacroRecord r;
        for (const char* c = e.name; *c; ++c) r.name.push_back(static_cast<char16_t>(*c));
        r.data = *stream;
        list.push_back(std::move(r));
    }
    const SerializedMacros s = SerializeMacroRecords(layout, list);
    if (!s.ok) return false;
    std::filesystem::create_directories(path.parent_path());
    {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(s.bytes.data(), static_cast<std::streamsize>(s.bytes.size()));
        if (!out) return false;
    }
    return ReadsBack(path, layout, examples);
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_default_macros <output folder>\n");
        return 2;
    }
    const std::filesystem::path out = argv[1];
    const Example copy = CtrlChord("Copy", 'C'), paste = CtrlChord("Paste", 'V'), undo = CtrlChord("Undo", 'Z');
    const Example reload = KeyTap("Reload", 'R');
    bool ok = true;
    for (const VariantInfo& info : kVariants) {
        if (!IsMouse(info.variant)) continue; // defaults are made for the mice
        const MacroLayout& layout = MacroLayoutOf(info.variant);
        ok = Write(out / layout.fileName, layout, {copy, paste, Burst()}) && ok;
        ok = Write(out / layout.subfolder / "Office.hex", layout, {copy, paste, undo}) && ok;
        ok = Write(out / layout.subfolder / "Games.hex", layout, {Burst(), reload}) && ok;
    }
    return ok ? 0 : 1;
}
