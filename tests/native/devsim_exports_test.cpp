// The native build of a stand-in library, loaded like the program loads it: its exports
// are exactly its table's names, and a call through one reaches the emulator (traced).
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

TEST(DevsimExports, EveryTableNameResolvesInItsLibrary) {
    for (Variant v : devsim::kAllVariants) {
        const fs::path file = fs::path(DEVSIM_OUT_DIR) / devsim::Info(v).library;
        void* lib = dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL);
        ASSERT_NE(lib, nullptr) << dlerror();
        for (std::string_view name : devsim::Control::ExportNames(v))
            EXPECT_NE(dlsym(lib, std::string(name).c_str()), nullptr) << name;
        EXPECT_EQ(dlsym(lib, "_ZN6devsim14ProcessLibraryENS_7VariantE"), nullptr) << "engine symbols stay hidden";
        dlclose(lib);
    }
}

TEST_F(DevsimTest, CallThroughTheExportedFunctionIsTracedAndAnswered) {
    const fs::path libPath = fs::path(DEVSIM_OUT_DIR) / "Corvantis_Tern.dll";
    // A library keeps the state folder of its first call; when an earlier test of this
    // process loaded it, its folder is not ours. (CTest runs every test in its own process.)
    if (void* loaded = dlopen(libPath.c_str(), RTLD_NOW | RTLD_NOLOAD)) {
        dlclose(loaded);
        GTEST_SKIP() << "the Tern library is already loaded in this process";
    }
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
