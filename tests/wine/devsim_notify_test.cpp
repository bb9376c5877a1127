// Under Wine: the control tool's plug and unplug reach a top-level window of another
// process as the device-interface notification Windows sends, and a library restarting
// its device (image write) tells its own process's windows: removal, then arrival.
#include <windows.h>
#include <dbt.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

namespace {

// The class GUID compared with each device-interface record; hidClass is true only on an exact
// match.
constexpr GUID kHid = {0x4D1E55B2, 0xF16F, 0x11CF, {0x88, 0xCB, 0x00, 0x11, 0x11, 0x00, 0x00, 0x30}};

// One WM_DEVICECHANGE as received: the event code from wParam, the device type from the broadcast
// header (0 when lParam is null), and the class match and name, which are filled only for
// device-interface records.
struct Seen {
    WPARAM event;
    DWORD deviceType;
    bool hidClass;
    std::wstring name;
};
// A global, because the window procedure has no other way to reach the test; SetUp clears it
// before each test.
std::vector<Seen> g_seen;

LRESULT CALLBACK RecordingProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    if (msg == WM_DEVICECHANGE) {
        // Events without data arrive with a null lParam and are still recorded, with only their
        // event code.
        Seen s{wp, 0, false, {}};
        if (lp) {
            auto* header = reinterpret_cast<DEV_BROADCAST_HDR*>(lp);
            s.deviceType = header->dbch_devicetype;
            // Only a device-interface broadcast carries a class GUID and a name, so the wider cast
            // is made only after the header's type is checked.
            if (header->dbch_devicetype == DBT_DEVTYP_DEVICEINTERFACE) {
                auto* record = reinterpret_cast<DEV_BROADCAST_DEVICEINTERFACE_W*>(lp);
                s.hidClass = IsEqualGUID(record->dbcc_classguid, kHid);
                s.name = record->dbcc_name;
            }
        }
        g_seen.push_back(s);
        return TRUE;
    }
    return DefWindowProcW(hwnd, msg, wp, lp);
}

class DevsimNotifyTest : public ::testing::Test {
protected:
    // The per-process folder keeps runs that happen at the same time apart. The variables are set
    // before RunTool starts devsim.exe, which inherits them because CreateProcessW gets a null
    // environment.
    void SetUp() override {
        g_seen.clear();
        wchar_t temp[MAX_PATH];
        GetTempPathW(MAX_PATH, temp);
        folder_ = std::wstring(temp) + L"devsim_notify_" + std::to_wstring(GetCurrentProcessId());
        CreateDirectoryW(folder_.c_str(), nullptr);
        SetEnvironmentVariableW(L"HALVOREN_DEVSIM_DIR", folder_.c_str());
        SetEnvironmentVariableW(L"HALVOREN_DEVSIM_LATENCY_MS", L"0");
        SetEnvironmentVariableW(L"HALVOREN_DEVSIM_RESTART_MS", L"300");
        WNDCLASSW wc{};
        wc.lpfnWndProc = RecordingProc;
        wc.hInstance = GetModuleHandleW(nullptr);
        wc.lpszClassName = L"DevsimNotifyTestWindow";
        // In a second test, the class is already registered and this call fails, but
        // CreateWindowExW still finds the class under its name.
        RegisterClassW(&wc);
        // The window has no parent, so it is a top-level window; it is never shown.
        hwnd_ = CreateWindowExW(0, wc.lpszClassName, L"devsim notify test", WS_OVERLAPPEDWINDOW, 0, 0, 100, 100,
                                nullptr, nullptr, wc.hInstance, nullptr);
        ASSERT_NE(hwnd_, nullptr);
    }
    void TearDown() override {
        if (hwnd_) DestroyWindow(hwnd_);
    }

