/*
 * Parses the arguments of the halvoren-cli tool and runs one command against the devices or
 * against files: list, export, import, reset, backups, restore, macro show and macro build. Run
 * hands each call to a fresh Runner, which pulls options out of any position, picks the command
 * from kCommands, checks its argument count and then dispatches. Text goes into the out and err
 * strings of CliIo and the result is an exit code, while device access and the program-busy check
 * go through CliDevices. Import, reset and restore share Overwrite, which takes a backup or gets
 * consent before it writes.
 */
#include "cli/cli.h"

#include <algorithm>
#include <initializer_list>

#include "keys/key_names.h"
#include "macro/macro_file.h"
#include "macro/macro_text.h"
#include "ui/core/file_util.h"
#include "ui/core/markup.h"
#include "ui/core/resource_manager.h"

namespace halvoren::cli {
namespace {

using mouse::ImageResult;

// A text of the language in force, its "%s" replaced by the arguments in order.
std::string T(std::string_view id, std::initializer_list<std::string> args = {}) {
    // Fill receives the args in order, so T("cli.done.export", {name, file}) puts the device name
    // in the first %s and the file in the second.
    return ui::CResourceManager::Instance().Fill(id, args);
}

// One table row per command; name may be two words, as "macro show", which Run rebuilds from the
// first two words before the lookup.
struct Command {
    std::string_view name;
    std::string_view usage; // the arguments, as the usage line shows them
    std::string_view help;  // text id of what the command does
    // The exact count of positional words after the command name; Run rejects any other count, and
    // options are never counted here.
    std::size_t arguments;
};
// Row order is the order of the usage text; the lookup in Run has no break and keeps the last row
// whose name matches, so names must stay unique.
constexpr Command kCommands[] = {
    {"list", "", "cli.help.list", 0},
    {"export", "DEVICE FILE", "cli.help.export", 2},
    {"import", "DEVICE FILE [--yes]", "cli.help.import", 2},
    {"reset", "DEVICE 1|2|3 [--yes]", "cli.help.reset", 2},
    {"backups", "DEVICE", "cli.help.backups", 1},
    {"restore", "DEVICE BACKUP [--yes]", "cli.help.restore", 2},
    {"macro show", "FILE [--layout LAYOUT]", "cli.help.macro_show", 1},
    {"macro build", "TEXT FILE", "cli.help.macro_build", 2},
};

// E.g. "halvoren-cli list" when usage is empty, and "halvoren-cli export DEVICE FILE" otherwise.
std::string UsageLine(const Command& c) {
    std::string line = "halvoren-cli ";
    line.append(c.name);
    if (!c.usage.empty()) line.append(" ").append(c.usage);
    return line;
}

std::string Usage() {
    std::string text = T("cli.usage") + "\n";
    for (const Command& c : kCommands) text += "  " + UsageLine(c) + "\n      " + T(c.help) + "\n";
    text += T("cli.usage.devices") + "\n" + T("cli.usage.exit") + "\n";
    return text;
}

std::string Lower(std::string_view s) { return ui::ToLowerAscii(s); }

// Also "heron-driver", as a user may well type it.
std::optional<Variant> DeviceOf(std::string_view word) {
    return Lower(word) == "heron-driver" ? std::optional<Variant>(Variant::Heron_Driver) : VariantOfWord(word);
}

std::string DeviceName(Variant v) { return VariantWord(v); }

// Holds one run's state: yes_ is set while the options are scanned and layout_ is copied in before
// dispatch, and later helpers read both.
class Runner {
public:
    Runner(CliDevices& devices, CliIo& io) : d_(devices), io_(io) {}

