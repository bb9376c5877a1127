/*
 * Converts macro records to and from a line-based text form. MacroFileToText decodes each record
 * with DecodeSteps and prints loop, release and step lines. It falls back to hexadecimal "data"
 * lines whenever re-encoding the decoded steps would not give back the stored bytes.
 * ParseMacroText walks the text line by line: a "layout" line must come first and fixes the
 * MacroLayout, "macro" opens a MacroDraft, setting and step lines fill it, and "end" hands it to
 * Finish. Finish encodes the draft with EncodeSteps and decodes the result again, so it refuses
 * anything the device would change. MacroTextFromFileBytes turns raw file bytes into the UTF-8
 * text ParseMacroText reads.
 */
#include "macro/macro_text.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <charconv>
#include <cstdio>

#include "macro/macro_file.h"

namespace halvoren {
namespace {

// One table serves both directions: writing maps a release code to its word, reading maps the word
// back to the code. This keeps the two directions in step.
struct ButtonWord {
    std::uint8_t release; // the press is this with the press bit
    std::string_view word;
};
constexpr std::array<ButtonWord, 5> kButtons{{{stepcode::kLeftRelease, "left"},
                                              {stepcode::kRightRelease, "right"},
                                              {stepcode::kMiddleRelease, "middle"},
                                              {stepcode::kFourthRelease, "button4"},
                                              {stepcode::kFifthRelease, "button5"}}};

bool HeronFamily(MacroFamily f) { return f == MacroFamily::Heron || f == MacroFamily::HeronDriver; }
// Families whose movement is two single-axis rows (move-x, move-y) instead of one packed move row.
bool SplitMovement(MacroFamily f) { return HeronFamily(f) || f == MacroFamily::Keyboard; }

// Takes only the low byte and writes two uppercase digits after "0x", so 260 gives "0x04". The
// data writer drops the first two characters to get bare digits.
std::string Hex(int v) {
    char buf[8];
    std::snprintf(buf, sizeof buf, "0x%02X", v & 0xFF);
    return buf;
}

// Reads the low byte as two's complement: 0xFB gives -5 and 0x7F gives 127.
int SignedByte(int v) { return static_cast<std::int8_t>(static_cast<std::uint8_t>(v & 0xFF)); }

// The name of a row's key, modifier or button, for the comment after the step (the row's
// display text without its inline icon and spacing).
std::string Comment(MacroFamily family, const MacroStep& row, const StepNames& names) {
    // Delay and movement rows carry numbers, not names, so they get no comment.
    const bool named = row.code != stepcode::kDelay && row.code != stepcode::kMovement &&
                       row.code != stepcode::kHorizontalMovement && row.code != stepcode::kVerticalMovement;
    if (!named) return {};
    std::string text = StepRowText(family, row.code, row.value, names);
    // StepRowText puts an icon ahead of the name as brace groups such as "{x 4}…{x 4}", and each
    // leading group is cut off. An unclosed brace leaves nothing. When the name callback is empty,
    // the text ends up empty and no comment is added.
    while (!text.empty() && text.front() == '{') {
        const std::size_t close = text.find('}');
        text = close == std::string::npos ? std::string() : text.substr(close + 1);
    }
    return text.empty() ? text : "  # " + text;
}

// The text of one row, or empty for a code the format does not know.
std::string RowLine(MacroFamily family, const MacroStep& row) {
    const bool press = (row.code & stepcode::kPressBit) != 0;
    // Without the press bit, a press and its release share one branch below.
    const std::uint8_t base = row.code & 0x7F;
    // The stored delay is in the family's delay units, so it is multiplied back to milliseconds.
    if (row.code == stepcode::kDelay) return "delay " + std::to_string(row.value * DelayUnitMs(family));
    // A packed move keeps X in the high byte and Y in the low byte: 0x0AFB prints as "move 10 -5".
    if (row.code == stepcode::kMovement && !SplitMovement(family))
        return "move " + std::to_string(SignedByte(row.value >> 8)) + " " + std::to_string(SignedByte(row.value));
    // A movement code the family does not use falls through to the empty result.
    if (row.code == stepcode::kHorizontalMovement && SplitMovement(family)) return "move-x " + std::to_string(row.value);
    if (row.code == stepcode::kVerticalMovement && SplitMovement(family)) return "move-y " + std::to_string(row.value);
    if (base == stepcode::kKeyRelease) return std::string(press ? "key-down " : "key-up ") + Hex(row.value);
    if (base == stepcode::kModifierRelease) return std::string(press ? "modifier-down " : "modifier-up ") + Hex(row.value);
    for (const ButtonWord& b : kButtons)
        if (base == b.release) return std::string(press ? "button-down " : "button-up ") + std::string(b.word);
    // An empty line makes MacroFileToText treat the whole stream as unreadable and print it as
    // data.
    return {};
}

std::string LoopLine(const MacroLoop& loop) {
    switch (loop.mode) {
    case LoopMode::None: return "loop none";
    case LoopMode::Count: return "loop count " + std::to_string(loop.count);
    case LoopMode::All: return "loop all";
    case LoopMode::AnyKeyStop: return "loop any-key-stop";
    case LoopMode::Stop: return "loop stop";
    }
    // Reached only for a mode value outside the listed enumerators.
    return "loop none";
}

// Backslash-escapes '"' and '\' so QuotedNameOf reads the same name back. A name MacroUtf8 cannot
// convert is written as "".
std::string QuotedName(const std::u16string& name) {
    std::string utf8 = MacroUtf8(name).value_or("");
    std::string out = "\"";
    for (char c : utf8) {
        if (c == '"' || c == '\\') out.push_back('\\');
        out.push_back(c);
    }
    return out + "\"";
}

// --- reading ---

std::string_view Trim(std::string_view s) {
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front()))) s.remove_prefix(1);
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.remove_suffix(1);
    return s;
}

