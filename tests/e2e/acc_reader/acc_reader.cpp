// What a screen reader finds in the running program, read from another process the way a
// reader does it (AccessibleObjectFromWindow on the window's client area):
//   accreader dump            every accessible object, one per line:
//                             depth, role number, name, value, state (hex), tab separated
//   accreader press NAME      the default action of the first object named NAME
// Exit status 0 when it worked, 1 when the window or the object was not found.
#include <windows.h>
#include <oleacc.h>

#include <cstdio>
#include <string>

namespace {

std::wstring Take(BSTR s) {
    std::wstring out = s ? std::wstring(s, SysStringLen(s)) : std::wstring();
    SysFreeString(s);
    return out;
}

std::string Utf8(const std::wstring& w) {
    if (w.empty()) return {};
    const int n = WideCharToMultiByte(CP_UTF8, 0, w.data(), static_cast<int>(w.size()), nullptr, 0, nullptr, nullptr);
    std::string out(static_cast<std::size_t>(n), '\0');
    WideCharToMultiByte(CP_UTF8, 0, w.data(), static_cast<int>(w.size()), out.data(), n, nullptr, nullptr);
    return out;
}

VARIANT Self() {
    VARIANT v;
    VariantInit(&v);
    v.vt = VT_I4;
    v.lVal = CHILDID_SELF;
    return v;
}

std::wstring NameOf(IAccessible* a) {
    BSTR name = nullptr;
    a->get_accName(Self(), &name);
    return Take(name);
}

// Visits an object and its children (full objects) depth first; stops when visit says so.
template <typename Visit>
bool Walk(IAccessible* a, int depth, Visit& visit) {
    if (!visit(a, depth)) return false;
    long count = 0;
    if (FAILED(a->get_accChildCount(&count))) return true;
    for (long i = 1; i <= count; ++i) {
        VARIANT child;
        VariantInit(&child);
        child.vt = VT_I4;
        child.lVal = i;
        IDispatch* d = nullptr;
        if (a->get_accChild(child, &d) != S_OK || !d) continue;
        IAccessible* c = nullptr;
        d->QueryInterface(__uuidof(IAccessible), reinterpret_cast<void**>(&c));
        d->Release();
        if (!c) continue;
        const bool more = Walk(c, depth + 1, visit);
        c->Release();
        if (!more) return false;
    }
    return true;
}

} // namespace

int wmain(int argc, wchar_t** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: accreader dump | press NAME\n");
        return 2;
    }
    CoInitialize(nullptr);
    HWND window = FindWindowW(nullptr, L"Halvoren");
    if (!window) {
        std::fprintf(stderr, "no Halvoren window\n");
        return 1;
    }
    IAccessible* root = nullptr;
    const HRESULT hr =
        AccessibleObjectFromWindow(window, static_cast<DWORD>(OBJID_CLIENT), __uuidof(IAccessible), reinterpret_cast<void**>(&root));
    if (FAILED(hr) || !root) {
        std::fprintf(stderr, "the window gave no accessible object (0x%08lx)\n", static_cast<unsigned long>(hr));
        return 1;
    }
    const std::wstring command = argv[1];
    int status = 0;
    if (command == L"dump") {
        auto print = [](IAccessible* a, int depth) {
            VARIANT role, state;
            VariantInit(&role);
            VariantInit(&state);
            a->get_accRole(Self(), &role);
            a->get_accState(Self(), &state);
            BSTR value = nullptr;
            a->get_accValue(Self(), &value);
            std::printf("%d\t%ld\t%s\t%s\t%lx\n", depth, role.vt == VT_I4 ? role.lVal : -1L, Utf8(NameOf(a)).c_str(),
                        Utf8(Take(value)).c_str(), state.vt == VT_I4 ? static_cast<unsigned long>(state.lVal) : 0UL);
            return true;
        };
        Walk(root, 0, print);
    } else if (command == L"press" && argc >= 3) {
        const std::wstring wanted = argv[2];
        bool pressed = false;
        auto press = [&](IAccessible* a, int) {
            if (NameOf(a) != wanted) return true;
            pressed = SUCCEEDED(a->accDoDefaultAction(Self()));
            return false;
        };
        Walk(root, 0, press);
        if (!pressed) {
            std::fprintf(stderr, "nothing named so was pressed\n");
            status = 1;
        }
    } else {
        status = 2;
    }
    root->Release();
    CoUninitialize();
    return status;
}
