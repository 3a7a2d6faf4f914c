// System.Text.Encoding and its forms (Text.decl): UTF-8, US-ASCII, ISO-8859-1 and UTF-16 in both
// byte orders, told apart by their code page.
#include <cstring>
#include <string>
#include "Libraries/libqorv/vm/Array.h"
#include "Libraries/libqorv/vm/Class.h"
#include "Libraries/libqorv/vm/Defaults.h"
#include "Libraries/libqorv/vm/Exception.h"
#include "Libraries/libqorv/vm/String.h"
#include "Managed/mscorlib/Internal/InvariantFormat.h"
#include "Managed/mscorlib/TextEncoding.h"
#include "mscorlib/ASCIIEncoding.h"
#include "mscorlib/Encoding.h"
#include "mscorlib/Latin1Encoding.h"
#include "mscorlib/UTF8Encoding.h"
#include "mscorlib/UnicodeEncoding.h"

namespace
{
using Encoding = System_Text_Encoding_t;

constexpr int32_t kUTF8 = 65001;
constexpr int32_t kASCII = 20127;
constexpr int32_t kLatin1 = 28591;
constexpr int32_t kUTF16LE = 1200;
constexpr int32_t kUTF16BE = 1201;

bool IsHighSurrogate(char16_t unit)
{
    return unit >= 0xD800 && unit <= 0xDBFF;
}
bool IsLowSurrogate(char16_t unit)
{
    return unit >= 0xDC00 && unit <= 0xDFFF;
}

void AppendUtf8(std::string& out, char32_t c)
{
    if (c < 0x80)
        out += char(c);
    else if (c < 0x800)
    {
        out += char(0xC0 | (c >> 6));
        out += char(0x80 | (c & 0x3F));
    }
    else if (c < 0x10000)
    {
        out += char(0xE0 | (c >> 12));
        out += char(0x80 | ((c >> 6) & 0x3F));
        out += char(0x80 | (c & 0x3F));
    }
    else
    {
        out += char(0xF0 | (c >> 18));
        out += char(0x80 | ((c >> 12) & 0x3F));
        out += char(0x80 | ((c >> 6) & 0x3F));
        out += char(0x80 | (c & 0x3F));
    }
}

void AppendUtf16(std::u16string& out, char32_t c)
{
    if (c < 0x10000)
    {
        out += char16_t(c);
        return;
    }
    c -= 0x10000;
    out += char16_t(0xD800 + (c >> 10));
    out += char16_t(0xDC00 + (c & 0x3FF));
}

// The core class, initialised (static fields allocated).
QorvClass* CoreClass(const char* namespaceName, const char* name)
{
    QorvClass* klass = qorv::vm::Class::FromName(qorv_defaults.corlib, namespaceName, name);
    qorv::vm::Class::Init(klass);
    return klass;
}

template <class T> Encoding* NewEncoding(const char* name, void (*construct)(T*, const QorvMethod*))
{
    T* encoding = qorv::codegen::New<T>(CoreClass("System.Text", name));
    construct(encoding, nullptr);
    return reinterpret_cast<Encoding*>(encoding);
}

Encoding* NewEncodingFor(int32_t codePage)
{
    switch (codePage)
    {
    case kUTF8:
        return NewEncoding<System_Text_UTF8Encoding_t>("UTF8Encoding", &System_Text_UTF8Encoding_ctor);
    case kASCII:
        return NewEncoding<System_Text_ASCIIEncoding_t>("ASCIIEncoding", &System_Text_ASCIIEncoding_ctor);
    case kLatin1:
        return NewEncoding<System_Text_Latin1Encoding_t>("Latin1Encoding", &System_Text_Latin1Encoding_ctor);
    case kUTF16LE:
        return NewEncoding<System_Text_UnicodeEncoding_t>("UnicodeEncoding",
                                                          &System_Text_UnicodeEncoding_ctor);
    case kUTF16BE:
    {
        auto* encoding =
            qorv::codegen::New<System_Text_UnicodeEncoding_t>(CoreClass("System.Text", "UnicodeEncoding"));
        System_Text_UnicodeEncoding_ctor_Boolean_Boolean(encoding, true, false, nullptr);
        return reinterpret_cast<Encoding*>(encoding);
    }
    default:
        return nullptr;
    }
}

// The process-wide instance kept in the static field.
Encoding* Shared(Encoding*& field, int32_t codePage)
{
    if (field == nullptr)
        field = NewEncodingFor(codePage);
    return field;
}

System_Text_Encoding_StaticFields* Statics()
{
    return System_Text_Encoding_Statics(CoreClass("System.Text", "Encoding"));
}

struct NamedEncoding
{
    const char* name;
    int32_t codePage;
};

const NamedEncoding kNames[] = {
    {"utf-8", kUTF8},       {"utf8", kUTF8},           {"unicode-1-1-utf-8", kUTF8},
    {"us-ascii", kASCII},   {"ascii", kASCII},         {"ansi_x3.4-1968", kASCII},
    {"iso646-us", kASCII},  {"iso-8859-1", kLatin1},   {"iso_8859-1", kLatin1},
    {"latin1", kLatin1},    {"l1", kLatin1},           {"utf-16", kUTF16LE},
    {"utf-16le", kUTF16LE}, {"unicode", kUTF16LE},     {"ucs-2", kUTF16LE},
    {"utf-16be", kUTF16BE}, {"unicodefffe", kUTF16BE},
};

QorvArray* ByteArray(const void* bytes, size_t count)
{
    QorvArray* array = qorv::vm::Array::NewFromElementClass(qorv_defaults.byteClass, int32_t(count));
    if (count != 0)
        std::memcpy(qorv::vm::Array::GetFirstElementAddress(array), bytes, count);
    return array;
}
} // namespace

