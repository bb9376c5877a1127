// What the control tool does to the emulated devices, as functions: the tool maps its
// command line onto these, tests call them directly. All of it works on the shared state
// folder, so it reaches a program that is running with the libraries loaded.
#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "devsim/core/state_folder.h"
#include "devsim/core/variant.h"

namespace devsim {

class Control {
public:
    explicit Control(std::shared_ptr<StateFolder> folder) : folder_(std::move(folder)) {}

    // A folder whose never-used devices start with factory configuration 1.
    static std::shared_ptr<StateFolder> OpenFolder(const std::filesystem::path& dir);

    // One line per device: key, presence, model, configuration, injected failures.
    std::string list();
    void setPresent(Variant v, bool present);
    // A press of the device's own button; the running library then sends its change report.
    bool press(Variant v, std::string_view button, int number, std::string& error);
    void corrupt(Variant v);
    // count kFailAlways: every call until cleared.
    void fail(Variant v, const std::string& entryPoint, int count);
    void clearFailures(Variant v);
    void trace(const std::filesystem::path& file); // empty: off
    // Factory state: configuration 1, present, standard model, no failures.
    void reset(Variant v);
    bool setStripModel(Variant v, bool strip, std::string& error);

    // The exported names of a variant's library, from its table.
    static const std::vector<std::string_view>& ExportNames(Variant v);

private:
    void ringListeners(Variant v);
    std::shared_ptr<StateFolder> folder_;
};

} // namespace devsim
