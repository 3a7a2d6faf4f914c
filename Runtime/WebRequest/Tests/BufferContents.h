#pragma once
// The bytes a download buffer or a legacy download holds, as a string (tests).
#include <string>

template <class Holder> std::string BufferContents(const Holder& holder)
{
    std::string bytes;
    holder.ReadData([&](const uint8_t* data, uint32_t count)
                    { bytes.assign(reinterpret_cast<const char*>(data), count); });
    return bytes;
}
