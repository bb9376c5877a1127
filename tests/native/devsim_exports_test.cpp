// The native build of the stand-in libraries, loaded like the program loads them: their
// exports are exactly their tables' names, the emulator is one engine library they all
// forward to, and a call through any of them reaches it as that library's device (traced).
#include "devsim_test_support.h"

#include <dlfcn.h>
#include <elf.h>
#include <link.h>

#include <algorithm>
#include <fstream>
#include <set>

namespace devsimtest {
namespace {

using devsim::Variant;

// The engine library beside the stand-in libraries (devsim_engine.dll on Windows).
const fs::path kEngineFile = "devsim_engine.so";

TEST(DevsimExports, EveryTableNameResolvesInItsLibrary) {
    for (Variant v : devsim::kAllVariants) {
        const fs::path file = fs::path(DEVSIM_OUT_DIR) / devsim::Info(v).library;
        void* lib = dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL);
        ASSERT_NE(lib, nullptr) << dlerror();
        for (std::string_view name : devsim::Control::ExportNames(v))
            EXPECT_NE(dlsym(lib, std::string(name).c_str()), nullptr) << name;
        EXPECT_EQ(dlsym(lib, "_ZN6devsim14ProcessLibraryENS_7VariantE"), nullptr) << "engine symbols stay hidden";
        // The engine's entry comes from the engine library the library depends on, not
        // from a copy inside it.
        void* entry = dlsym(lib, "devsim_engine_call");
        Dl_info where{};
        ASSERT_TRUE(entry && dladdr(entry, &where)) << file;
        EXPECT_EQ(fs::path(where.dli_fname).filename(), kEngineFile) << file;
        dlclose(lib);
    }
}

// The engine keeps the state folder of its first call; when an earlier test of this
// process loaded it, its folder is not ours. (CTest runs every test in its own process.)
bool EngineAlreadyLoaded() {
    void* loaded = dlopen((fs::path(DEVSIM_OUT_DIR) / kEngineFile).c_str(), RTLD_NOW | RTLD_NOLOAD);
    if (loaded) dlclose(loaded);
    return loaded != nullptr;
}

template <class Fn, class... A> int CallExport(void* lib, const char* name, A... args) {
    auto fn = reinterpret_cast<Fn>(dlsym(lib, name));
    return fn ? fn(args...) : -1;
}

TEST_F(DevsimTest, EveryLibraryReachesTheEngineAsItsOwnDevice) {
    if (EngineAlreadyLoaded()) GTEST_SKIP() << "the engine is already loaded in this process";
    setenv("HALVOREN_DEVSIM_DIR", dir_.c_str(), 1);
    setenv("HALVOREN_DEVSIM_LATENCY_MS", "0", 1);
    Ctl().trace(dir_ / "trace.txt");
    Ctl().setPresent(Variant::heron, false);
#define DEVSIM_INIT(Name, ...) [](void* lib) { return CallExport<device::fn::Name>(lib, #Name, __VA_ARGS__); }
    const struct {
        Variant variant;
        int (*init)(void* lib);
        int answer;
        const char* traceLine;
    } cases[] = {
        {Variant::wren, DEVSIM_INIT(InitMCUDevice, 0, 0), 0, "InitMCUDevice(0,0) -> 0"},
        {Variant::heron, DEVSIM_INIT(InitMCUDevice_Heron, 0, 0), 1, "InitMCUDevice_Heron(0,0) -> 1"}, // unplugged
        {Variant::heron_driver, DEVSIM_INIT(InitMCUDevice_Heron_Driver, 0, 0, 0, 0, 0, 0), 0,
         "InitMCUDevice_Heron_Driver(0,0,0,0,0,0) -> 0"},
        {Variant::tern, DEVSIM_INIT(InitMCUDevice_Tern, 0, 0, 1), 0, "InitMCUDevice_Tern(0,0,1) -> 0"},
        {Variant::plover, DEVSIM_INIT(InitMCUDevice_Plover, 0, 0, 1), 0, "InitMCUDevice_Plover(0,0,1) -> 0"},
        {Variant::avocet, DEVSIM_INIT(InitMCUDevice_Avocet, 0, 0, 1), 0, "InitMCUDevice_Avocet(0,0,1) -> 0"},
    };
#undef DEVSIM_INIT
    std::vector<std::string> expectedTrace;
    for (const auto& c : cases) {
        const fs::path file = fs::path(DEVSIM_OUT_DIR) / devsim::Info(c.variant).library;
        void* lib = dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL);
        ASSERT_NE(lib, nullptr) << dlerror();
        EXPECT_EQ(c.init(lib), c.answer) << c.traceLine;
        expectedTrace.push_back(c.traceLine);
        dlclose(lib);
    }
    std::ifstream in(dir_ / "trace.txt");
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    EXPECT_EQ(lines, expectedTrace) << "one engine, one trace, every call under its own name";
}

TEST_F(DevsimTest, CallThroughTheExportedFunctionIsTracedAndAnswered) {
    const fs::path libPath = fs::path(DEVSIM_OUT_DIR) / "Corvantis_Tern.dll";
    if (EngineAlreadyLoaded()) GTEST_SKIP() << "the engine is already loaded in this process";
    setenv("HALVOREN_DEVSIM_DIR", dir_.c_str(), 1);
    setenv("HALVOREN_DEVSIM_LATENCY_MS", "0", 1);
    Ctl().trace(dir_ / "trace.txt");
    void* lib = dlopen(libPath.c_str(), RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(lib, nullptr) << dlerror();
    auto setColour = reinterpret_cast<device::fn::Device_Set_CPI_Color_Tern>(dlsym(lib, "Device_Set_CPI_Color_Tern"));
    auto getColour = reinterpret_cast<device::fn::Device_Get_CPI_Color_Tern>(dlsym(lib, "Device_Get_CPI_Color_Tern"));
    auto setMacro = reinterpret_cast<device::fn::Device_Set_Macro_Data_Tern>(dlsym(lib, "Device_Set_Macro_Data_Tern"));
    ASSERT_TRUE(setColour && getColour && setMacro);
    EXPECT_EQ(setColour(6, 1, 2, 3), 0);
    device::Byte r = 0, g = 0, b = 0;
    EXPECT_EQ(getColour(6, &r, &g, &b), 0);
    EXPECT_EQ((std::vector<int>{r, g, b}), (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(setMacro(-5, nullptr, nullptr, 0), 1) << "negative index other than -1";
    std::ifstream in(dir_ / "trace.txt");
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    EXPECT_EQ(lines, (std::vector<std::string>{"Device_Set_CPI_Color_Tern(6,1,2,3) -> 0",
                                               "Device_Get_CPI_Color_Tern(6,[01],[02],[03]) -> 0",
                                               "Device_Set_Macro_Data_Tern(-5,null,null,0) -> 1"}));
    dlclose(lib);
}

} // namespace
} // namespace devsimtest
