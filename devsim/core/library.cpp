/*
 * Turns each exported call into a run of the variant's model on the device state kept in the
 * shared folder, and delivers the device's reports on a separate thread. call waits the latency,
 * then under the folder's lock does one of three things: it consumes an injected failure, refuses
 * because the device is offline, or runs the model through Access. A restart requested by the
 * model is carried out by afterRestart after the lock is released, either as a delayed reset
 * report or as a removed/arrived pair. Registering a change handler starts a bell thread, which
 * waits for presses signalled by other processes and hands each one to the report thread.
 */
#include "devsim/core/library.h"

#include <cstdlib>
#include <vector>

#include "devsim/os/os.h"

namespace devsim {

namespace {

// Falls back to the default when the variable is unset, not wholly a number, negative or above
// 60000. For example, "250" gives 250 ms and "25x" gives the fallback.
std::chrono::milliseconds EnvMs(const char* name, std::chrono::milliseconds fallback) {
    std::string v = os::EnvVar(name);
    if (v.empty()) return fallback;
    char* end = nullptr;
    long n = std::strtol(v.c_str(), &end, 10);
    if (*end != '\0' || n < 0 || n > 60000) return fallback;
    return std::chrono::milliseconds(n);
}

// One bell per variant and process, for example "tern.1234" under bells/, so each process that
// listens has its own file to be rung.
std::filesystem::path BellFile(const StateFolder& folder, Variant v, int pid) {
    return folder.bellsFolder() / (std::string(Info(v).key) + "." + std::to_string(pid));
}

} // namespace

LibraryOptions LibraryOptions::FromEnvironment() {
    LibraryOptions o;
    o.latency = EnvMs("HALVOREN_DEVSIM_LATENCY_MS", o.latency);
    o.restartTime = EnvMs("HALVOREN_DEVSIM_RESTART_MS", o.restartTime);
    return o;
}

// The product id is 0xDE00 plus the variant code in four hex digits: tern's code 4 gives "DE04".
// The key is widened one character at a time.
std::wstring InterfacePath(Variant v) {
    std::wstring key(Info(v).key.begin(), Info(v).key.end());
    wchar_t pid[8];
    swprintf(pid, 8, L"%04X", 0xDE00 + Info(v).code);
    return L"\\\\?\\HID#VID_0000&PID_" + std::wstring(pid) + L"#devsim_" + key +
           L"#{4d1e55b2-f16f-11cf-88cb-001111000030}";
}

// What a model may do during one call; restarts are carried out once the call is over.
class Library::Access : public DeviceAccess {
public:
    Access(Library& lib, DeviceState& s) : lib_(lib), state_(s) {}
    DeviceState& state() override { return state_; }
    void setChangeHandler(ChangeHandlerFn h, void* c) override { lib_.setChangeHandler(h, c); }
    void setResetHandler(ResetHandlerFn h, void* c) override { lib_.setResetHandler(h, c); }
    // Only records the request and moves the offline time forward by restartTime. The
    // notifications are posted by call once the updated state is stored.
    void restart() override {
        restarted = true;
        state_.offlineUntilMs = NowMs() + lib_.options_.restartTime.count();
    }
    bool restarted = false;

private:
    Library& lib_;
    DeviceState& state_;
};

Library::Library(Variant v, std::shared_ptr<StateFolder> folder, LibraryOptions options)
    : variant_(v), model_(ModelOf(v)), folder_(std::move(folder)), options_(std::move(options)) {}

// stopping_ is set before the ring, so the woken bell thread returns instead of posting again. The
// bell thread is joined first because it posts into reports_.
Library::~Library() {
    stopping_ = true;
    if (bellThread_.joinable()) {
        bell_->ring();
        bellThread_.join();
    }
    reports_.reset(); // joins the report thread before the rest goes
}

int Library::call(std::string_view name, std::string_view spec, const std::uintptr_t* words, std::size_t count) {
    // Sleeping before update keeps the folder's lock free during the latency.
    if (options_.latency.count() > 0) std::this_thread::sleep_for(options_.latency);

    std::vector<ArgType> types;
    if (!ParseArgTypes(spec, types)) types.clear(); // read every argument as an integer
    CallArgs args(std::move(types), words, count);
    // Failures are keyed by the full exported name, while the model receives the name without the
    // suffix.
    const std::string fullName(name);
    const std::string_view entry = EntryOf(variant_, name);

    int result = kFailed;
    bool restarted = false;
    folder_->update(variant_, [&](DeviceState& s) {
        bool changed = false;
        auto failure = s.failures.find(fullName);
        // An injected failure takes precedence over everything, even an offline device. A count of
        // 2 fails this call and leaves 1; the next call fails and erases the entry. kFailAlways is
        // never decremented. changed is set so the new count is stored.
        if (failure != s.failures.end()) {
            result = kFailed;
            if (failure->second != kFailAlways && --failure->second <= 0) s.failures.erase(failure);
            changed = true;
        } else if (!s.online(NowMs()) && !model_.libraryOnly(entry)) {
            result = kFailed; // nobody answers: unplugged, or busy restarting
        } else {
            // The copy taken before the call detects a memory change. Only a restart or changed
            // memory bytes make the new state get stored.
            DeviceState before = s;
            Access access(*this, s);
            result = model_.call(entry, args, access).value_or(kFailed);
            restarted = access.restarted;
            changed = restarted || s.memory.bytes() != before.memory.bytes();
        }
        // Every call is traced, failed ones included, with the name as exported and the result.
        if (!s.tracePath.empty()) os::AppendLine(s.tracePath, args.format(name) + " -> " + std::to_string(result));
        return changed;
    });
    // Runs after update has returned, so the state with the new offline time is already stored.
    if (restarted) afterRestart();
    return result;
}

// The report thread is created on first need, under mutex_.
ReportThread& Library::reports() {
    std::lock_guard lock(mutex_);
    if (!reports_) reports_ = std::make_unique<ReportThread>();
    return *reports_;
}

void Library::setChangeHandler(ChangeHandlerFn handler, void* context) {
    {
        std::lock_guard lock(mutex_);
        changeHandler_ = handler;
        changeContext_ = context;
    }
    // The handler is stored before listening starts, so the first delivered press already finds
    // it.
    listenForPresses();
}

void Library::setResetHandler(ResetHandlerFn handler, void* context) {
    std::lock_guard lock(mutex_);
    resetHandler_ = handler;
    resetContext_ = context;
}

void Library::afterRestart() {
    const auto away = options_.restartTime;
    if (model_.restartKind() == RestartKind::resetReport) {
        // Back after the restart: report to the handler registered by then.
        reports().post([this] {
            ResetHandlerFn handler;
            void* context;
            {
                std::lock_guard lock(mutex_);
                handler = resetHandler_;
                context = resetContext_;
            }
            if (!handler) return;
            int status = 0;
            handler(&status, context);
        }, away);
        return;
    }
    auto notify = [this](bool arrival) {
        if (options_.deviceChange) options_.deviceChange(arrival);
        else os::SendDeviceChange(arrival, InterfacePath(variant_), true);
    };
    // Removal is sent at once and arrival after restartTime. Setting deviceChange in the options
    // routes both to a callback instead of the system notification.
    reports().post([notify] { notify(false); });
    reports().post([notify] { notify(true); }, away);
}

// Presses of the device's buttons come from another process (the control tool): it
// bumps the press counter and rings every listener's doorbell. The bell thread only
// waits; the report itself runs on the report thread.
void Library::listenForPresses() {
    std::lock_guard lock(mutex_);
    // At most one bell thread per library. If the doorbell cannot be created, bellThread_ stays
    // unjoinable and a later registration tries again.
    if (bellThread_.joinable()) return;
    bell_ = std::make_unique<os::Doorbell>(BellFile(*folder_, variant_, os::CurrentProcessId()));
    if (!bell_->ok()) return;
    // Starting from the current serial means presses made before registration are not reported.
    seenPressSerial_ = folder_->read(variant_).pressSerial;
    bellThread_ = std::thread([this] {
        while (true) {
            bell_->wait();
            if (stopping_) return;
            // Each ring posts one delivery. deliverPress drops any delivery that finds the serial
            // unchanged.
            reports().post([this] { deliverPress(); });
        }
    });
}

void Library::deliverPress() {
    DeviceState s = folder_->read(variant_);
    ChangeHandlerFn handler;
    void* context;
    {
        std::lock_guard lock(mutex_);
        // Several presses between two deliveries give a single report with the latest state. With
        // 3 seen and 5 stored, one report is made and 5 is recorded; the next ring finds 5 and
        // returns.
        if (s.pressSerial == seenPressSerial_) return;
        seenPressSerial_ = s.pressSerial;
        handler = changeHandler_;
        context = changeContext_;
    }
    int profile = 0, stage = 0;
    // No report when no handler is registered or the model produces none for this state.
    if (handler && model_.changeReport(s, profile, stage)) handler(&profile, &stage, context);
}

Library& ProcessLibrary(Variant v) {
    static std::mutex mutex;
    static std::shared_ptr<StateFolder> folder;
    static Library* libraries[kVariantCount] = {};
    std::lock_guard lock(mutex);
    // One folder for every variant, whose new devices start from the model's configuration 1.
    if (!folder)
        folder = std::make_shared<StateFolder>(StateFolder::DefaultPath(),
                                               [](Variant x) { return ModelOf(x).factoryImage(1); });
    Library*& lib = libraries[static_cast<int>(v)];
    // Never destroyed: the threads may still run while the process ends.
    if (!lib) lib = new Library(v, folder, LibraryOptions::FromEnvironment());
    return *lib;
}

} // namespace devsim
