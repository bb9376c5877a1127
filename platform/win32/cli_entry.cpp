// The command-line tool's Windows entry point: arguments in, texts out (UTF-16 on a
// console, UTF-8 into pipes and files), answers read from standard input.
#include "ui/win32/windows_include.h"

#include <string>
#include <vector>

#include "cli/cli_main.h"
#include "ui/win32/text_convert.h"

namespace {

void Print(DWORD which, const std::string& utf8) {
    if (utf8.empty()) return;
    HANDLE h = GetStdHandle(which);
    if (!h || h == INVALID_HANDLE_VALUE) return;
    DWORD mode = 0, written = 0;
    if (GetConsoleMode(h, &mode)) {
        const std::wstring wide = ui::win32::Widen(utf8);
        WriteConsoleW(h, wide.data(), static_cast<DWORD>(wide.size()), &written, nullptr);
    } else {
        WriteFile(h, utf8.data(), static_cast<DWORD>(utf8.size()), &written, nullptr);
    }
}

// One line from standard input; yes when it starts with y or o (oui), j (ja) or 是.
bool AskYes(const std::string& question) {
    Print(STD_ERROR_HANDLE, question + " ");
    HANDLE in = GetStdHandle(STD_INPUT_HANDLE);
    if (!in || in == INVALID_HANDLE_VALUE) return false;
    std::string line;
    DWORD mode = 0;
    if (GetConsoleMode(in, &mode)) {
        wchar_t buf[64];
        DWORD read = 0;
        if (!ReadConsoleW(in, buf, 63, &read, nullptr)) return false;
        line = ui::win32::Narrow(std::wstring_view(buf, read));
    } else {
        char c = 0;
        DWORD read = 0;
        while (ReadFile(in, &c, 1, &read, nullptr) && read == 1 && c != '\n') line.push_back(c);
    }
    const std::size_t start = line.find_first_not_of(" \t");
    if (start == std::string::npos) return false;
    const char first = static_cast<char>(line[start] | 0x20);
    return first == 'y' || first == 'o' || first == 'j' || line.compare(start, 3, "\xE6\x98\xAF") == 0;
}

} // namespace

int wmain(int argc, wchar_t** argv) {
    std::vector<std::string> args;
    for (int i = 1; i < argc; ++i) args.push_back(ui::win32::Narrow(argv[i]));
    halvoren::cli::CliIo io;
    io.ask = AskYes;
    const int code = halvoren::cli::RunTool(args, io);
    Print(STD_OUTPUT_HANDLE, io.out);
    Print(STD_ERROR_HANDLE, io.err);
    return code;
}