    // Runs devsim.exe, handling sent messages while it runs. Returns its exit code.
    DWORD RunTool(const std::wstring& args) {
        // L"" joins DEVSIM_OUT_DIR to a wide literal.
        std::wstring exe = std::wstring(L"" DEVSIM_OUT_DIR) + L"/devsim.exe";
        // The executable's quoted path is repeated as the first word of the command line.
        // CreateProcessW may write into that buffer, so it gets command.data() rather than
        // c_str().
        std::wstring command = L"\"" + exe + L"\" " + args;
        STARTUPINFOW si{};
        si.cb = sizeof si;
        PROCESS_INFORMATION pi{};
        if (!CreateProcessW(exe.c_str(), command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi)) {
            ADD_FAILURE() << "cannot start devsim.exe: " << GetLastError();
            return 99;
        }
        // Each wait ends after at most 200 ms, or sooner when the process exits or a message comes
        // in. Pump then handles the messages, so the window sees notifications while the tool is
        // still running rather than after it exits. The overall limit is 20 seconds.
        auto deadline = GetTickCount64() + 20000;
        while (MsgWaitForMultipleObjects(1, &pi.hProcess, FALSE, 200, QS_ALLINPUT | QS_SENDMESSAGE) != WAIT_OBJECT_0 &&
               GetTickCount64() < deadline)
            Pump();
        // If the deadline passes first, the process is still running and the code read is
        // STILL_ACTIVE, which no test expects. The handles are closed without ending the process.
        DWORD code = 99;
        GetExitCodeProcess(pi.hProcess, &code);
        CloseHandle(pi.hProcess);
        CloseHandle(pi.hThread);
        return code;
    }
    // With ms at 0, Pump dispatches what is queued once. Otherwise it keeps dispatching, with
    // waits of up to 10 ms between rounds, until ms has passed.
    void Pump(int ms = 0) {
        auto end = GetTickCount64() + static_cast<ULONGLONG>(ms);
        do {
            MSG msg;
            while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&msg);
            if (ms) MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT | QS_SENDMESSAGE);
        } while (GetTickCount64() < end);
    }

    std::wstring folder_;
    HWND hwnd_ = nullptr;
};

// Each run of the tool must produce exactly one event: removal for unplug, arrival for plug, both
// as HID-class interface records whose name contains the device's name.
TEST_F(DevsimNotifyTest, ToolPlugAndUnplugArriveAsHidInterfaceNotifications) {
    ASSERT_EQ(RunTool(L"unplug tern"), 0u);
    ASSERT_EQ(RunTool(L"plug tern"), 0u);
    ASSERT_EQ(g_seen.size(), 2u);
    EXPECT_EQ(g_seen[0].event, static_cast<WPARAM>(DBT_DEVICEREMOVECOMPLETE));
    EXPECT_EQ(g_seen[1].event, static_cast<WPARAM>(DBT_DEVICEARRIVAL));
    for (const Seen& s : g_seen) {
        EXPECT_EQ(s.deviceType, static_cast<DWORD>(DBT_DEVTYP_DEVICEINTERFACE));
        EXPECT_TRUE(s.hidClass);
        EXPECT_NE(s.name.find(L"devsim_tern"), std::wstring::npos);
    }
    // An exit code of 2 for this device, and no new event.
    EXPECT_EQ(RunTool(L"plug sparrow"), 2u);
    EXPECT_EQ(g_seen.size(), 2u) << "a refused command tells nobody";
}

TEST_F(DevsimNotifyTest, ImageWriteRestartsThePloverAsRemovalThenArrival) {
    // Its imports (the engine library) are searched in its own folder: a full path with
    // backslashes and LOAD_WITH_ALTERED_SEARCH_PATH.
    std::wstring path = std::wstring(L"" DEVSIM_OUT_DIR) + L"/Corvantis_Plover.dll";
    std::replace(path.begin(), path.end(), L'/', L'\\');
    HMODULE lib = LoadLibraryExW(path.c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
    ASSERT_NE(lib, nullptr);
    using Save = int(__stdcall*)(unsigned char*);
    using Write = int(__stdcall*)(const unsigned char*, int);
    using Init = int(__stdcall*)(int, int, int);
    // A missing export gives a null pointer, and the assertion below stops the test.
    auto save = reinterpret_cast<Save>(GetProcAddress(lib, "EEPROM_Save_Configuration_Plover"));
    auto write = reinterpret_cast<Write>(GetProcAddress(lib, "EEPROM_Write_Configuration_Plover"));
    auto init = reinterpret_cast<Init>(GetProcAddress(lib, "InitMCUDevice_Plover"));
    ASSERT_TRUE(save && write && init);
    std::vector<unsigned char> image(2048, 0);
    // The saved image is written back as it is.
    ASSERT_EQ(save(image.data()), 0);
    ASSERT_EQ(write(image.data(), 0), 0);
    // Right after the write the device is away. Pump(1500) gives the restart time well beyond the
    // 300 given to HALVOREN_DEVSIM_RESTART_MS in SetUp.
    EXPECT_NE(init(0, 0, 0), 0) << "away while restarting";
    Pump(1500);
    ASSERT_EQ(g_seen.size(), 2u);
    EXPECT_EQ(g_seen[0].event, static_cast<WPARAM>(DBT_DEVICEREMOVECOMPLETE));
    EXPECT_EQ(g_seen[1].event, static_cast<WPARAM>(DBT_DEVICEARRIVAL));
    EXPECT_TRUE(g_seen[1].hidClass);
    // Once arrival has been seen, the device answers again.
    EXPECT_EQ(init(0, 0, 0), 0);
}

} // namespace
