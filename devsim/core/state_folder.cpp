/*
 * Stores each device as a key=value text file plus its raw flash file in the shared folder, and
 * serialises access across threads and processes. update and read first take a Guard: the
 * recursive mutex, plus the lock file on the outermost use. They then load the state. A missing
 * state file creates the factory device; otherwise the text is parsed, and the flash is reread
 * only when its generation differs from the cached one. save bumps the generation and rewrites the
 * flash only when its bytes changed, and always rewrites the state file.
 */
#include "devsim/core/state_folder.h"

#include <chrono>
#include <optional>
#include <string_view>

#include "devsim/os/os.h"

namespace devsim {

namespace fs = std::filesystem;

std::int64_t NowMs() {
    using namespace std::chrono;
    // The system clock, not a steady one, because offline times are compared between processes
    // through the file.
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

namespace {

// Files are read without iostreams: the engine library then carries none of their code,
// which would be loaded into every process that uses a device.
std::string ReadText(const fs::path& file) {
    std::vector<std::uint8_t> bytes;
    if (!os::ReadWholeFile(file, bytes)) return {};
    return std::string(bytes.begin(), bytes.end());
}

bool ReadBytes(const fs::path& file, std::vector<std::uint8_t>& out) { return os::ReadWholeFile(file, out); }

// Calls take(line) for every line of text, without its line end.
template <typename Take>
void ForEachLine(std::string_view text, Take take) {
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        // Handles "\r\n" endings. A last line without a line end is still taken, and a trailing
        // newline adds no empty line.
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        take(std::string(line));
        if (end == std::string_view::npos) break;
        text.remove_prefix(end + 1);
    }
}

// Under Wine a Unix path in the environment ("/home/...") names drive Z:.
fs::path FromEnvironment(std::string value) {
#ifdef _WIN32
    // For example, "/home/x/sim" becomes "Z:/home/x/sim".
    if (!value.empty() && value[0] == '/') value = "Z:" + value;
#endif
    return fs::path(value);
}

// Memory and the trace path are not written here. Failures become "fail.<name>=N", or "=all" for
// kFailAlways.
std::string Serialise(const DeviceState& s) {
    std::string o;
    o += "present=" + std::string(s.present ? "1" : "0") + "\n";
    o += "model=" + std::string(s.stripModel ? "strip" : "standard") + "\n";
    o += "offline_until=" + std::to_string(s.offlineUntilMs) + "\n";
    o += "press_serial=" + std::to_string(s.pressSerial) + "\n";
    o += "memory_generation=" + std::to_string(s.memoryGeneration) + "\n";
    for (const auto& [name, count] : s.failures)
        o += "fail." + name + "=" + (count == kFailAlways ? std::string("all") : std::to_string(count)) + "\n";
    return o;
}

void Parse(const std::string& text, DeviceState& s) {
    // Lines without '=' and unknown keys are skipped, and missing keys keep their defaults. Only
    // "1" counts as present, so "present=yes" gives false. "fail.Device_Get_VID_Tern=all" maps
    // that name to kFailAlways.
    ForEachLine(text, [&s](const std::string& line) {
        auto eq = line.find('=');
        if (eq == std::string::npos) return;
        std::string key = line.substr(0, eq), value = line.substr(eq + 1);
        try {
            if (key == "present") s.present = value == "1";
            else if (key == "model") s.stripModel = value == "strip";
            else if (key == "offline_until") s.offlineUntilMs = std::stoll(value);
            else if (key == "press_serial") s.pressSerial = static_cast<std::uint32_t>(std::stoul(value));
            else if (key == "memory_generation") s.memoryGeneration = std::stoull(value);
            else if (key.rfind("fail.", 0) == 0) s.failures[key.substr(5)] = value == "all" ? kFailAlways : std::stoi(value);
        } catch (const std::exception&) {
            // A damaged line keeps the default; the rest of the file still counts.
        }
    });
}

std::vector<std::uint8_t> Bytes(const std::string& text) { return {text.begin(), text.end()}; }

// Paths pass through UTF-8, so non-ASCII file names survive the text file.
fs::path FromUtf8(const std::string& text) { return fs::path(std::u8string(text.begin(), text.end())); }

std::string ToUtf8(const fs::path& path) {
    std::u8string u = path.u8string();
    return std::string(u.begin(), u.end());
}

fs::path TraceSetting(const fs::path& settingsFile) {
    const std::string key = "trace=";
    std::optional<fs::path> trace; // the first setting counts
    ForEachLine(ReadText(settingsFile), [&](const std::string& line) {
        if (!trace && line.rfind(key, 0) == 0) trace = FromUtf8(line.substr(key.size()));
    });
    return trace.value_or(fs::path());
}

} // namespace

class StateFolder::Guard {
public:
    // The mutex is locked before depth_ is touched, so only the holding thread changes it. Only
    // depth 0 takes the lock file.
    explicit Guard(StateFolder& f) : folder_(f), lock_(f.mutex_) {
        if (folder_.depth_++ == 0) file_.emplace(folder_.dir_ / "lock");
    }
    ~Guard() { --folder_.depth_; }

private:
    StateFolder& folder_;
    std::unique_lock<std::recursive_mutex> lock_;
    std::optional<os::FileLock> file_;
};

// Directory errors are ignored here. Making the path absolute keeps it independent of later
// working-directory changes.
StateFolder::StateFolder(fs::path dir, FactoryMemory factory) : dir_(std::move(dir)), factory_(std::move(factory)) {
    std::error_code ec;
    fs::create_directories(dir_, ec);
    fs::create_directories(bellsFolder(), ec);
    dir_ = fs::absolute(dir_, ec);
}

fs::path StateFolder::DefaultPath() {
    std::string env = os::EnvVar("HALVOREN_DEVSIM_DIR");
    if (!env.empty()) return FromEnvironment(env);
    return os::DefaultStateParent() / "CorVant_DeviceEmulator";
}

DeviceState StateFolder::load(Variant v) {
    DeviceState s;
    const fs::path stateFile = dir_ / (std::string(Info(v).key) + ".state");
    const fs::path flashFile = dir_ / (std::string(Info(v).key) + ".flash");
    // A first use writes both files with generation 1, so later loads take the parse path.
    if (!fs::exists(stateFile)) {
        // A device out of the box: factory configuration 1.
        s.memory = factory_(v);
        s.memoryGeneration = 1;
        os::WriteFileAtomically(flashFile, s.memory.bytes());
        os::WriteFileAtomically(stateFile, Bytes(Serialise(s)));
    } else {
        Parse(ReadText(stateFile), s);
    }
    Cached& c = cache_[v];
    // A flash file rewritten by another process is noticed because the generation in its state
    // file moved on. A missing flash reads as erased: memorySize bytes of 0xFF, for example 2048
    // for tern.
    if (!c.valid || c.generation != s.memoryGeneration) {
        std::vector<std::uint8_t> bytes;
        if (!ReadBytes(flashFile, bytes)) bytes.assign(Info(v).memorySize, 0xFF); // erased flash
        c.memory = ConfigMemory(std::move(bytes));
        c.generation = s.memoryGeneration;
        c.valid = true;
    }
    s.memory = c.memory;
    // Read on every load, so a trace setting changed by another process applies from the next
    // call.
    s.tracePath = TraceSetting(dir_ / "settings.state");
    return s;
}

void StateFolder::save(Variant v, const DeviceState& before, const DeviceState& after) {
    DeviceState s = after;
    if (s.memory.bytes() != before.memory.bytes()) {
        // The generation is always the loaded one plus 1, whatever fn set. The cache is refreshed
        // directly so this process does not reread the file.
        s.memoryGeneration = before.memoryGeneration + 1;
        os::WriteFileAtomically(dir_ / (std::string(Info(v).key) + ".flash"), s.memory.bytes());
        cache_[v] = {s.memoryGeneration, true, s.memory};
    }
    os::WriteFileAtomically(dir_ / (std::string(Info(v).key) + ".state"), Bytes(Serialise(s)));
}

void StateFolder::update(Variant v, const std::function<bool(DeviceState&)>& fn) {
    Guard guard(*this);
    DeviceState before = load(v);
    DeviceState after = before;
    // When fn returns false, its edits are discarded.
    if (fn(after)) save(v, before, after);
}

DeviceState StateFolder::read(Variant v) {
    Guard guard(*this);
    return load(v);
}

fs::path StateFolder::tracePath() {
    Guard guard(*this);
    return TraceSetting(dir_ / "settings.state");
}

void StateFolder::setTracePath(const fs::path& file) {
    Guard guard(*this);
    // The file is replaced as a whole, and an empty path leaves it empty, which turns tracing off.
    std::string text = file.empty() ? std::string() : "trace=" + ToUtf8(file) + "\n";
    os::WriteFileAtomically(dir_ / "settings.state", Bytes(text));
}

} // namespace devsim