// The words of a line up to its comment (a "#" outside the quoted name).
std::vector<std::string_view> Words(std::string_view line) {
    std::vector<std::string_view> words;
    std::size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && std::isspace(static_cast<unsigned char>(line[i]))) ++i;
        // A "#" ends the words only where a word would start; inside a word it stays part of that
        // word. The name on a macro line is read from the raw line by QuotedNameOf, so only its
        // first word matters here.
        if (i >= line.size() || line[i] == '#') break;
        const std::size_t start = i;
        while (i < line.size() && !std::isspace(static_cast<unsigned char>(line[i]))) ++i;
        words.push_back(line.substr(start, i - start));
    }
    return words;
}

// Accepts decimal, or hexadecimal after "0x", with an optional sign ahead of the prefix: "-0x10"
// gives -16. Empty text, trailing characters or a value outside int give nothing.
std::optional<int> Number(std::string_view word) {
    int base = 10;
    bool negative = false;
    if (!word.empty() && (word.front() == '-' || word.front() == '+')) {
        negative = word.front() == '-';
        word.remove_prefix(1);
    }
    // The size test makes a bare "0x" go to the decimal read, which refuses it at the 'x'.
    if (word.size() > 2 && word[0] == '0' && (word[1] == 'x' || word[1] == 'X')) {
        base = 16;
        word.remove_prefix(2);
    }
    int value = 0;
    const auto [end, ec] = std::from_chars(word.data(), word.data() + word.size(), value, base);
    if (word.empty() || ec != std::errc() || end != word.data() + word.size()) return std::nullopt;
    return negative ? -value : value;
}

// "macro "name"": the name between the quotes, with \" and \\.
std::optional<std::u16string> QuotedNameOf(std::string_view rest) {
    rest = Trim(rest);
    if (rest.size() < 2 || rest.front() != '"') return std::nullopt;
    std::string name;
    std::size_t i = 1;
    for (; i < rest.size() && rest[i] != '"'; ++i) {
        if (rest[i] == '\\' && i + 1 < rest.size()) ++i;
        name.push_back(rest[i]);
    }
    // Running off the end means the closing quote is missing. After the closing quote, only a
    // comment may follow.
    if (i >= rest.size()) return std::nullopt;
    const std::string_view after = Trim(rest.substr(i + 1));
    if (!after.empty() && after.front() != '#') return std::nullopt;
    return MacroUtf16(name);
}

// A macro being read, between its "macro" line and its "end" line.
struct MacroDraft {
    MacroRecord record;
    std::vector<MacroStep> rows;
    MacroLoop loop;
    HeronStopMode stopMode = HeronStopMode::Continue;
    std::vector<std::uint8_t> raw; // "data" lines: the stream as it stands
    // Set by any data line, even one with no bytes, so an empty data line still makes the macro a
    // raw one.
    bool hasRaw = false;
    // The line the macro opened on, used for errors found at "end" or at the end of the text.
    int line = 0;
};

// Returns false so a caller can record the error and leave in one statement.
bool Fail(MacroTextError& error, int line, std::string message) {
    error = {line, std::move(message)};
    return false;
}