namespace qorv::corlib
{
std::string EncodeUtf8(std::u16string_view units)
{
    std::string out;
    out.reserve(units.size());
    for (size_t i = 0; i < units.size(); ++i)
    {
        const char16_t unit = units[i];
        if (IsHighSurrogate(unit) && i + 1 < units.size() && IsLowSurrogate(units[i + 1]))
        {
            AppendUtf8(out, 0x10000 + ((char32_t(unit) - 0xD800) << 10) + (char32_t(units[i + 1]) - 0xDC00));
            ++i;
        }
        else if (IsHighSurrogate(unit) || IsLowSurrogate(unit))
            AppendUtf8(out, 0xFFFD);
        else
            AppendUtf8(out, unit);
    }
    return out;
}

std::u16string DecodeUtf8(const uint8_t* bytes, size_t count)
{
    std::u16string out;
    out.reserve(count);
    size_t i = 0;
    while (i < count)
    {
        const uint8_t lead = bytes[i];
        if (lead < 0x80)
        {
            out += char16_t(lead);
            ++i;
            continue;
        }
        // The well-formed sequences of the Unicode standard (Table 3-7): the byte after the lead
        // has a range of its own, the later ones are 80..BF.
        size_t length = 0;
        uint8_t low = 0x80, high = 0xBF;
        char32_t c = 0;
        if (lead >= 0xC2 && lead <= 0xDF)
            length = 2, c = lead & 0x1F;
        else if (lead >= 0xE0 && lead <= 0xEF)
        {
            length = 3, c = lead & 0x0F;
            low = lead == 0xE0 ? 0xA0 : 0x80;
            high = lead == 0xED ? 0x9F : 0xBF;
        }
        else if (lead >= 0xF0 && lead <= 0xF4)
        {
            length = 4, c = lead & 0x07;
            low = lead == 0xF0 ? 0x90 : 0x80;
            high = lead == 0xF4 ? 0x8F : 0xBF;
        }
        size_t taken = 1;
        bool valid = length != 0;
        while (valid && taken < length)
        {
            if (i + taken >= count)
            {
                valid = false;
                break;
            }
            const uint8_t next = bytes[i + taken];
            const uint8_t min = taken == 1 ? low : 0x80, max = taken == 1 ? high : 0xBF;
            if (next < min || next > max)
            {
                valid = false;
                break;
            }
            c = (c << 6) | (next & 0x3F);
            ++taken;
        }
        // An ill-formed part becomes one U+FFFD: the lead and the continuation bytes it took.
        AppendUtf16(out, valid ? c : 0xFFFD);
        i += taken;
    }
    return out;
}
} // namespace qorv::corlib

