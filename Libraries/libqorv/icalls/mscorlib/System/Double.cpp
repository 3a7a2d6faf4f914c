// System.Double: the conversion of number text to a double, in the "C" locale whatever the
// process locale is (managed code has already turned the culture's text into that form).
#include <clocale>
#include <cstdlib>
#include <locale.h>
#include "Libraries/libqorv/icalls/IcallSupport.h"

namespace qorv::icalls::mscorlib::System::Double
{

namespace
{

// Made once, never freed: parses on any thread may use it at any time.
locale_t CLocale()
{
    static const locale_t c = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(0));
    return c;
}

} // namespace

bool ParseImpl(uint8_t* text, double* value)
{
    *value = 0;
    if (text == nullptr || *text == 0)
        return false;
    const char* begin = reinterpret_cast<const char*>(text);
    char* end = nullptr;
    *value = strtod_l(begin, &end, CLocale());
    return end != begin && *end == 0;
}

} // namespace qorv::icalls::mscorlib::System::Double
