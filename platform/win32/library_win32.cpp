#include "ui/win32/windows_include.h"

#include <cwchar>
#include <vector>

#include "platform/library.h"
#include "platform/process.h"
#include "platform/win32/system_function.h"
#include "ui/win32/text_convert.h"

namespace platform {

LoadedLibrary LoadLibraryByName(const char* bareFileName) {
    LoadedLibrary loaded;
    loaded.module = LoadLibraryA(bareFileName);
    if (loaded.module) {
        loaded.problem = LibraryProblem::None;
        return loaded;
    }
    const DWORD error = GetLastError();
    if (error == ERROR_BAD_EXE_FORMAT) {
        loaded.problem = LibraryProblem::OtherBuild;
        return loaded;
    }
    // Where the program looks first: a file there that did not load is not missing.
    const std::wstring path = ui::win32::Widen(ProgramFolder() + bareFileName);
    loaded.problem = GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES ? LibraryProblem::CannotLoad
                                                                                  : LibraryProblem::Missing;
    return loaded;
}

void* FindExport(void* library, const char* name) {
    if (!library) return nullptr;
    return reinterpret_cast<void*>(GetProcAddress(static_cast<HMODULE>(library), name));
}

std::string LibraryDescription(void* library) {
    if (!library) return {};
    wchar_t path[MAX_PATH];
    const DWORD length = GetModuleFileNameW(static_cast<HMODULE>(library), path, MAX_PATH);
    if (length == 0 || length >= MAX_PATH) return {};
    using SizeFn = DWORD(WINAPI*)(LPCWSTR, LPDWORD);
    using InfoFn = BOOL(WINAPI*)(LPCWSTR, DWORD, DWORD, LPVOID);
    using QueryFn = BOOL(WINAPI*)(LPCVOID, LPCWSTR, LPVOID*, PUINT);
    const auto size = win32::SystemFunction<SizeFn>(L"version.dll", "GetFileVersionInfoSizeW");
    const auto info = win32::SystemFunction<InfoFn>(L"version.dll", "GetFileVersionInfoW");
    const auto query = win32::SystemFunction<QueryFn>(L"version.dll", "VerQueryValueW");
    if (!size || !info || !query) return {};
    DWORD handle = 0;
    const DWORD bytes = size(path, &handle);
    if (bytes == 0) return {};
    std::vector<unsigned char> data(bytes);
    if (!info(path, 0, bytes, data.data())) return {};
    // The description in the file's first language and code page.
    struct Translation {
        WORD language, codePage;
    };
    Translation* translations = nullptr;
    UINT translationBytes = 0;
    if (!query(data.data(), L"\\VarFileInfo\\Translation", reinterpret_cast<LPVOID*>(&translations), &translationBytes) ||
        translationBytes < sizeof(Translation))
        return {};
    wchar_t key[64];
    std::swprintf(key, 64, L"\\StringFileInfo\\%04x%04x\\FileDescription", translations[0].language, translations[0].codePage);
    wchar_t* text = nullptr;
    UINT textLength = 0;
    if (!query(data.data(), key, reinterpret_cast<LPVOID*>(&text), &textLength) || !text || textLength == 0) return {};
    return ui::win32::Narrow(std::wstring_view(text, wcsnlen(text, textLength)));
}

} // namespace platform
