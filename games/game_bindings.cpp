/*
 * Reads and writes the text of games.ini as GameBindings. Parsing walks the lines once: headers
 * set the current section key, and known key=value lines fill enabled, the defaults or a game's
 * profiles. Every other line is kept, either under its section key in keptLines or inside a whole
 * unknown section in keptSections. GameBindingsText writes the taken values first and the kept
 * lines after them, so a file survives a load and save with its unknown content.
 */
#include "games/game_bindings.h"

#include <charconv>
#include <optional>

#include "device/device_variant.h"
#include "ui/core/debug_log.h"
#include "ui/core/file_util.h"
#include "ui/core/markup.h"

namespace halvoren {
namespace {

constexpr std::string_view kGamePrefix = "game:";

// Trailing '\r' is stripped too, so files with CRLF line endings parse like LF ones.
std::string_view Trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
    return s;
}

std::string Lower(std::string_view s) { return ui::ToLowerAscii(s); }

// "tern=2" into profiles; false when the line is not one the program takes.
bool TakeProfile(std::string_view key, std::string_view value, DeviceProfiles& into) {
    // The value must be a whole int from 1 to the device's ProfileCount: with 3 profiles "2" is
    // stored, while "0", "4" and "2x" return false; a repeated key overwrites the earlier one.
    const auto device = VariantOfWord(key);
    int profile = 0;
    const auto [end, ec] = std::from_chars(value.data(), value.data() + value.size(), profile);
    if (!device || ec != std::errc() || end != value.data() + value.size()) return false;
    if (profile < 1 || profile > ProfileCount(*device)) return false;
    into[*device] = profile;
    return true;
}

void WriteProfiles(std::string& text, const DeviceProfiles& profiles) {
    for (const auto& [device, profile] : profiles) text += VariantWord(device) + "=" + std::to_string(profile) + "\n";
}

void WriteKept(std::string& text, const GameBindings& b, const std::string& section) {
    const auto it = b.keptLines.find(section);
    if (it == b.keptLines.end()) return;
    for (const std::string& line : it->second) text += line + "\n";
}

} // namespace

int ProfileCount(Variant v) { return InfoOf(v).profiles; }

std::string GameKey(std::string_view exe) { return Lower(ui::FileNameOf(Trim(exe))); }

GameBindings ParseGameBindings(std::string_view text) {
    GameBindings b;
    std::string section;         // as written
    std::string sectionKey;      // "options", "default", "game:<key>"
    std::vector<std::string>* unknown = nullptr; // the lines of a section the program does not know
    int lineNumber = 0;
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        const std::string_view raw = Trim(text.substr(0, end));
        // The last line may lack a '\n': find gives npos, substr takes the rest and text becomes
        // empty.
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
        ++lineNumber;
        if (raw.empty()) continue;
        if (raw.front() == '[' && raw.back() == ']') {
            section = std::string(Trim(raw.substr(1, raw.size() - 2)));
            const std::string lower = Lower(section);
            unknown = nullptr;
            sectionKey = lower;
            if (lower == "options" || lower == "default") continue;
            // "[game:]" has nothing after the prefix and falls through to the unknown sections;
            // names are keyed by GameKey, so "[Game:Example.EXE]" becomes "game:example.exe".
            if (lower.starts_with(kGamePrefix) && lower.size() > kGamePrefix.size()) {
                const std::string game = GameKey(lower.substr(kGamePrefix.size()));
                sectionKey = std::string(kGamePrefix) + game;
                // Creates an empty entry so a game section with no valid lines is still written
                // back.
                b.games[game];
                continue;
            }
            ui::DebugLog("games.ini line " + std::to_string(lineNumber) + ": section [" + section + "] is not one of the program's");
            b.keptSections.push_back({section, {}});
            unknown = &b.keptSections.back().second;
            continue;
        }
        // Inside an unknown section every nonblank line, comments included, is kept verbatim and
        // nothing is parsed.
        if (unknown) {
            unknown->emplace_back(raw);
            continue;
        }
        const std::string& lower = sectionKey;
        const std::size_t eq = raw.find('=');
        bool taken = false;
        // Lines starting with ';' or '#' are comments and never taken, even if they contain '='.
        if (raw.front() != ';' && raw.front() != '#' && eq != std::string_view::npos) {
            const std::string_view key = Trim(raw.substr(0, eq)), value = Trim(raw.substr(eq + 1));
            // The key is matched case-insensitively, the value only as exactly "0" or "1";
            // "enabled=yes" is kept and enabled stays false.
            if (lower == "options" && Lower(key) == "enabled" && (value == "0" || value == "1")) {
                b.enabled = value == "1";
                taken = true;
            } else if (lower == "default") {
                taken = TakeProfile(key, value, b.defaults);
            } else if (lower.starts_with(kGamePrefix)) {
                taken = TakeProfile(key, value, b.games[lower.substr(kGamePrefix.size())]);
            }
        }
        if (!taken) {
            if (raw.front() != ';' && raw.front() != '#')
                ui::DebugLog("games.ini line " + std::to_string(lineNumber) + " ignored: " + std::string(raw));
            // Kept under the normalized section key, "" before the first header, which is the key
            // GameBindingsText looks up; blank lines are dropped entirely.
            b.keptLines[lower].emplace_back(raw);
        }
    }
    return b;
}

// The layout is fixed: lines from before any header, [options] (always written), [default], games
// in std::map name order, then unknown sections in file order. Within a section the taken values
// come before the kept lines, so a comment above "tern=1" ends up below it.
std::string GameBindingsText(const GameBindings& b) {
    std::string text;
    WriteKept(text, b, ""); // lines before the first section
    text += "[options]\nenabled=" + std::string(b.enabled ? "1" : "0") + "\n";
    WriteKept(text, b, "options");
    text += "[default]\n";
    WriteProfiles(text, b.defaults);
    WriteKept(text, b, "default");
    for (const auto& [game, profiles] : b.games) {
        text += "[" + std::string(kGamePrefix) + game + "]\n";
        WriteProfiles(text, profiles);
        WriteKept(text, b, std::string(kGamePrefix) + game);
    }
    for (const auto& [section, lines] : b.keptSections) {
        text += "[" + section + "]\n";
        for (const std::string& line : lines) text += line + "\n";
    }
    return text;
}

} // namespace halvoren