    int Run(std::vector<std::string> args) {
        // Options may stand anywhere after the command.
        bool help = false;
        std::optional<std::string> layout;
        std::vector<std::string> words;
        // --layout takes the next word only if one exists; a trailing --layout falls through to
        // the "--" branch and is reported as an unknown option.
        for (std::size_t i = 0; i < args.size(); ++i) {
            if (args[i] == "--help" || args[i] == "-h" || args[i] == "/?") help = true;
            else if (args[i] == "--yes" || args[i] == "-y") yes_ = true;
            else if (args[i] == "--layout" && i + 1 < args.size()) layout = args[++i];
            else if (args[i].starts_with("--")) return BadArguments(T("cli.error.option", {args[i]}));
            else words.push_back(args[i]);
        }
        // No command and no help is a usage error written to err; help alone, or the word help,
        // prints the same text to out and succeeds.
        if (words.empty() && !help) {
            io_.err += Usage();
            return kExitUsage;
        }
        if (words.empty() || words[0] == "help") {
            io_.out += Usage();
            return kExitOk;
        }
        std::string name = words[0];
        std::size_t first = 1;
        // "macro" with nothing after it stays one word, finds no row, and is reported as an
        // unknown command.
        if (name == "macro" && words.size() > 1) {
            name += " " + words[1];
            first = 2;
        }
        const Command* command = nullptr;
        for (const Command& c : kCommands)
            if (c.name == name) command = &c;
        if (!command) return BadArguments(T("cli.error.command", {words[0]}));
        if (help) {
            io_.out += UsageLine(*command) + "\n  " + T(command->help) + "\n";
            return kExitOk;
        }
        // The command's arguments are the words after its one- or two-word name.
        const std::vector<std::string> a(words.begin() + static_cast<long>(first), words.end());
        // A wrong count shows only this command's usage line, not the whole usage text.
        if (a.size() != command->arguments) return BadArguments(T("cli.error.arguments", {UsageLine(*command)}), false);
        layout_ = layout;
        // The macro commands touch only files, so they skip the busy check; list is refused while
        // busy, backups only reads the backup folder and runs regardless, and export, import,
        // reset and restore are refused while the program holds the devices.
        if (name == "macro show") return MacroShow(a[0]);
        if (name == "macro build") return MacroBuild(a[0], a[1]);
        if (name == "list") return d_.ProgramBusy() ? Refused(T("cli.error.busy")) : List();
        // From here on a[0] is the device; a[1] is the file, the reset number or the backup id.
        const std::optional<Variant> device = DeviceOf(a[0]);
        if (!device) return BadArguments(T("cli.error.device", {a[0]}), false);
        if (name == "backups") return Backups(*device);
        if (d_.ProgramBusy()) return Refused(T("cli.error.busy"));
        if (name == "export") return Export(*device, a[1]);
        if (name == "import") return Import(*device, a[1]);
        if (name == "reset") return Reset(*device, a[1]);
        return Restore(*device, a[1]);
    }

private:
    // Exits with kExitUsage; withUsage is false for errors whose message already names what was
    // wrong.
    int BadArguments(const std::string& message, bool withUsage = true) {
        io_.err += message + "\n";
        if (withUsage) io_.err += Usage();
        return kExitUsage;
    }
    int Refused(const std::string& message) {
        io_.err += message + "\n";
        return kExitDevice;
    }
    // Open failure and not-connected give the same text, and any result not listed is reported as
    // a write error.
    std::string DeviceError(Variant device, ImageResult r) {
        const std::string name(InfoOf(device).name);
        switch (r) {
        case ImageResult::DeviceOpenFailed:
        case ImageResult::DeviceNotConnected: return T("cli.error.not_connected", {name});
        case ImageResult::DeviceReadFailed: return T("cli.error.read", {name});
        case ImageResult::FileWriteFailed: return T("cli.error.file_write");
        default: return T("cli.error.write", {name});
        }
    }

    int List() {
        for (const VariantInfo& info : kVariants) {
            const bool on = d_.Connected(info.variant);
            std::vector<std::string> fields{DeviceName(info.variant),
                                            T(info.variant == Variant::Wren ? "cli.kind.keyboard" : "cli.kind.mouse"),
                                            T(on ? "cli.connected" : "cli.not_connected")};
            // Whether a real device could answer at all: its library, or the demo in its place.
            if (const std::string missing = d_.MissingLibrary(info.variant); !missing.empty())
                fields.push_back(T("cli.no_library", {missing}));
            else if (d_.Emulated(info.variant))
                fields.push_back(T("cli.demo"));
            // Tab-separated fields, one device per line; a fourth field appears only for a missing
            // library or a demo, and the missing library takes precedence.
            for (std::size_t i = 0; i < fields.size(); ++i) io_.out.append(i ? "\t" : "").append(fields[i]);
            io_.out += '\n';
        }
        return kExitOk;
    }

    int Export(Variant device, const std::string& file) {
        std::vector<std::uint8_t> image;
        const ImageResult r = d_.ReadImage(device, image);
        if (r != ImageResult::Ok) return Refused(DeviceError(device, r));
        // Through a temporary file: a failure never leaves a cut file behind.
        if (!ui::WriteFileAtomically(file, std::string_view(reinterpret_cast<const char*>(image.data()), image.size())))
            return Refused(T("cli.error.file_write"));
        io_.out += T("cli.done.export", {DeviceName(device), file}) + "\n";
        return kExitOk;
    }

