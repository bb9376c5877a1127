#include "devsim/core/state_folder.h"

#include <chrono>
#include <optional>
#include <fstream>
#include <sstream>

#include "devsim/os/os.h"

namespace devsim {

namespace fs = std::filesystem;

std::int64_t NowMs() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

namespace {

std::string ReadText(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

bool ReadBytes(const fs::path& file, std::vector<std::uint8_t>& out) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return false;
    out.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return true;
}

// Under Wine a Unix path in the environment ("/home/...") names drive Z:.
fs::path FromEnvironment(std::string value) {
#ifdef _WIN32
    if (!value.empty() && value[0] == '/') value = "Z:" + value;
#endif
    return fs::path(value);
}

std::string Serialise(const DeviceState& s) {
    std::ostringstream o;
    o << "present=" << (s.present ? 1 : 0) << "\n"
      << "model=" << (s.stripModel ? "strip" : "standard") << "\n"
      << "offline_until=" << s.offlineUntilMs << "\n"
      << "press_serial=" << s.pressSerial << "\n"
      << "memory_generation=" << s.memoryGeneration << "\n";
    for (const auto& [name, count] : s.failures)
        o << "fail." << name << "=" << (count == kFailAlways ? std::string("all") : std::to_string(count)) << "\n";
    return o.str();
}

void Parse(const std::string& text, DeviceState& s) {
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        auto eq = line.find('=');
        if (eq == std::string::npos) continue;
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
    }
}

std::vector<std::uint8_t> Bytes(const std::string& text) { return {text.begin(), text.end()}; }

fs::path FromUtf8(const std::string& text) { return fs::path(std::u8string(text.begin(), text.end())); }

std::string ToUtf8(const fs::path& path) {
    std::u8string u = path.u8string();
    return std::string(u.begin(), u.end());
}

fs::path TraceSetting(const fs::path& settingsFile) {
    std::istringstream in(ReadText(settingsFile));
    std::string line;
    const std::string key = "trace=";
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.rfind(key, 0) == 0) return FromUtf8(line.substr(key.size()));
    }
    return {};
}

} // namespace

class StateFolder::Guard {
public:
    explicit Guard(StateFolder& f) : folder_(f), lock_(f.mutex_) {
        if (folder_.depth_++ == 0) file_.emplace(folder_.dir_ / "lock");
    }
    ~Guard() { --folder_.depth_; }

private:
    StateFolder& folder_;
    std::unique_lock<std::recursive_mutex> lock_;
    std::optional<os::FileLock> file_;
};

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
    if (!c.valid || c.generation != s.memoryGeneration) {
        std::vector<std::uint8_t> bytes;
        if (!ReadBytes(flashFile, bytes)) bytes.assign(Info(v).memorySize, 0xFF); // erased flash
        c.memory = ConfigMemory(std::move(bytes));
        c.generation = s.memoryGeneration;
        c.valid = true;
    }
    s.memory = c.memory;
    s.tracePath = TraceSetting(dir_ / "settings.state");
    return s;
}

void StateFolder::save(Variant v, const DeviceState& before, const DeviceState& after) {
    DeviceState s = after;
    if (s.memory.bytes() != before.memory.bytes()) {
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
    std::string text = file.empty() ? std::string() : "trace=" + ToUtf8(file) + "\n";
    os::WriteFileAtomically(dir_ / "settings.state", Bytes(text));
}

} // namespace devsim
