/*
 * Turns a row's argument description into ArgType entries, then wraps the raw words of one call so
 * handlers can read integers, write through out-pointers, reach buffers and print a trace line.
 * ParseArgTypes runs first on the description. The constructor pairs its result with the words and
 * sizes bare buffers from the n argument. put, buffer and format all rely on those sizes.
 */
#include "devsim/core/call_args.h"

#include <charconv>
#include <cstdio>

namespace devsim {

// Items are split on commas and trimmed of spaces; an empty description gives an empty list and
// true, while an empty item such as the middle of "i,,i" fails.
bool ParseArgTypes(std::string_view spec, std::vector<ArgType>& out) {
    out.clear();
    while (!spec.empty()) {
        std::size_t comma = spec.find(',');
        std::string_view item = spec.substr(0, comma);
        spec = comma == std::string_view::npos ? std::string_view() : spec.substr(comma + 1);
        while (!item.empty() && item.front() == ' ') item.remove_prefix(1);
        while (!item.empty() && item.back() == ' ') item.remove_suffix(1);
        if (item == "i") {
            out.push_back({ArgKind::integer, 0});
        } else if (item == "o") {
            // An out-integer always has exactly four bytes behind it to write.
            out.push_back({ArgKind::outInt, 4});
        } else if (item == "n") {
            // n is read like an integer but is flagged as the length that sizes bare buffers.
            out.push_back({ArgKind::integer, 0, false, true});
        } else if (item == "b") {
            out.push_back({ArgKind::buffer, 0, true, false});
        } else if (item == "p") {
            out.push_back({ArgKind::pointer, 0});
        } else if (item.size() > 1 && item[0] == 'b') {
            std::size_t n = 0;
            auto [end, ec] = std::from_chars(item.data() + 1, item.data() + item.size(), n);
            if (ec != std::errc() || end != item.data() + item.size() || n == 0) return false;
            out.push_back({ArgKind::buffer, n});
        } else {
            return false;
        }
        if (comma == std::string_view::npos) break;
    }
    return true;
}

CallArgs::CallArgs(std::vector<ArgType> types, const std::uintptr_t* words, std::size_t count)
    : types_(std::move(types)), words_(words, words + count) {
    // resize also drops description entries beyond count.
    types_.resize(count); // a short description leaves the rest as integers
    // Bare buffers take their size from the length argument (none when it is negative).
    std::size_t length = 0;
    // If several n arguments appear, the last one wins; with "b,n", n = 16 gives the bare buffer
    // 16 bytes, and n = -3 gives 0, so buffer() returns an empty span.
    for (std::size_t i = 0; i < count; ++i)
        if (types_[i].isLength) length = integer(i) > 0 ? static_cast<std::size_t>(integer(i)) : 0;
    for (ArgType& t : types_)
        if (t.sizedByLength) t.size = length;
}

bool CallArgs::put(std::size_t i, int value) const {
    if (isNull(i)) return false;
    auto* p = reinterpret_cast<std::uint8_t*>(words_[i]);
    // A b1 buffer receives only the low byte, so put(i, 0x1234) stores 0x34; a b2 buffer gets 34
    // 12. Out-integers and buffers of four or more bytes get all four bytes in the platform's byte
    // order.
    std::size_t n = types_[i].kind == ArgKind::buffer ? std::min<std::size_t>(types_[i].size, 4) : 4;
    if (n == 4) {
        std::int32_t v = value;
        std::memcpy(p, &v, 4);
    } else {
        auto u = static_cast<std::uint32_t>(value);
        for (std::size_t k = 0; k < n; ++k) p[k] = static_cast<std::uint8_t>(u >> (8 * k));
    }
    return true;
}

// A bare buffer whose length came out as zero also gives an empty span.
std::span<std::uint8_t> CallArgs::buffer(std::size_t i) const {
    if (isNull(i) || types_[i].kind != ArgKind::buffer || types_[i].size == 0) return {};
    return {reinterpret_cast<std::uint8_t*>(words_[i]), types_[i].size};
}

// Out-integers and buffers are read at the moment format runs, so a line formatted after the
// handler shows what it wrote.
std::string CallArgs::format(std::string_view name) const {
    std::string line(name);
    line += '(';
    for (std::size_t i = 0; i < words_.size(); ++i) {
        if (i) line += ',';
        const ArgType& t = types_[i];
        if (t.kind == ArgKind::integer) {
            line += std::to_string(integer(i));
        } else if (isNull(i)) {
            line += "null";
        } else if (t.kind == ArgKind::outInt) {
            std::int32_t v;
            // memcpy reads the int without assuming the caller's pointer is aligned.
            std::memcpy(&v, reinterpret_cast<const void*>(words_[i]), 4);
            line += std::to_string(v);
        } else if (t.kind == ArgKind::pointer) {
            line += "ptr";
        } else {
            line += '[';
            auto bytes = buffer(i);
            char hex[4];
            for (std::size_t k = 0; k < bytes.size(); ++k) {
                // Only the first byte has no leading space, giving "[0A FF]".
                std::snprintf(hex, sizeof hex, k ? " %02X" : "%02X", bytes[k]);
                line += hex;
            }
            line += ']';
        }
    }
    line += ')';
    return line;
}

} // namespace devsim