    // Keeps a copy of what the device holds before it is overwritten. Without one the user
    // (or --yes) says whether to go on; the devices are not held while the tool waits for
    // the answer, so the program may have taken them meanwhile.
    enum class GoOn { Yes, No, Busy };
    // A backup is saved only when the read succeeds and returns exactly ImageSize bytes, so a
    // short read skips saving and goes on to the question. With --yes it proceeds anyway; with no
    // ask callback it refuses. LetGo is called before asking, and after a yes ProgramBusy is
    // checked again, giving Busy if the program took the devices while the user answered.
    GoOn BackupFirst(Variant device, const BackupCause& cause) {
        std::vector<std::uint8_t> current;
        if (d_.ReadImage(device, current) == ImageResult::Ok && current.size() == d_.ImageSize(device)) {
            const auto id = BackupFolderOf(device).Save(current, cause, platform::LocalTimeNow());
            if (id) {
                io_.out += T("cli.backup.taken", {*id}) + "\n";
                return GoOn::Yes;
            }
        }
        io_.err += T("backup.failed_ask") + "\n";
        if (yes_) return GoOn::Yes;
        if (!io_.ask) return GoOn::No;
        d_.LetGo();
        if (!io_.ask(T("cli.ask.go_on"))) return GoOn::No;
        return d_.ProgramBusy() ? GoOn::Busy : GoOn::Yes;
    }

    // Order is the connected check, then backup or consent, then the write, so nothing is written
    // to a device that is absent or whose user declined.
    int Overwrite(Variant device, const BackupCause& cause, const std::function<ImageResult()>& write, const std::string& done) {
        if (!d_.Connected(device)) return Refused(T("cli.error.not_connected", {std::string(InfoOf(device).name)}));
        switch (BackupFirst(device, cause)) {
        case GoOn::No: return Refused(T("cli.error.not_overwritten"));
        case GoOn::Busy: return Refused(T("cli.error.busy"));
        case GoOn::Yes: break;
        }
        // write is the caller's lambda capturing the caller's locals by reference; they are still
        // alive while Overwrite runs.
        const ImageResult r = write();
        // Even a refused write may have changed part of what the device holds.
        if (r == ImageResult::Ok || r == ImageResult::DeviceWriteFailed) d_.Changed(device);
        if (r != ImageResult::Ok) return Refused(DeviceError(device, r));
        io_.out += done + "\n";
        return kExitOk;
    }

    int Import(Variant device, const std::string& file) {
        // The file is checked before the device is touched: only a whole image may go.
        mouse::ConfigurationImage image(d_.ImageSize(device));
        // Load must yield exactly image.size() bytes, the device's image size, before the device
        // is touched.
        const ImageResult loaded = mouse::ConfigurationImage::Load(file, image.size(), image);
        if (loaded != ImageResult::Ok)
            return BadArguments(T("cli.error.not_image", {file, std::to_string(image.size())}), false);
        return Overwrite(device, {BackupReason::Import, ui::FileNameOf(file)},
                         [&] { return d_.WriteImage(device, image.bytes()); },
                         T("cli.done.import", {file, DeviceName(device)}));
    }

    int Reset(Variant device, const std::string& which) {
        if (which != "1" && which != "2" && which != "3") return BadArguments(T("cli.error.reset_number"), false);
        // which is "1", "2" or "3" here, so subtracting '0' from its first char gives 1 to 3.
        const int n = which[0] - '0';
        // The factory files come with the device maker's libraries: without the file the
        // device is not touched (and no copy is taken for a reset that cannot happen).
        if (const std::string file = d_.FactoryFile(device, n); !file.empty()) {
            // This load only checks the factory file against the image size and the image is then
            // dropped; WriteFactoryImage writes by number n. An empty file name skips the check
            // and the reset proceeds.
            mouse::ConfigurationImage image(d_.ImageSize(device));
            if (mouse::ConfigurationImage::Load(file, image.size(), image) != ImageResult::Ok)
                return Refused(T("cli.error.no_factory_file", {file}));
        }
        // The keyboard's reset is recorded in the backup cause as a defaults reset, a mouse's as a
        // factory reset.
        const BackupReason reason = device == Variant::Wren ? BackupReason::KeyboardDefaults : BackupReason::FactoryReset;
        return Overwrite(device, {reason, which}, [&] { return d_.WriteFactoryImage(device, n); },
                         T("cli.done.reset", {DeviceName(device), which}));
    }

    int Backups(Variant device) {
        // One line per backup: id, time and cause separated by tabs.
        const auto list = BackupFolderOf(device).List();
        if (list.empty()) io_.out += T("backup.restore.none") + "\n";
        for (const DeviceBackup& b : list) io_.out += b.id + "\t" + BackupTimeText(b.when) + "\t" + BackupCauseText(b.cause) + "\n";
        return kExitOk;
    }

