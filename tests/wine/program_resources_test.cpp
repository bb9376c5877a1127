// The program as Windows sees it: Halvoren.exe carries its version information (from the
// build's one version), its icon and its manifest; a process with that manifest is DPI
// aware, and the windows the toolkit makes show the icon. This test program carries the
// same icon and manifest, so it checks what they do, not only that they are there.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "halvoren_version.h"
#include "ui/core/resource_manager.h"
#include "ui/core/window.h"

namespace {

std::wstring Wide(const char* s) { return std::wstring(s, s + strlen(s)); }

// One string of the version information's US English block.
std::wstring VersionString(const std::vector<char>& info, const wchar_t* name) {
    const std::wstring path = std::wstring(L"\\StringFileInfo\\040904B0\\") + name;
    void* value = nullptr;
    UINT length = 0;
    if (!VerQueryValueW(info.data(), path.c_str(), &value, &length) || length == 0) return {};
    return std::wstring(static_cast<const wchar_t*>(value), length - 1);
}

TEST(ProgramResources, VersionInformationNamesTheProductAndTheBuildsVersion) {
    const std::wstring program = Wide(HALVOREN_PROGRAM_FILE);
    DWORD ignored = 0;
    const DWORD size = GetFileVersionInfoSizeW(program.c_str(), &ignored);
    ASSERT_GT(size, 0u) << "no version information in Halvoren.exe";
    std::vector<char> info(size);
    ASSERT_TRUE(GetFileVersionInfoW(program.c_str(), 0, size, info.data()));

    VS_FIXEDFILEINFO* fixed = nullptr;
    UINT length = 0;
    ASSERT_TRUE(VerQueryValueW(info.data(), L"\\", reinterpret_cast<void**>(&fixed), &length));
    EXPECT_EQ(fixed->dwSignature, 0xFEEF04BDu);
    EXPECT_EQ(HIWORD(fixed->dwFileVersionMS), HALVOREN_VERSION_MAJOR);
    EXPECT_EQ(LOWORD(fixed->dwFileVersionMS), HALVOREN_VERSION_MINOR);
    EXPECT_EQ(HIWORD(fixed->dwFileVersionLS), HALVOREN_VERSION_PATCH);
    EXPECT_EQ(fixed->dwProductVersionMS, fixed->dwFileVersionMS);

    EXPECT_EQ(VersionString(info, L"ProductName"), L"Halvoren");
    EXPECT_EQ(VersionString(info, L"FileVersion"), Wide(HALVOREN_VERSION));
    EXPECT_EQ(VersionString(info, L"ProductVersion"), Wide(HALVOREN_VERSION));
    EXPECT_EQ(VersionString(info, L"OriginalFilename"), L"Halvoren.exe");
    EXPECT_EQ(VersionString(info, L"LegalCopyright"), Wide(HALVOREN_COPYRIGHT));
    EXPECT_FALSE(VersionString(info, L"FileDescription").empty());
}

TEST(ProgramResources, TheProgramHoldsItsIconAndADpiAwareManifest) {
    HMODULE program = LoadLibraryExW(Wide(HALVOREN_PROGRAM_FILE).c_str(), nullptr,
                                     LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE);
    ASSERT_NE(program, nullptr);
    EXPECT_NE(FindResourceW(program, MAKEINTRESOURCEW(1), RT_GROUP_ICON), nullptr);
    HRSRC manifest = FindResourceW(program, MAKEINTRESOURCEW(1), RT_MANIFEST);
    ASSERT_NE(manifest, nullptr);
    const char* text = static_cast<const char*>(LockResource(LoadResource(program, manifest)));
    const std::string xml(text, SizeofResource(program, manifest));
    EXPECT_NE(xml.find("<dpiAware xmlns=\"http://schemas.microsoft.com/SMI/2005/WindowsSettings\">true</dpiAware>"),
              std::string::npos);
    EXPECT_NE(xml.find("Microsoft.Windows.Common-Controls"), std::string::npos);
    EXPECT_NE(xml.find("level=\"asInvoker\""), std::string::npos);
    EXPECT_EQ(xml.find("PerMonitor"), std::string::npos) << "the program scales as one whole";
    FreeLibrary(program);
}

TEST(ProgramResources, AProcessWithTheManifestIsDpiAware) {
    // Wine treats every process as DPI aware, manifest or not; on Windows this is what the
    // manifest changes. What the manifest says is checked above.
    EXPECT_TRUE(IsProcessDPIAware());
}

class Plain : public ui::WindowImplBase {
public:
    std::string_view GetWindowClassName() const override { return "HalvorenIconTest"; }
    std::string GetSkinFile() override { return "skins\\wine_paint.xml"; }
};

TEST(ProgramResources, TheToolkitsWindowsShowTheProgramsIcon) {
    ui::CResourceManager::Instance().SetResourcePath(HALVOREN_FIXTURES_DIR);
    Plain window;
    ASSERT_TRUE(window.Create(nullptr, "icon", ui::style::Visible, 0, 100, 100, 200, 100));
    HWND hwnd = static_cast<HWND>(window.GetHWND());
    EXPECT_NE(GetClassLongPtrW(hwnd, GCLP_HICON), 0);
    EXPECT_NE(GetClassLongPtrW(hwnd, GCLP_HICONSM), 0);
    DestroyWindow(hwnd);
}

} // namespace
