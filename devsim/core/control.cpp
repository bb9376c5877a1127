/*
 * Carries out control commands against the shared state folder. Each change goes through
 * folder_->update with a callback that edits the variant's DeviceState and returns true, or false
 * from press when nothing changed. After a successful press, the doorbell of every listener
 * registered for that variant is rung. list reads each state and prints one line per variant, plus
 * the trace setting.
 */
#include "devsim/core/control.h"

#include <sstream>

#include "devsim/core/device_model.h"
#include "devsim/os/os.h"

namespace devsim {

namespace fs = std::filesystem;

std::shared_ptr<StateFolder> Control::OpenFolder(const fs::path& dir) {
    // The folder is given a function producing the variant's factoryImage(1), the same image
    // reset() writes.
    return std::make_shared<StateFolder>(dir, [](Variant v) { return ModelOf(v).factoryImage(1); });
}

std::string Control::list() {
    std::ostringstream out;
    for (Variant v : kAllVariants) {
        DeviceState s = folder_->read(v);
        out << Info(v).key << ": " << (s.present ? "plugged" : "unplugged");
        // A present device can still be offline while online(NowMs()) is false, which is shown as
        // restarting.
        if (s.present && !s.online(NowMs())) out << " (restarting)";
        if (v == Variant::tern) out << ", " << (s.stripModel ? "strip" : "standard") << " model";
        out << ", " << (s.memory.valid(v) ? "configuration valid" : "no valid configuration");
        for (const auto& [name, count] : s.failures)
            out << ", fails " << name << " " << (count == kFailAlways ? std::string("always") : std::to_string(count) + "x");
        out << "\n";
    }
    fs::path trace = folder_->tracePath();
    out << "trace: " << (trace.empty() ? std::string("off") : trace.string()) << "\n";
    return out.str();
}

void Control::setPresent(Variant v, bool present) {
    folder_->update(v, [&](DeviceState& s) {
        s.present = present;
        // offlineUntilMs is zeroed along with the presence change, as reset() also does.
        s.offlineUntilMs = 0;
        return true;
    });
}

bool Control::press(Variant v, std::string_view button, int number, std::string& error) {
    bool ok = false;
    folder_->update(v, [&](DeviceState& s) {
        // An offline device rejects the press, and error says why.
        if (!s.online(NowMs())) {
            error = "the device is not plugged in";
            return false;
        }
        ok = ModelOf(v).press(s, button, number);
        if (!ok) error = "the device has no " + std::string(button) + " " + std::to_string(number);
        return ok;
    });
    // Listeners are rung only after update has returned, outside the folder's callback.
    if (ok) ringListeners(v);
    return ok;
}

void Control::ringListeners(Variant v) {
    const std::string prefix = std::string(Info(v).key) + ".";
    std::error_code ec;
    // With an error_code, an unreadable bells folder simply yields no entries.
    for (const auto& entry : fs::directory_iterator(folder_->bellsFolder(), ec)) {
        std::string name = entry.path().filename().string();
        // For a key k, a bell file named k.1234 matches, while k.1234.tmp and the files of other
        // variants do not.
        if (name.rfind(prefix, 0) != 0 || name.find('.', prefix.size()) != std::string::npos) continue;
        if (!os::RingDoorbell(entry.path())) fs::remove(entry.path(), ec); // its process is gone
    }
}

void Control::corrupt(Variant v) {
    folder_->update(v, [](DeviceState& s) {
        s.memory.corrupt();
        return true;
    });
}

void Control::fail(Variant v, const std::string& entryPoint, int count) {
    folder_->update(v, [&](DeviceState& s) {
        // The count replaces any earlier setting for the same entry point.
        s.failures[entryPoint] = count;
        return true;
    });
}

void Control::clearFailures(Variant v) {
    folder_->update(v, [](DeviceState& s) {
        s.failures.clear();
        return true;
    });
}

// An empty path turns tracing off, which list shows as "off"; any other path is made absolute
// against this process's working directory.
void Control::trace(const fs::path& file) { folder_->setTracePath(file.empty() ? file : fs::absolute(file)); }

void Control::reset(Variant v) {
    folder_->update(v, [&](DeviceState& s) {
        s.present = true;
        s.stripModel = false;
        s.offlineUntilMs = 0;
        s.failures.clear();
        // reset restores every field list reports: present, standard model, no pending restart, no
        // failures and factory memory.
        s.memory = ModelOf(v).factoryImage(1);
        return true;
    });
}

bool Control::setStripModel(Variant v, bool strip, std::string& error) {
    // Other variants leave error set and change nothing.
    if (v != Variant::tern) {
        error = "only the tern has a strip model";
        return false;
    }
    folder_->update(v, [&](DeviceState& s) {
        s.stripModel = strip;
        return true;
    });
    return true;
}

} // namespace devsim
