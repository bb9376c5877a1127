// Opening a web address in the user's browser (the shell's "open" verb, normal window).
#pragma once

#include <string>
#include <string_view>

namespace platform {

// True for an address the program may hand to the shell: http:// or https:// (any case)
// followed by a host, and nothing that could make the shell do more than browse (no
// blanks, quotes or control characters).
inline bool IsWebAddress(std::string_view address) {
    auto startsWith = [&](std::string_view scheme) {
        if (address.size() <= scheme.size()) return false;
        for (std::size_t i = 0; i < scheme.size(); ++i) {
            char c = address[i];
            if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
            if (c != scheme[i]) return false;
        }
        return true;
    };
    std::size_t rest = 0;
    if (startsWith("https://")) rest = 8;
    else if (startsWith("http://")) rest = 7;
    else return false;
    if (address.size() > 2048) return false;
    const char first = address[rest];
    if (first == '/' || first == '.' || first == ':' || first == '@') return false; // no host
    for (unsigned char c : address)
        if (c <= 0x20 || c == 0x7F || c == '"' || c == '\'' || c == '<' || c == '>' || c == '\\' || c == '`') return false;
    return true;
}

// Opens a web address; anything IsWebAddress refuses is not opened. True when the shell
// accepted it.
bool OpenWebAddress(const std::string& address);

} // namespace platform
