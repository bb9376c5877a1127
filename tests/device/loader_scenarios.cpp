// The device library loader against real libraries: each run works in a folder holding a
// chosen set of stand-in libraries (device/CMakeLists.txt) and names that set:
//   device_loader_scenarios all|tern_only|none|damaged
// The manager is created once per process, so each set needs a process of its own.
#include <gtest/gtest.h>

#include <barrier>
#include <cstdio>
#include <cstring>
#include <string>
#include <thread>

#include "device/dll_function_manager.h"

namespace {

using device::DLLFunctionManager;
using device::EntryPoint;
using device::Variant;

std::string g_scenario;
DLLFunctionManager* g_firstCalls[2] = {nullptr, nullptr};

bool Expected(Variant lib) {
    if (g_scenario == "all") return true;
    if (g_scenario == "tern_only") return lib == Variant::Tern;
    return false;
}

// Calls a slot with zero or null for every argument: enough for the stand-ins (which
// ignore their arguments) and for the stand-in libraries (which ignore them as well).
template <typename... A>
int CallWithNullArguments(int (*slot)(A...)) {
    return slot(A{}...);
}

TEST(DeviceLoader, FirstCallsFromTwoThreadsShareOneInstance) {
    ASSERT_NE(g_firstCalls[0], nullptr);
    EXPECT_EQ(g_firstCalls[0], g_firstCalls[1]);
    EXPECT_EQ(g_firstCalls[0], DLLFunctionManager::GetInstance());
    EXPECT_EQ(DLLFunctionManager::GetInstance(), DLLFunctionManager::GetInstance());
}

// Each library is loaded or says why not: missing, or there but not loading. None of these
// stand-ins is the program's emulator.
TEST(DeviceLoader, LoadsExactlyThePresentLibrariesAndTellsWhyTheOthersAreNot) {
    const DLLFunctionManager& m = *DLLFunctionManager::GetInstance();
    for (const halvoren::VariantInfo& info : halvoren::kVariants) {
        SCOPED_TRACE(info.library);
        EXPECT_EQ(m.Module(info.variant) != nullptr, Expected(info.variant));
        platform::LibraryProblem problem = platform::LibraryProblem::Missing;
        if (Expected(info.variant)) problem = platform::LibraryProblem::None;
        else if (g_scenario == "damaged" && info.variant == Variant::Tern) problem = platform::LibraryProblem::CannotLoad;
        EXPECT_EQ(m.Problem(info.variant), problem);
        EXPECT_FALSE(m.Emulated(info.variant));
    }
    EXPECT_EQ(DLLFunctionManager::IfLoaded(), &m);
}

TEST(DeviceLoader, FindsEveryNameOfThePresentLibrariesAndNoOther) {
    const DLLFunctionManager& m = *DLLFunctionManager::GetInstance();
    int found = 0;
    int expected = 0;
    for (int i = 0; i < device::kEntryPointCount; ++i) {
        const auto e = static_cast<EntryPoint>(i);
        EXPECT_EQ(m.Found(e), Expected(device::LibraryOf(e))) << device::RowOf(e).name;
        found += m.Found(e);
        expected += Expected(device::LibraryOf(e));
    }
    EXPECT_EQ(found, expected);
    if (g_scenario == "tern_only") EXPECT_EQ(found, 55);
    if (g_scenario == "all") EXPECT_EQ(found, 271);
}

// Every slot can be called: a found one reaches its library (which returns 0), a missing
// one returns the failure result instead of crashing.
TEST(DeviceLoader, EverySlotIsCallable) {
    DLLFunctionManager& m = *DLLFunctionManager::GetInstance();
#define HV_CALL_SLOT(Name, Spec, Params, Args)                                  \
    EXPECT_EQ(CallWithNullArguments(m.Name),                                    \
              m.Found(EntryPoint::Name) ? 0 : device::kMissingEntryPointResult) \
        << #Name;
    HALVOREN_ALL_ENTRY_POINTS(HV_CALL_SLOT)
#undef HV_CALL_SLOT
}

} // namespace

int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    if (argc != 2 || (std::strcmp(argv[1], "all") != 0 && std::strcmp(argv[1], "tern_only") != 0 &&
                      std::strcmp(argv[1], "none") != 0 && std::strcmp(argv[1], "damaged") != 0)) {
        std::fprintf(stderr, "usage: %s all|tern_only|none|damaged (run in the folder of that library set)\n", argv[0]);
        return 2;
    }
    g_scenario = argv[1];
    if (DLLFunctionManager::IfLoaded() != nullptr) return 3; // nothing may load before the first request
    // The process's first two requests for the manager, made at the same moment.
    std::barrier start(2);
    auto request = [&](int i) {
        start.arrive_and_wait();
        g_firstCalls[i] = DLLFunctionManager::GetInstance();
    };
    std::thread a(request, 0);
    std::thread b(request, 1);
    a.join();
    b.join();
    return RUN_ALL_TESTS();
}
