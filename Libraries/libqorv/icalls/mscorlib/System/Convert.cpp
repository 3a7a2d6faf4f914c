// System.Convert: base64 text (RFC 4648 alphabet, "=" padding, white space anywhere) to bytes.
#include "Libraries/libqorv/icalls/IcallSupport.h"
#include "Libraries/libqorv/vm/Array.h"
#include "Libraries/libqorv/vm/Defaults.h"

namespace qorv::icalls::mscorlib::System::Convert
{

namespace
{

constexpr uint8_t kInvalid = 0x80;

// The 6-bit value of each code below 123; "=" decodes as 0; kInvalid marks the others.
struct DecodeTable
{
    uint8_t values[123];
    constexpr DecodeTable() : values{}
    {
        for (uint8_t& v : values)
            v = kInvalid;
        for (int i = 0; i < 26; ++i)
        {
            values['A' + i] = static_cast<uint8_t>(i);
            values['a' + i] = static_cast<uint8_t>(26 + i);
        }
        for (int i = 0; i < 10; ++i)
            values['0' + i] = static_cast<uint8_t>(52 + i);
        values[uint8_t('+')] = 62;
        values[uint8_t('/')] = 63;
        values[uint8_t('=')] = 0;
    }
};
constexpr DecodeTable kDecode;

// The characters the C library classifies as space.
bool IsSpace(char16_t c)
{
    return c == u' ' || (c >= u'\t' && c <= u'\r');
}

} // namespace

QorvArray* InternalFromBase64String(QorvString* str, bool allowWhitespaceOnly)
{
    if (str == nullptr)
        RaiseArgumentNull("str");
    const char16_t* text = str->chars;
    const int32_t length = str->length;
    int32_t count = 0;
    char16_t last = 0, secondLast = 0, thirdLast = 0;
    for (int32_t i = 0; i < length; ++i)
    {
        const char16_t c = text[i];
        if (c > u'z')
            RaiseFormat("Invalid character found.");
        if (IsSpace(c))
            continue;
        // Padding ends the text: a character after an "=" is out of place.
        if (last == u'=' && c != u'=')
            RaiseFormat("Invalid format.");
        thirdLast = secondLast;
        secondLast = last;
        last = c;
        ++count;
    }
    if (count == 0 && allowWhitespaceOnly)
        return vm::Array::NewFromElementClass(qorv_defaults.byteClass, 0);
    if (count == 0 || count % 4 != 0)
        RaiseFormat("Invalid length.");
    if (thirdLast == u'=')
        RaiseFormat("Invalid format.");
    const int32_t bytes = count / 4 * 3 - (last == u'=') - (secondLast == u'=');
    QorvArray* result = vm::Array::NewFromElementClass(qorv_defaults.byteClass, bytes);
    uint8_t* out = static_cast<uint8_t*>(vm::Array::GetFirstElementAddress(result));
    int32_t written = 0;
    char16_t group[4];
    int32_t filled = 0;
    for (int32_t i = 0; i < length; ++i)
    {
        if (IsSpace(text[i]))
            continue;
        group[filled++] = text[i];
        if (filled < 4)
            continue;
        filled = 0;
        uint8_t v[4];
        for (int k = 0; k < 4; ++k)
        {
            v[k] = kDecode.values[group[k]];
            if (v[k] & kInvalid)
                RaiseFormat("Invalid character found.");
        }
        out[written++] = static_cast<uint8_t>(v[0] << 2 | v[1] >> 4);
        if (group[2] != u'=')
            out[written++] = static_cast<uint8_t>(v[1] << 4 | v[2] >> 2);
        if (group[3] != u'=')
            out[written++] = static_cast<uint8_t>(v[2] << 6 | v[3]);
    }
    return result;
}

} // namespace qorv::icalls::mscorlib::System::Convert