// One step line of a macro; false (with the error) when it is no step of the layout.
bool ReadStep(const std::vector<std::string_view>& w, MacroFamily family, MacroDraft& m, int line, MacroTextError& error) {
    const std::string_view word = w[0];
    // arg yields nothing for a missing word or a non-number, so each branch checks it against its
    // own range and message.
    const auto arg = [&](std::size_t i) { return i < w.size() ? Number(w[i]) : std::nullopt; };
    // Passes only when exactly count values follow the step word; otherwise it records the error.
    const auto need = [&](std::size_t count) {
        return w.size() == count + 1 || Fail(error, line, "'" + std::string(word) + "' takes " + std::to_string(count) + " value(s)");
    };
    if (word == "key-down" || word == "key-up" || word == "modifier-down" || word == "modifier-up") {
        if (!need(1)) return false;
        const auto v = arg(1);
        if (!v || *v < 0 || *v > 0xFF) return Fail(error, line, "a key code or modifier mask is a byte (0 to 0xFF)");
        const bool key = word.starts_with("key");
        const std::uint8_t release = key ? stepcode::kKeyRelease : stepcode::kModifierRelease;
        const bool down = word.ends_with("down");
        m.rows.push_back({static_cast<std::uint8_t>(down ? release | stepcode::kPressBit : release), *v, {}});
        return true;
    }
    if (word == "button-down" || word == "button-up") {
        if (!need(1)) return false;
        for (const ButtonWord& b : kButtons) {
            if (w[1] != b.word) continue;
            const std::uint8_t code = word == "button-down" ? b.release | stepcode::kPressBit : b.release;
            // A button row's value is its own code, the same value DecodeSteps gives button rows,
            // so Finish's round trip compares equal.
            m.rows.push_back({code, code, {}});
            return true;
        }
        return Fail(error, line, "buttons are left, right, middle, button4 and button5");
    }
    if (word == "delay") {
        if (!need(1)) return false;
        const auto ms = arg(1);
        if (!ms || *ms < 0) return Fail(error, line, "a delay is a number of milliseconds");
        // Milliseconds are divided by the delay unit with truncation. Where the stored form cannot
        // hold the number, Finish refuses the macro. For example, on Heron "delay 20" encodes as
        // 20/8 = 2 and decodes as 16.
        m.rows.push_back({stepcode::kDelay, *ms / DelayUnitMs(family), {}});
        return true;
    }
    if (word == "move") {
        if (SplitMovement(family)) return Fail(error, line, "this layout moves with move-x and move-y");
        if (!need(2)) return false;
        const auto x = arg(1), y = arg(2);
        if (!x || !y || *x < -128 || *x > 127 || *y < -128 || *y > 127) return Fail(error, line, "a movement is -128 to 127 on each axis");
        // X goes to the high byte and Y to the low, each masked to 8 bits: "move 10 -5" gives
        // (0x0A << 8) | 0xFB = 0x0AFB.
        m.rows.push_back({stepcode::kMovement, ((*x & 0xFF) << 8) | (*y & 0xFF), {}});
        return true;
    }
    if (word == "move-x" || word == "move-y") {
        if (!SplitMovement(family)) return Fail(error, line, "this layout moves with move X Y");
        if (!need(1)) return false;
        const auto v = arg(1);
        if (!v || *v < -128 || *v > 127) return Fail(error, line, "a movement is -128 to 127");
        m.rows.push_back({word == "move-x" ? stepcode::kHorizontalMovement : stepcode::kVerticalMovement, *v, {}});
        return true;
    }
    return Fail(error, line, "unknown step '" + std::string(word) + "'");
}

bool ReadSetting(const std::vector<std::string_view>& w, MacroFamily family, MacroDraft& m, int line, MacroTextError& error) {
    if (w[0] == "loop") {
        const std::string_view mode = w.size() > 1 ? w[1] : "";
        // Only the lower bound is checked here. A count above what the family's loop byte carries
        // is clamped by EncodeSteps and then refused by Finish's comparison.
        if (mode == "count" && w.size() == 3) {
            const auto n = Number(w[2]);
            if (!n || *n < 1) return Fail(error, line, "a loop count is 1 or more");
            m.loop = {LoopMode::Count, *n};
            return true;
        }
        const std::pair<std::string_view, LoopMode> modes[] = {
            {"none", LoopMode::None}, {"all", LoopMode::All}, {"any-key-stop", LoopMode::AnyKeyStop}, {"stop", LoopMode::Stop}};
        for (const auto& [name, value] : modes)
            if (mode == name && w.size() == 2) {
                // The other modes take exactly two words and store a count of 1, the count
                // LoopFromByte gives those modes when decoding.
                m.loop = {value, 1};
                return true;
            }
        return Fail(error, line, "loop is none, all, stop, any-key-stop or count N");
    }
    // w[0] == "on-release"
    if (!HeronFamily(family)) return Fail(error, line, "only the Heron family's macros say what a release does");
    if (w.size() == 2 && (w[1] == "stop" || w[1] == "continue")) {
        m.stopMode = w[1] == "stop" ? HeronStopMode::Stop : HeronStopMode::Continue;
        return true;
    }
    return Fail(error, line, "on-release is stop or continue");
}

