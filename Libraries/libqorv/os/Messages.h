#pragma once
// The runtime's message texts for the Win32 and Windows-sockets codes it reports.
#include <cstdint>

namespace qorv::os
{
class Messages
{
public:
    // The message of the code, or an empty text when the table has none (never null).
    static const char* FromCode(int32_t code);
};
} // namespace qorv::os