    int Restore(Variant device, const std::string& id) {
        // Read is given the device's image size; any failure is reported as an unreadable backup
        // before the device's connection is checked.
        const auto image = BackupFolderOf(device).Read(id, d_.ImageSize(device));
        if (!image) return BadArguments(T("backup.unreadable"), false);
        return Overwrite(device, {BackupReason::Restore, id}, [&] { return d_.WriteImage(device, *image); },
                         T("cli.done.restore", {id, DeviceName(device)}));
    }

    // The layout of a macro file: --layout, else the file's name, else the only layout
    // whose records its size fits.
    std::optional<Variant> LayoutOf(const std::string& file, std::size_t size) {
        // --layout is final: a word VariantOfWord does not know gives no layout instead of falling
        // back to the name or the size.
        if (layout_) return VariantOfWord(*layout_);
        const std::string name = Lower(ui::FileNameOf(file));
        for (const VariantInfo& info : kVariants)
            if (Lower(MacroLayoutOf(info.variant).fileName) == name) return info.variant;
        std::optional<Variant> only;
        for (const VariantInfo& info : kVariants) {
            const std::size_t record = MacroLayoutOf(info.variant).RecordSize();
            // The size must be a non-zero multiple of the record size; e.g. with 100-byte records
            // a 300-byte file fits and a 250-byte file does not.
            if (size == 0 || size % record != 0) continue;
            // Tern and Plover share one layout: either reads the file the same.
            if (only && MacroLayoutOf(*only).RecordSize() == record && MacroLayoutOf(*only).family == MacroLayoutOf(info.variant).family)
                continue;
            // A second, different layout also fits the size, so none is chosen and the user has to
            // give --layout.
            if (only) return std::nullopt;
            only = info.variant;
        }
        return only;
    }

    int MacroShow(const std::string& file) {
        std::string bytes;
        // Any ReadWholeFile status other than Ok, with 204,800 bytes as the limit passed, ends in
        // the file-read error.
        if (ui::ReadWholeFile(file, 204800, bytes) != ui::ReadStatus::Ok) return BadArguments(T("cli.error.file_read", {file}), false);
        const std::optional<Variant> layout = LayoutOf(file, bytes.size());
        if (!layout) return BadArguments(T("cli.error.layout"), false);
        const MacroLayout& l = MacroLayoutOf(*layout);
        // Views the string's bytes as unsigned bytes without copying, so bytes must stay alive
        // through the parse below.
        const std::span<const std::uint8_t> data(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
        // Key steps carry the key's name as a comment (buttons have their own words).
        StepNames names;
        names.key = [](int code) { return std::string(KeyCodeName(code)); };
        io_.out += MacroFileToText(l, ParseMacroRecords(l, data), names);
        return kExitOk;
    }

    int MacroBuild(const std::string& textFile, const std::string& file) {
        std::string text;
        // The text file is read with a limit of 1 << 20 bytes, i.e. 1,048,576.
        if (ui::ReadWholeFile(textFile, 1 << 20, text) != ui::ReadStatus::Ok)
            return BadArguments(T("cli.error.file_read", {textFile}), false);
        // Windows editors and PowerShell's redirection write a byte-order mark, or UTF-16.
        const std::optional<std::string> utf8 = MacroTextFromFileBytes(text);
        MacroTextError error{0, "the text is neither UTF-8 nor whole UTF-16"};
        const auto parsed = utf8 ? ParseMacroText(*utf8, error) : std::nullopt;
        if (!parsed) return BadArguments(T("cli.error.text", {textFile, std::to_string(error.line), error.message}), false);
        // The record layout comes from the parsed text itself, not from the output file's name.
        const SerializedMacros out = SerializeMacroRecords(MacroLayoutOf(parsed->layout), parsed->macros);
        // Fails when a macro does not fit its record; its name is shown as UTF-8, or "?" if it
        // cannot be converted.
        if (!out.ok)
            return BadArguments(T("cli.error.macro_too_long", {MacroUtf8(out.tooLongName).value_or("?")}), false);
        if (!ui::WriteFileAtomically(file, out.bytes)) return Refused(T("cli.error.file_write"));
        io_.out += T("cli.done.macro_build", {std::to_string(parsed->macros.size()), file}) + "\n";
        return kExitOk;
    }

    CliDevices& d_;
    CliIo& io_;
    // Set by --yes or -y anywhere in the arguments; lets BackupFirst go on without a backup and
    // without asking.
    bool yes_ = false;
    // The --layout value, stored only after the argument count has passed; LayoutOf reads it.
    std::optional<std::string> layout_;
};

} // namespace

// A new Runner per call, so yes_ and layout_ never carry over from one Run to the next.
int Run(const std::vector<std::string>& args, CliDevices& devices, CliIo& io) { return Runner(devices, io).Run(args); }

} // namespace halvoren::cli