// The record of a finished macro: its rows encoded for the layout, or its data as given.
bool Finish(const MacroLayout& layout, MacroDraft& m, MacroTextError& error) {
    // Data lines bypass encoding: the bytes are stored as written and checked only against the
    // field size.
    if (m.hasRaw) {
        if (!m.rows.empty()) return Fail(error, m.line, "a macro has either steps or data lines, not both");
        if (m.raw.size() > layout.dataField) return Fail(error, m.line, "the data is longer than the device's field");
        m.record.data = m.raw;
        return true;
    }
    const auto bytes = EncodeSteps(layout.family, m.rows, m.loop, m.stopMode, layout.dataField);
    if (!bytes) return Fail(error, m.line, "the macro is too long for the device");
    // Every step must come back: a step the layout cannot store is refused, not dropped.
    const DecodedSteps back = DecodeSteps(layout.family, *bytes, {});
    bool same = back.rows.size() == m.rows.size() && back.loop == m.loop;
    for (std::size_t i = 0; same && i < m.rows.size(); ++i)
        same = back.rows[i].code == m.rows[i].code && back.rows[i].value == m.rows[i].value;
    if (!same) return Fail(error, m.line, "the macro has a step or loop setting this device cannot store exactly");
    m.record.data = *bytes;
    return true;
}

} // namespace

std::string MacroFileToText(const MacroLayout& layout, const MacroList& macros, const StepNames& names) {
    // Comment line, then the layout line that ParseMacroText requires before any macro.
    std::string text = "# Halvoren macros\nlayout " + VariantWord(layout.variant) + "\n";
    for (const MacroRecord& m : macros) {
        text += "\nmacro " + QuotedName(m.name) + "\n";
        const DecodedSteps d = DecodeSteps(layout.family, m.data, names);
        std::vector<std::string> lines;
        // complete is false when the decoder stopped before the end marker, so such a stream is
        // written as data.
        bool readable = d.complete;
        for (const MacroStep& row : d.rows) {
            std::string line = RowLine(layout.family, row);
            if (line.empty()) readable = false;
            lines.push_back(line + Comment(layout.family, row, names));
        }
        // Only a stream that reads back to the same bytes is shown as steps (the zeros that
        // pad a field after the stream are the file's, not the macro's).
        if (readable) {
            // The stored bytes must begin with exactly the re-encoded stream, and every byte after
            // it must be zero.
            const auto again = EncodeSteps(layout.family, d.rows, d.loop, d.stopMode, layout.dataField);
            readable = again && again->size() <= m.data.size() && std::equal(again->begin(), again->end(), m.data.begin()) &&
                       std::all_of(m.data.begin() + static_cast<long>(again->size()), m.data.end(), [](std::uint8_t b) { return b == 0; });
        }
        if (!readable) {
            // Sixteen bytes per line, each as two hex digits without "0x"; the reader adds the
            // prefix back.
            for (std::size_t i = 0; i < m.data.size(); i += 16) {
                text += "  data";
                for (std::size_t j = i; j < std::min(m.data.size(), i + 16); ++j) text += " " + Hex(m.data[j]).substr(2);
                text += "\n";
            }
        } else {
            text += "  " + LoopLine(d.loop) + "\n";
            // Only the Heron family's streams carry a stop mode, so other layouts get no
            // on-release line.
            if (HeronFamily(layout.family))
                text += std::string("  on-release ") + (d.stopMode == HeronStopMode::Stop ? "stop" : "continue") + "\n";
            for (const std::string& line : lines) text += "  " + line + "\n";
        }
        text += "end\n";
    }
    return text;
}

