// System.Text.Encoding: the code page of the platform's character set, for the default encoding.
#include <cctype>
#include <cstring>
#include <string>
#include "Libraries/libqorv/icalls/IcallSupport.h"
#include "Libraries/libqorv/os/Encoding.h"
#include "Libraries/libqorv/vm/String.h"

namespace qorv::icalls::mscorlib::System::Text::Encoding
{

namespace
{

// The names of each group of code pages, after the group's number.
struct CodePageName
{
    int32_t group;
    const char* name;
};
constexpr CodePageName kCodePages[] = {
    {1, "ascii"},
    {1, "us_ascii"},
    {1, "us"},
    {1, "ansi_x3.4_1968"},
    {1, "ansi_x3.4_1986"},
    {1, "cp367"},
    {1, "csascii"},
    {1, "ibm367"},
    {1, "iso_ir_6"},
    {1, "iso646_us"},
    {1, "iso_646.irv:1991"},
    {2, "utf_7"},
    {2, "csunicode11utf7"},
    {2, "unicode_1_1_utf_7"},
    {2, "unicode_2_0_utf_7"},
    {2, "x_unicode_1_1_utf_7"},
    {2, "x_unicode_2_0_utf_7"},
    {3, "utf_8"},
    {3, "unicode_1_1_utf_8"},
    {3, "unicode_2_0_utf_8"},
    {3, "x_unicode_1_1_utf_8"},
    {3, "x_unicode_2_0_utf_8"},
    {4, "utf_16"},
    {4, "utf_16le"},
    {4, "ucs_2"},
    {4, "unicode"},
    {4, "iso_10646_ucs2"},
    {5, "unicodefffe"},
    {5, "utf_16be"},
    {6, "iso_8859_1"},
};

constexpr int32_t kUtf8Flag = 0x10000000;

} // namespace

// The code page becomes the group of the platform's character set (-1 when unknown; UTF-8 also
// sets kUtf8Flag). The character set's own name is answered when a code page was asked for and
// none matched; otherwise null.
QorvString* InternalCodePage(int32_t* codePage)
{
    const bool wanted = *codePage != 0;
    *codePage = -1;
    const char* charSet = os::Encoding::GetCharSet();
    std::string name = charSet;
    for (char& c : name)
        c = c == '-' ? '_' : static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    for (const CodePageName& entry : kCodePages)
        if (name == entry.name)
        {
            *codePage = entry.group;
            break;
        }
    if (name.find("utf_8") != std::string::npos)
        *codePage |= kUtf8Flag;
    return wanted && *codePage == -1 ? vm::String::New(charSet) : nullptr;
}

} // namespace qorv::icalls::mscorlib::System::Text::Encoding
