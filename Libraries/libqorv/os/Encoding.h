#pragma once
// The character set of native text on this platform.
namespace qorv::os
{
class Encoding
{
public:
    static const char* GetCharSet() { return "UTF-8"; }
};
} // namespace qorv::os