std::optional<std::string> MacroTextFromFileBytes(std::string_view bytes) {
    const auto starts = [&](std::string_view mark) { return bytes.substr(0, mark.size()) == mark; };
    // The UTF-8 mark is stripped. Text with no mark is returned unchanged and read as UTF-8.
    if (starts("\xEF\xBB\xBF")) return std::string(bytes.substr(3));
    const bool little = starts("\xFF\xFE"), big = starts("\xFE\xFF");
    if (!little && !big) return std::string(bytes);
    if (bytes.size() % 2) return std::nullopt; // half a unit at the end
    std::u16string units;
    // Reads pairs after the 2-byte mark, and the mark chooses which byte of a pair is the low one:
    // FF FE 6C 00 gives the unit 0x006C.
    for (std::size_t i = 2; i + 1 < bytes.size(); i += 2) {
        const auto lo = static_cast<unsigned char>(bytes[little ? i : i + 1]);
        const auto hi = static_cast<unsigned char>(bytes[little ? i + 1 : i]);
        units.push_back(static_cast<char16_t>(hi << 8 | lo));
    }
    // MacroUtf8 decides whether the units form valid text; when they do not, nothing is returned.
    return MacroUtf8(units);
}

std::optional<MacroText> ParseMacroText(std::string_view text, MacroTextError& error) {
    // Records the error and yields nothing. ReadStep, ReadSetting and Finish fill error
    // themselves, so their failures return directly.
    const auto fail = [&error](int at, std::string message) {
        error = {at, std::move(message)};
        return std::nullopt;
    };
    MacroText out;
    const MacroLayout* layout = nullptr;
    std::optional<MacroDraft> open;
    int line = 0;
    while (!text.empty() || line == 0) {
        const std::size_t end = text.find('\n');
        const std::string_view raw = text.substr(0, end);
        // Splits on '\n'; a '\r' before it counts as whitespace to Words. A last line with no
        // newline takes the rest of the text.
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
        ++line;
        const std::vector<std::string_view> w = Words(raw);
        // Blank lines and comment-only lines are skipped.
        if (w.empty()) {
            if (text.empty()) break;
            continue;
        }
        if (w[0] == "layout") {
            // A second layout line fails, and any other line before the first layout line fails
            // below.
            if (layout) return fail(line, "the layout is named once, first");
            const auto v = w.size() == 2 ? VariantOfWord(w[1]) : std::nullopt;
            if (!v) return fail(line, "layout is tern, plover, avocet, heron, heron_driver or wren");
            out.layout = *v;
            // Later checks read nameChars, family and dataField from this layout.
            layout = &MacroLayoutOf(*v);
        } else if (!layout) {
            return fail(line, "the file must name its layout first (for example: layout tern)");
        } else if (w[0] == "macro") {
            if (open) return fail(line, "the macro above has no 'end'");
            // Since the first word is "macro", the trimmed line begins with it, so skipping five
            // characters leaves the quoted name.
            const auto name = QuotedNameOf(Trim(raw).substr(5));
            if (!name) return fail(line, "a macro's name is in double quotes: macro \"Burst\"");
            // The length is counted in UTF-16 units against the device's nameChars.
            if (name->empty() || static_cast<int>(name->size()) > layout->nameChars)
                return fail(line, "a name has 1 to " + std::to_string(layout->nameChars) + " characters on this device");
            open = MacroDraft{};
            open->record.name = *name;
            open->line = line;
        } else if (!open) {
            return fail(line, "'" + std::string(w[0]) + "' outside a macro");
        } else if (w[0] == "end") {
            if (!Finish(*layout, *open, error)) return std::nullopt;
            out.macros.push_back(std::move(open->record));
            open.reset();
        } else if (w[0] == "data") {
            for (std::size_t i = 1; i < w.size(); ++i) {
                // Each word is read as hexadecimal by adding "0x". Words longer than two digits
                // fail here, and so do signed ones: "0x-1" parses as -1 and is refused.
                const auto b = Number("0x" + std::string(w[i]));
                if (!b || *b < 0 || *b > 0xFF || w[i].size() > 2) return fail(line, "data lines hold hexadecimal bytes");
                open->raw.push_back(static_cast<std::uint8_t>(*b));
            }
            open->hasRaw = true;
        } else if (w[0] == "loop" || w[0] == "on-release") {
            if (!ReadSetting(w, layout->family, *open, line, error)) return std::nullopt;
        } else if (!ReadStep(w, layout->family, *open, line, error)) {
            return std::nullopt;
        }
        // Stops after the last line, including when the text ends with a newline.
        if (text.empty()) break;
    }
    if (!layout) return fail(0, "the text names no layout");
    // Points back to the line of the unclosed macro, not to the end of the text.
    if (open) return fail(open->line, "the last macro has no 'end'");
    return out;
}

} // namespace halvoren
