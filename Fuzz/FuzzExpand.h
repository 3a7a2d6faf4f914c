#pragma once
// Large inputs from small descriptions. libFuzzer's inputs stay within -max_len (4096 bytes in
// CI), while the readers accept far more (16 KiB header lines, bodies of megabytes, thousands of
// keys); a target that only ever sees 4 KiB cannot reach the faults that need size. An input that
// starts with the four bytes "XPND" is a description instead, a list of runs:
//   0, L, L bytes, count (2 bytes, little-endian)     the bytes repeated count times
//   1, n, A (length byte + bytes), B, P, S            2^n items (n at most 20): item i is P, then
//                                                     for every bit b of i from the lowest, B
//                                                     when the bit is set and A when not, then S
// A run that the remaining bytes cut short, or an unknown kind, ends the list. The output stops at
// `maxBytes` (the target's bound: the product's limit or what one input may cost), so every
// description costs at most that much. Any other input is taken as it stands.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

namespace fuzz_expand
{
// True when the input is a description (starts with "XPND").
inline bool IsDescription(const uint8_t* data, size_t size)
{
    return size >= 4 && std::memcmp(data, "XPND", 4) == 0;
}

// The input, or what its description stands for, at most maxBytes long.
inline std::string Expand(const uint8_t* data, size_t size, size_t maxBytes)
{
    if (!IsDescription(data, size))
        return std::string(reinterpret_cast<const char*>(data), size < maxBytes ? size : maxBytes);
    std::string out;
    size_t at = 4;
    // A piece of the description: a length byte and that many bytes; false when cut short.
    auto piece = [&](std::string& bytes)
    {
        if (at >= size || size - at - 1 < data[at])
            return false;
        bytes.assign(reinterpret_cast<const char*>(data + at + 1), data[at]);
        at += 1 + data[at];
        return true;
    };
    auto append = [&](const std::string& bytes)
    {
        out.append(bytes, 0, maxBytes - out.size() < bytes.size() ? maxBytes - out.size() : bytes.size());
        return out.size() < maxBytes;
    };
    while (at < size && out.size() < maxBytes)
    {
        const uint8_t kind = data[at++];
        if (kind == 0)
        {
            std::string bytes;
            if (!piece(bytes) || size - at < 2)
                break;
            const unsigned count = data[at] | (data[at + 1] << 8);
            at += 2;
            if (bytes.empty())
                continue;
            for (unsigned i = 0; i < count && append(bytes); ++i)
            {
            }
        }
        else if (kind == 1)
        {
            if (at >= size)
                break;
            const unsigned bits = data[at++];
            std::string a, b, prefix, suffix;
            if (bits > 20 || !piece(a) || !piece(b) || !piece(prefix) || !piece(suffix))
                break;
            std::string item;
            for (uint32_t i = 0; i < (uint32_t(1) << bits); ++i)
            {
                item = prefix;
                for (unsigned bit = 0; bit < bits; ++bit)
                    item += (i >> bit & 1) ? b : a;
                item += suffix;
                if (!append(item))
                    break;
            }
        }
        else
            break;
    }
    return out;
}
} // namespace fuzz_expand