extern "C" void System_Text_Encoding_ctor(Encoding* self, int32_t codePage, const QorvMethod*)
{
    self->codePage = codePage;
}

extern "C" void System_Text_UTF8Encoding_ctor(System_Text_UTF8Encoding_t* self, const QorvMethod*)
{
    System_Text_Encoding_ctor(reinterpret_cast<Encoding*>(self), kUTF8, nullptr);
}

extern "C" void System_Text_ASCIIEncoding_ctor(System_Text_ASCIIEncoding_t* self, const QorvMethod*)
{
    System_Text_Encoding_ctor(reinterpret_cast<Encoding*>(self), kASCII, nullptr);
}

extern "C" void System_Text_Latin1Encoding_ctor(System_Text_Latin1Encoding_t* self, const QorvMethod*)
{
    System_Text_Encoding_ctor(reinterpret_cast<Encoding*>(self), kLatin1, nullptr);
}

extern "C" void System_Text_UnicodeEncoding_ctor(System_Text_UnicodeEncoding_t* self, const QorvMethod*)
{
    System_Text_Encoding_ctor(reinterpret_cast<Encoding*>(self), kUTF16LE, nullptr);
}

extern "C" void System_Text_UnicodeEncoding_ctor_Boolean_Boolean(System_Text_UnicodeEncoding_t* self,
                                                                 bool bigEndian, bool, const QorvMethod*)
{
    System_Text_Encoding_ctor(reinterpret_cast<Encoding*>(self), bigEndian ? kUTF16BE : kUTF16LE, nullptr);
}

extern "C" Encoding* System_Text_Encoding_get_UTF8(const QorvMethod*)
{
    return Shared(Statics()->utf8Encoding, kUTF8);
}

extern "C" Encoding* System_Text_Encoding_get_ASCII(const QorvMethod*)
{
    return Shared(Statics()->asciiEncoding, kASCII);
}

extern "C" Encoding* System_Text_Encoding_get_Unicode(const QorvMethod*)
{
    return Shared(Statics()->unicodeEncoding, kUTF16LE);
}

extern "C" Encoding* System_Text_Encoding_GetEncoding_String(QorvString* name, const QorvMethod*)
{
    if (name == nullptr)
        qorv::vm::Exception::Raise(qorv::vm::Exception::GetArgumentNullException("name"));
    std::string lowered;
    for (char16_t unit : qorv::codegen::StringView(name))
        lowered += unit < 0x80 ? char(qorv::corlib::ToLowerInvariant(unit)) : '\x7F';
    for (const NamedEncoding& entry : kNames)
        if (lowered == entry.name)
            return System_Text_Encoding_GetEncoding_Int32(entry.codePage, nullptr);
    const std::string message = "'" + qorv::corlib::EncodeUtf8(qorv::codegen::StringView(name)) +
                                "' is not a supported encoding name.";
    qorv::vm::Exception::Raise(qorv::vm::Exception::GetArgumentException("name", message.c_str()));
}

extern "C" Encoding* System_Text_Encoding_GetEncoding_Int32(int32_t codepage, const QorvMethod*)
{
    System_Text_Encoding_StaticFields* statics = Statics();
    switch (codepage)
    {
    case kUTF8:
        return Shared(statics->utf8Encoding, kUTF8);
    case kASCII:
        return Shared(statics->asciiEncoding, kASCII);
    case kUTF16LE:
        return Shared(statics->unicodeEncoding, kUTF16LE);
    default:
        if (Encoding* encoding = NewEncodingFor(codepage))
            return encoding;
        qorv::vm::Exception::Raise(
            qorv::vm::Exception::GetNotSupportedException("No data is available for encoding."));
    }
}

extern "C" int32_t System_Text_Encoding_get_CodePage(Encoding* self, const QorvMethod*)
{
    return qorv::codegen::NullCheck(self)->codePage;
}

