#include "ui/win32/windows_include.h"

#include <commdlg.h>

#include "platform/file_dialog.h"
#include "ui/core/window.h"
#include "ui/win32/text_convert.h"

namespace platform {

namespace {

using DialogFunction = BOOL(WINAPI*)(LPOPENFILENAMEW);

// The dialogs live in comdlg32, loaded on first use and kept for the process.
DialogFunction DialogEntry(const char* name) {
    static HMODULE module = LoadLibraryW(L"comdlg32.dll");
    if (!module) return nullptr;
    return reinterpret_cast<DialogFunction>(reinterpret_cast<void*>(GetProcAddress(module, name)));
}

std::string Run(void* owner, const FileDialogOptions& options, bool save) {
    DialogFunction show = DialogEntry(save ? "GetSaveFileNameW" : "GetOpenFileNameW");
    if (!show) return {};
    // The filter is "name\0pattern\0\0".
    std::wstring filter = ui::win32::Widen(options.filterName);
    filter.push_back(L'\0');
    filter += ui::win32::Widen(options.pattern);
    filter.push_back(L'\0');
    filter.push_back(L'\0');
    const std::wstring title = ui::win32::Widen(options.title);
    const std::wstring extension = ui::win32::Widen(options.defaultExtension);
    wchar_t path[MAX_PATH] = {};
    OPENFILENAMEW ofn{};
    ofn.lStructSize = sizeof ofn;
    ofn.hwndOwner = static_cast<HWND>(owner);
    ofn.lpstrFilter = filter.c_str();
    ofn.nFilterIndex = 1;
    ofn.lpstrFile = path;
    ofn.nMaxFile = MAX_PATH;
    ofn.lpstrTitle = title.c_str();
    if (save) {
        ofn.Flags = OFN_OVERWRITEPROMPT | OFN_PATHMUSTEXIST | OFN_HIDEREADONLY; // 0x806
        ofn.lpstrDefExt = extension.c_str();
    } else {
        ofn.Flags = OFN_FILEMUSTEXIST | OFN_PATHMUSTEXIST | OFN_HIDEREADONLY; // 0x1804
    }
    const ui::ModalScope modal;
    if (!show(&ofn)) return {};
    return ui::win32::Narrow(path);
}

} // namespace

std::string AskSaveFile(void* owner, const FileDialogOptions& options) { return Run(owner, options, true); }
std::string AskOpenFile(void* owner, const FileDialogOptions& options) { return Run(owner, options, false); }

} // namespace platform
