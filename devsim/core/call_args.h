// The arguments of one entry-point call, typed by the row's argument description
// ("i,o,b24,b,n,p": 32-bit integer, out-pointer to a 32-bit integer, buffer of N bytes,
// buffer whose length is the row's n argument, that length, opaque pointer). Every argument arrives as one machine word; the description says how
// to read it, how much may be written through it and how the trace prints it.
#pragma once

#include <cstdint>
#include <cstring>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace devsim {

enum class ArgKind { integer, outInt, buffer, pointer };

struct ArgType {
    ArgKind kind = ArgKind::integer;
    std::size_t size = 0;      // bytes behind a buffer argument
    bool sizedByLength = false; // a bare b: its size is the value of the row's n argument
    bool isLength = false;      // the n argument
};

// Parses a description; false when it is malformed (unknown letter, bN without N).
bool ParseArgTypes(std::string_view spec, std::vector<ArgType>& out);

class CallArgs {
public:
    CallArgs(std::vector<ArgType> types, const std::uintptr_t* words, std::size_t count);

    std::size_t count() const { return words_.size(); }
    const ArgType& type(std::size_t i) const { return types_[i]; }

    // An integer argument, as the 32-bit value the caller passed.
    int integer(std::size_t i) const { return static_cast<int>(static_cast<std::int32_t>(words_[i])); }
    bool isNull(std::size_t i) const { return words_[i] == 0; }

    // Writes a value through an out argument: four bytes for an out-integer, at most the
    // buffer's size (little-endian) for a small buffer used as a byte out-variable. False
    // when the pointer is null.
    bool put(std::size_t i, int value) const;

    // The bytes behind a buffer argument (empty when null).
    std::span<std::uint8_t> buffer(std::size_t i) const;

    template <class T> T pointer(std::size_t i) const { return reinterpret_cast<T>(words_[i]); }

    // "Name(1,-2,[0A FF],7)": integers in decimal, out-integers and buffers by their
    // content (as they are now), opaque pointers as "ptr", null pointers as "null".
    std::string format(std::string_view name) const;

private:
    std::vector<ArgType> types_;
    std::vector<std::uintptr_t> words_;
};

} // namespace devsim