extern "C" QorvString* System_Text_Encoding_get_WebName(Encoding* self, const QorvMethod*)
{
    switch (qorv::codegen::NullCheck(self)->codePage)
    {
    case kUTF8:
        return qorv::vm::String::New("utf-8");
    case kASCII:
        return qorv::vm::String::New("us-ascii");
    case kLatin1:
        return qorv::vm::String::New("iso-8859-1");
    case kUTF16BE:
        return qorv::vm::String::New("utf-16BE");
    default:
        return qorv::vm::String::New("utf-16");
    }
}

extern "C" QorvArray* System_Text_Encoding_GetBytes(Encoding* self, QorvString* s, const QorvMethod*)
{
    qorv::codegen::NullCheck(self);
    if (s == nullptr)
        qorv::vm::Exception::Raise(qorv::vm::Exception::GetArgumentNullException("s"));
    const std::u16string_view units = qorv::codegen::StringView(s);
    switch (self->codePage)
    {
    case kUTF8:
    {
        const std::string bytes = qorv::corlib::EncodeUtf8(units);
        return ByteArray(bytes.data(), bytes.size());
    }
    case kASCII:
    case kLatin1:
    {
        const char16_t last = self->codePage == kASCII ? 0x7F : 0xFF;
        std::string bytes(units.size(), '?');
        for (size_t i = 0; i < units.size(); ++i)
            if (units[i] <= last)
                bytes[i] = char(units[i]);
        return ByteArray(bytes.data(), bytes.size());
    }
    default:
    {
        const bool big = self->codePage == kUTF16BE;
        std::string bytes(units.size() * 2, '\0');
        for (size_t i = 0; i < units.size(); ++i)
        {
            bytes[2 * i + (big ? 1 : 0)] = char(units[i] & 0xFF);
            bytes[2 * i + (big ? 0 : 1)] = char(units[i] >> 8);
        }
        return ByteArray(bytes.data(), bytes.size());
    }
    }
}

extern "C" QorvString* System_Text_Encoding_GetString_ByteArray_Int32_Int32(Encoding* self, QorvArray* bytes,
                                                                            int32_t index, int32_t count,
                                                                            const QorvMethod*)
{
    qorv::codegen::NullCheck(self);
    if (bytes == nullptr)
        qorv::vm::Exception::Raise(qorv::vm::Exception::GetArgumentNullException("bytes"));
    if (index < 0 || count < 0 || int64_t(index) + count > bytes->maxLength)
        qorv::corlib::RaiseArgumentOutOfRange(index < 0 ? "index" : "count",
                                              "Index and count must refer to a location within the buffer.");
    const uint8_t* data = static_cast<const uint8_t*>(qorv::vm::Array::GetFirstElementAddress(bytes)) + index;
    std::u16string units;
    switch (self->codePage)
    {
    case kUTF8:
        units = qorv::corlib::DecodeUtf8(data, size_t(count));
        break;
    case kASCII:
    case kLatin1:
        units.resize(size_t(count));
        for (int32_t i = 0; i < count; ++i)
            units[size_t(i)] = (self->codePage == kASCII && data[i] > 0x7F) ? u'?' : char16_t(data[i]);
        break;
    default:
    {
        const bool big = self->codePage == kUTF16BE;
        for (int32_t i = 0; i + 1 < count; i += 2)
            units += big ? char16_t((data[i] << 8) | data[i + 1]) : char16_t(data[i] | (data[i + 1] << 8));
        if (count % 2 != 0)
            units += u'\xFFFD';
        break;
    }
    }
    return qorv::vm::String::NewUtf16(units.data(), int32_t(units.size()));
}

extern "C" QorvString* System_Text_Encoding_GetString_ByteArray(Encoding* self, QorvArray* bytes,
                                                                const QorvMethod*)
{
    if (bytes == nullptr)
        qorv::vm::Exception::Raise(qorv::vm::Exception::GetArgumentNullException("bytes"));
    return System_Text_Encoding_GetString_ByteArray_Int32_Int32(self, bytes, 0, bytes->maxLength, nullptr);
}
