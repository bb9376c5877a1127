/*
 * Runs one command line of the control tool against Control and returns its exit code. Help, list
 * and trace are handled first; every other command must be one of kVariantCommands and name a
 * known variant in args[1], and only then is its own argument count checked. A wrong argument
 * count or value prints the problem and the full usage to err and returns kExitUsage. A press the
 * device refuses returns kExitFailed instead.
 */
#include "devsim/tool/commands.h"

#include <algorithm>
#include <charconv>

namespace devsim {

// Printed alone on stdout for help, and after the problem on stderr for every usage error.
const char* const kUsage =
    "usage: devsim COMMAND\n"
    "  list                                show every device\n"
    "  plug VARIANT | unplug VARIANT       connect or disconnect a device\n"
    "  press VARIANT profile|stage N       press the device's own button (N from 1)\n"
    "  corrupt VARIANT                     damage the configuration memory\n"
    "  fail VARIANT ENTRYPOINT [COUNT]     make an entry point fail COUNT times (always without COUNT)\n"
    "  fail VARIANT clear                  stop all injected failures of the device\n"
    "  trace FILE | trace off              log every call of every library to FILE\n"
    "  reset VARIANT                       factory state (configuration 1, plugged, no failures)\n"
    "  model tern strip|standard           make the Tern the LED-strip model or the standard one\n"
    "VARIANT: wren, heron, heron_driver, tern, plover, avocet\n"
    "The state folder is %HALVOREN_DEVSIM_DIR%, else %LOCALAPPDATA%\\CorVant_DeviceEmulator.\n";

namespace {

// The whole text must be a decimal int: "3" passes, while "3x", "" and "+3" fail; "-1" parses and
// is left for the caller's range check.
bool ParseCount(const std::string& text, int& value) {
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    return ec == std::errc() && end == text.data() + text.size();
}

// Always returns kExitUsage, so every argument error ends with the same exit code.
int Usage(std::ostream& err, const std::string& problem) {
    err << "devsim: " << problem << "\n" << kUsage;
    return kExitUsage;
}

} // namespace

int RunCommand(const std::vector<std::string>& args, Control& control, const PresenceNotifier& notify,
               std::ostream& out, std::ostream& err) {
    if (args.empty()) return Usage(err, "no command");
    const std::string& cmd = args[0];
    auto argc = args.size();

    if (cmd == "help" || cmd == "--help" || cmd == "-h") {
        out << kUsage;
        return kExitOk;
    }
    // "list x" falls through to the kVariantCommands check below and is reported as an unknown
    // command or wrong arguments.
    if (cmd == "list" && argc == 1) {
        out << control.list();
        return kExitOk;
    }
    // "off" becomes an empty path, which Control::trace gets in place of a file name.
    if (cmd == "trace" && argc == 2) {
        control.trace(args[1] == "off" ? std::filesystem::path() : std::filesystem::path(args[1]));
        return kExitOk;
    }

    static const char* const kVariantCommands[] = {"plug", "unplug", "press", "corrupt", "fail", "reset", "model"};
    if (std::find(std::begin(kVariantCommands), std::end(kVariantCommands), cmd) == std::end(kVariantCommands))
        return Usage(err, "unknown command or wrong arguments: " + cmd);
    // From here on args[1] is a variant key, whatever the command.
    if (argc < 2) return Usage(err, cmd + " needs a VARIANT");
    auto variant = VariantFromKey(args[1]);
    if (!variant) return Usage(err, "unknown variant \"" + args[1] + "\"");
    const Variant v = *variant;

    if ((cmd == "plug" || cmd == "unplug") && argc == 2) {
        bool arrival = cmd == "plug";
        // The state changes before the windows are told; an empty notifier skips the telling.
        control.setPresent(v, arrival);
        if (notify) notify(v, arrival);
        return kExitOk;
    }
    if ((cmd == "corrupt" || cmd == "reset") && argc == 2) {
        if (cmd == "corrupt") control.corrupt(v);
        else control.reset(v);
        return kExitOk;
    }
    if (cmd == "press" && argc == 4) {
        int n = 0;
        if ((args[2] != "profile" && args[2] != "stage") || !ParseCount(args[3], n))
            return Usage(err, "press takes profile N or stage N");
        std::string error;
        if (!control.press(v, args[2], n, error)) {
            err << "devsim: " << error << "\n";
            return kExitFailed;
        }
        return kExitOk;
    }
    if (cmd == "fail" && (argc == 3 || argc == 4)) {
        if (args[2] == "clear" && argc == 3) {
            control.clearFailures(v);
            return kExitOk;
        }
        // The name must match an export of this variant exactly (case-sensitive); with argc 3,
        // clear has already been handled above.
        const auto& names = Control::ExportNames(v);
        if (std::find(names.begin(), names.end(), args[2]) == names.end())
            return Usage(err, "\"" + args[2] + "\" is not an entry point of " + std::string(Info(v).library));
        // Without COUNT the failure stays until cleared; a given COUNT below 1, such as 0, is a
        // usage error.
        int count = kFailAlways;
        if (argc == 4 && (!ParseCount(args[3], count) || count < 1))
            return Usage(err, "COUNT must be a whole number from 1");
        control.fail(v, args[2], count);
        return kExitOk;
    }
    if (cmd == "model" && argc == 3) {
        if (args[2] != "strip" && args[2] != "standard") return Usage(err, "model takes strip or standard");
        std::string error;
        // A refusal of the model change is reported as a usage error (exit 2) with Control's
        // message, not as kExitFailed.
        if (!control.setStripModel(v, args[2] == "strip", error)) return Usage(err, error);
        return kExitOk;
    }
    return Usage(err, "wrong arguments for " + cmd);
}

} // namespace devsim
