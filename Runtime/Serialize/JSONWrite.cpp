#include "Runtime/Serialize/JSONWrite.h"
#include <charconv>
#include <cmath>
#include <limits>
#include <rapidjson/internal/dtoa.h>
#include <rapidjson/prettywriter.h>
#include <rapidjson/reader.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Memory/DynamicArray.h"
#include "Runtime/Memory/Memory.h"
#include "Runtime/Utilities/HexText.h"

// The writer prints each value as it is handed over, in RapidJSON's compact form, into one growing
// text; an object or array is closed when its field ends. A value is an empty object until it is
// written; writing a value that already holds something (a string after fields, an array after a
// string) replaces its text, since everything after a value's start belongs to it. A field handed
// to a value that is neither an object nor an array is printed and cut off again when it ends.

namespace
{
constexpr size_t kInitialTextCapacity = 4096;
constexpr size_t kReservedFrames = 64;
// Names up to this long are copied in one pass; longer ones and names to escape take two.
constexpr ptrdiff_t kPlainNameRoom = 64;
constexpr size_t kNotDropped = std::numeric_limits<size_t>::max();

// The escape of each byte in a JSON string (RapidJSON's writer): 'u' for \u00XX, a letter for its
// two-character form, 0 for the byte itself; kMultiByte for the bytes that start or continue a
// UTF-8 sequence, which are checked.
constexpr char kMultiByte = 1;
struct EscapeTable
{
    char escape[256];
    constexpr EscapeTable() : escape{}
    {
        for (int c = 0; c < 0x20; ++c)
            escape[c] = 'u';
        escape[uint8_t('\b')] = 'b';
        escape[uint8_t('\t')] = 't';
        escape[uint8_t('\n')] = 'n';
        escape[uint8_t('\f')] = 'f';
        escape[uint8_t('\r')] = 'r';
        escape[uint8_t('"')] = '"';
        escape[uint8_t('\\')] = '\\';
        for (int c = 0x80; c < 0x100; ++c)
            escape[c] = kMultiByte;
    }
};
constexpr EscapeTable kEscapeTable;
constexpr const char* kEscapes = kEscapeTable.escape;

// The length of the UTF-8 sequence at `in` when it is complete and well formed (no overlong form,
// no surrogate, nothing above U+10FFFF); otherwise the negated length of its longest well-formed
// start (at least 1), which is replaced as one unit.
ptrdiff_t MultiByteSequence(const unsigned char* in, const unsigned char* end)
{
    const unsigned char lead = in[0];
    ptrdiff_t tail;
    unsigned char low = 0x80, high = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF)
        tail = 1;
    else if (lead >= 0xE0 && lead <= 0xEF)
    {
        tail = 2;
        low = lead == 0xE0 ? 0xA0 : 0x80;
        high = lead == 0xED ? 0x9F : 0xBF;
    }
    else if (lead >= 0xF0 && lead <= 0xF4)
    {
        tail = 3;
        low = lead == 0xF0 ? 0x90 : 0x80;
        high = lead == 0xF4 ? 0x8F : 0xBF;
    }
    else
        return -1;
    ptrdiff_t i = 1;
    if (in + i == end || in[i] < low || in[i] > high)
        return -i;
    for (++i; i <= tail; ++i)
        if (in + i == end || (in[i] & 0xC0) != 0x80)
            return -i;
    return tail + 1;
}

// RapidJSON's conversion of a double to its shortest text (Grisu2, then its layout of digits and
// exponent), with the choice of cached power of ten taken from a table instead of computed in
// floating point for each number. The table holds, for every binary exponent a double's upper
// boundary can have, the index that RapidJSON's own arithmetic gives, so the text is the same.
struct CachedPowerIndices
{
    static constexpr int kMinExponent = -1140;
    static constexpr int kMaxExponent = 970;
    uint8_t index[kMaxExponent - kMinExponent + 1];

    constexpr CachedPowerIndices() : index{}
    {
        for (int e = kMinExponent; e <= kMaxExponent; ++e)
        {
            const double dk = (-61 - e) * 0.30102999566398114 + 347;
            int k = static_cast<int>(dk);
            if (dk - k > 0.0)
                k++;
            index[e - kMinExponent] = static_cast<uint8_t>((k >> 3) + 1);
        }
    }
};
constexpr CachedPowerIndices kCachedPowerIndices;

char* WriteShortestDouble(double value, char* buffer)
{
    using rapidjson::internal::DiyFp;
    if (value == 0.0)
    {
        std::memcpy(buffer, "0.0", 3);
        return buffer + 3;
    }
    if (value < 0)
    {
        *buffer++ = '-';
        value = -value;
    }
    const DiyFp v(value);
    DiyFp minus, plus;
    v.NormalizedBoundaries(&minus, &plus);
    int exponent = 0;
    DiyFp cachedPower;
    if (plus.e >= CachedPowerIndices::kMinExponent && plus.e <= CachedPowerIndices::kMaxExponent)
    {
        const unsigned index = kCachedPowerIndices.index[plus.e - CachedPowerIndices::kMinExponent];
        exponent = -(-348 + static_cast<int>(index << 3));
        cachedPower = rapidjson::internal::GetCachedPowerByIndex(index);
    }
    else
    {
        cachedPower = rapidjson::internal::GetCachedPower(plus.e, &exponent);
    }
    const DiyFp scaled = v.Normalize() * cachedPower;
    DiyFp upper = plus * cachedPower;
    DiyFp lower = minus * cachedPower;
    lower.f++;
    upper.f--;
    int length = 0;
    rapidjson::internal::DigitGen(scaled, upper, upper.f - lower.f, buffer, &length, &exponent);
    return rapidjson::internal::Prettify(
        buffer, length, exponent, rapidjson::Writer<rapidjson::StringBuffer>::kDefaultMaxDecimalPlaces);
}

// Whole numbers and halves (not zero) below 2^45 in magnitude: their exact decimal is the one
// text with at most one decimal that reads back (the rounding interval is narrower than 0.1), so
// Grisu2 gives exactly it ("12.0", "-0.5"), and std::to_chars prints its digits at a fraction of
// the cost. Larger halves have several such texts, of which Grisu2 need not pick the exact one.
// Null for every other value.
char* WriteHalfStep(double value, char* buffer)
{
    if (!(std::fabs(value) < 35184372088832.0))
        return nullptr;
    const double twice = value * 2.0; // exact
    const int64_t halves = static_cast<int64_t>(twice);
    if (static_cast<double>(halves) != twice || halves == 0)
        return nullptr;
    char* out = buffer;
    uint64_t magnitude = static_cast<uint64_t>(halves);
    if (halves < 0)
    {
        *out++ = '-';
        magnitude = 0 - magnitude;
    }
    out = std::to_chars(out, out + 20, magnitude >> 1).ptr;
    *out++ = '.';
    *out++ = (magnitude & 1) != 0 ? '5' : '0';
    return out;
}

// Compact text to pretty text: the parser's events handed to RapidJSON's pretty writer, numbers as
// the text they were printed with.
template <class Writer> struct PrettyHandler
{
    Writer& writer;
    bool Null() { return writer.Null(); }
    bool Bool(bool value) { return writer.Bool(value); }
    bool Int(int value) { return writer.Int(value); }
    bool Uint(unsigned value) { return writer.Uint(value); }
    bool Int64(int64_t value) { return writer.Int64(value); }
    bool Uint64(uint64_t value) { return writer.Uint64(value); }
    bool Double(double value) { return writer.Double(value); }
    bool RawNumber(const char* text, rapidjson::SizeType length, bool)
    {
        return writer.RawValue(text, length, rapidjson::kNumberType);
    }
    bool String(const char* text, rapidjson::SizeType length, bool) { return writer.String(text, length); }
    bool Key(const char* text, rapidjson::SizeType length, bool) { return writer.Key(text, length); }
    bool StartObject() { return writer.StartObject(); }
    bool EndObject(rapidjson::SizeType count) { return writer.EndObject(count); }
    bool StartArray() { return writer.StartArray(); }
    bool EndArray(rapidjson::SizeType count) { return writer.EndArray(count); }
};
} // namespace

struct JSONWrite::Impl
{
    enum Kind : uint8_t
    {
        kEmpty, // an empty object, nothing printed yet
        kObject,
        kArray,
        kScalar
    };
    struct Frame
    {
        // The field's own meta flags OR those of every enclosing field.
        TransferMetaFlags metaFlags;
        uint32_t count;
        // Where the value's text starts.
        size_t start;
        // A value without a place: its text (and the field's) is cut off here when it ends.
        size_t dropAt;
        Kind kind;
    };

    JSONTempAllocator allocator;
    char* text = nullptr;
    size_t size = 0;
    size_t capacity = 0;
    dynamic_array<Frame> frames{kMemTempAlloc};

    ~Impl() { JSONTempAllocator::Free(text); }

    // Room for n more characters.
    char* Reserve(size_t n)
    {
        if (size + n > capacity)
            Grow(size + n);
        return text + size;
    }
    void Grow(size_t needed)
    {
        size_t newCapacity = capacity < kInitialTextCapacity ? kInitialTextCapacity : capacity * 2;
        while (newCapacity < needed)
            newCapacity *= 2;
        text = static_cast<char*>(allocator.Realloc(text, capacity, newCapacity));
        capacity = newCapacity;
    }
    void Put(char c)
    {
        *Reserve(1) = c;
        ++size;
    }
    void Put(const char* chars, size_t length)
    {
        std::memcpy(Reserve(length), chars, length);
        size += length;
    }
    void PutString(const char* chars, size_t length);
    // A member name and its colon.
    void PutName(const char* name);

    // Opens the next member or element of the top frame (false: the top frame is a scalar and can
    // hold nothing).
    bool OpenChild(const char* name);
    // Starts writing a new value over whatever the top frame held.
    Frame& BeginValue()
    {
        Frame& frame = frames.back();
        if (frame.kind != kEmpty)
            size = frame.start;
        frame.kind = kScalar;
        return frame;
    }
    // Appends the text that closes a frame's value.
    void Close(const Frame& frame)
    {
        switch (frame.kind)
        {
        case kEmpty:
            Put("{}", 2);
            break;
        case kObject:
            Put('}');
            break;
        case kArray:
            Put(']');
            break;
        case kScalar:
            break;
        }
    }
};

void JSONWrite::Impl::PutString(const char* chars, size_t length)
{
    // Six characters at most per byte, and the quotes.
    char* out = Reserve(2 + 6 * length);
    char* const begin = out;
    *out++ = '"';
    const unsigned char* in = reinterpret_cast<const unsigned char*>(chars);
    const unsigned char* const end = in + length;
    while (in != end)
    {
        const unsigned char c = *in++;
        const char escape = kEscapes[c];
        if (escape == 0)
        {
            *out++ = char(c);
            continue;
        }
        if (escape == kMultiByte)
        {
            // JSON text is UTF-8: a byte sequence that is none is written as U+FFFD.
            const ptrdiff_t sequence = MultiByteSequence(in - 1, end);
            if (sequence > 0)
            {
                std::memcpy(out, in - 1, size_t(sequence));
                out += sequence;
                in += sequence - 1;
            }
            else
            {
                std::memcpy(out, "\xEF\xBF\xBD", 3);
                out += 3;
                in += -sequence - 1;
            }
            continue;
        }
        *out++ = '\\';
        *out++ = escape;
        if (escape == 'u')
        {
            static const char kHexDigits[] = "0123456789ABCDEF";
            *out++ = '0';
            *out++ = '0';
            *out++ = kHexDigits[c >> 4];
            *out++ = kHexDigits[c & 0xF];
        }
    }
    *out++ = '"';
    size += size_t(out - begin);
}

bool JSONWrite::Impl::OpenChild(const char* name)
{
    Frame& parent = frames.back();
    switch (parent.kind)
    {
    case kEmpty:
        Put('{');
        parent.kind = kObject;
        break;
    case kObject:
        if (parent.count != 0)
            Put(',');
        break;
    case kArray:
        if (parent.count != 0)
            Put(',');
        return true;
    case kScalar:
        return false;
    }
    PutName(name != nullptr ? name : "");
    return true;
}

void JSONWrite::Impl::PutName(const char* name)
{
    // Names are short and mostly plain: copied as long as they need no escape, in one pass that
    // also finds their end.
    const char* const begin = name;
    char* out = Reserve(kPlainNameRoom + 3);
    *out++ = '"';
    while (*name != 0 && name - begin < kPlainNameRoom && kEscapes[static_cast<unsigned char>(*name)] == 0)
        *out++ = *name++;
    if (*name == 0)
    {
        *out++ = '"';
        *out++ = ':';
        size += size_t(out - (text + size));
        return;
    }
    PutString(begin, std::strlen(begin));
    Put(':');
}

JSONWrite::JSONWrite(uint32_t flags)
    : TransferBase(flags, kMemTempAlloc), m_Impl(SK_NEW(Impl, kMemTempAlloc)())
{
    m_Impl->Grow(kInitialTextCapacity);
    m_Impl->frames.reserve(kReservedFrames);
    m_Impl->frames.push_back({kNoTransferMetaFlags, 0, 0, kNotDropped, Impl::kEmpty});
}

JSONWrite::~JSONWrite()
{
    SK_DELETE(m_Impl, kMemTempAlloc);
}

TransferMetaFlags JSONWrite::CurrentMetaFlags() const
{
    return m_Impl->frames.back().metaFlags;
}

bool JSONWrite::BeginField(const char* name, TransferMetaFlags metaFlags)
{
    if ((metaFlags & kMetaExcludeFromJson) != 0 && HasFlag(kSkipJsonExcludedFields))
        return false;
    Impl& impl = *m_Impl;
    const TransferMetaFlags accumulated = impl.frames.back().metaFlags | metaFlags;
    size_t dropAt = kNotDropped;
    if (!impl.OpenChild(name))
    {
        // A field inside a value that became a string or number: it is written and dropped.
        SK_LOG_ERROR("Unexpected node type.");
        dropAt = impl.size;
    }
    impl.frames.push_back({accumulated, 0, impl.size, dropAt, Impl::kEmpty});
    return true;
}

void JSONWrite::EndField()
{
    Impl& impl = *m_Impl;
    // The frame's fields are read one by one, not copied whole: it was written moments ago.
    const Impl::Frame& frame = impl.frames.back();
    impl.Close(frame);
    const size_t dropAt = frame.dropAt;
    impl.frames.pop_back();
    if (dropAt != kNotDropped)
        impl.size = dropAt;
    else
        ++impl.frames.back().count;
}

void JSONWrite::SetVersion(int version)
{
    Impl& impl = *m_Impl;
    Impl::Frame& frame = impl.frames.back();
    if (frame.kind != Impl::kEmpty && frame.kind != Impl::kObject)
        return;
    impl.OpenChild("serializedVersion");
    char digits[16];
    const std::to_chars_result result = std::to_chars(digits, digits + sizeof(digits), version);
    impl.PutString(digits, size_t(result.ptr - digits));
    ++frame.count;
}

void JSONWrite::SetStringValue(const char* text)
{
    WriteString(text, text != nullptr ? std::strlen(text) : 0);
}

void JSONWrite::MakeArray()
{
    Impl& impl = *m_Impl;
    Impl::Frame& frame = impl.BeginValue();
    impl.Put('[');
    frame.kind = Impl::kArray;
    frame.count = 0;
}

void JSONWrite::WriteSigned(int64_t value)
{
    Impl& impl = *m_Impl;
    impl.BeginValue();
    char* out = impl.Reserve(11);
    impl.size += size_t(std::to_chars(out, out + 11, int32_t(value)).ptr - out);
}

void JSONWrite::WriteUnsigned(uint64_t value)
{
    Impl& impl = *m_Impl;
    impl.BeginValue();
    char* out = impl.Reserve(10);
    impl.size += size_t(std::to_chars(out, out + 10, uint32_t(value)).ptr - out);
}

void JSONWrite::WriteByte(uint8_t value)
{
    if ((CurrentMetaFlags() & kMetaUInt8IsBool) != 0)
        WriteBool(value != 0);
    else
        WriteUnsigned(value);
}

void JSONWrite::WriteBool(bool value)
{
    Impl& impl = *m_Impl;
    impl.BeginValue();
    if (value)
        impl.Put("true", 4);
    else
        impl.Put("false", 5);
}

void JSONWrite::WriteInteger64(uint64_t bits, bool isSigned)
{
    if ((CurrentMetaFlags() & kMetaJsonHexInteger) != 0)
    {
        char digits[16];
        BytesToHex(&bits, sizeof(bits), digits);
        WriteString(digits, sizeof(digits));
        return;
    }
    Impl& impl = *m_Impl;
    impl.BeginValue();
    char* out = impl.Reserve(20);
    if (isSigned)
        impl.size += size_t(std::to_chars(out, out + 20, int64_t(bits)).ptr - out);
    else
        impl.size += size_t(std::to_chars(out, out + 20, bits).ptr - out);
}

void JSONWrite::WriteDouble(double value)
{
    if (std::isnan(value))
        return WriteString("NaN", 3);
    if (std::isinf(value))
        return value > 0 ? WriteString("Infinity", 8) : WriteString("-Infinity", 9);
    Impl& impl = *m_Impl;
    impl.BeginValue();
    // RapidJSON's shortest form; negative zero prints as 0.0.
    char* out = impl.Reserve(25);
    char* end = WriteHalfStep(value, out);
    impl.size += size_t((end != nullptr ? end : WriteShortestDouble(value, out)) - out);
}

void JSONWrite::WriteString(const char* text, size_t length)
{
    Impl& impl = *m_Impl;
    impl.BeginValue();
    impl.PutString(text != nullptr ? text : "", text != nullptr ? length : 0);
}

void JSONWrite::TransferTypeless(uint32_t*, const char* name, TransferMetaFlags metaFlags)
{
    m_TypelessName = name;
    m_TypelessMetaFlags = metaFlags;
}

void JSONWrite::TransferTypelessData(uint32_t byteSize, const void* data, TransferMetaFlags)
{
    const char* name = m_TypelessName;
    m_TypelessName = nullptr;
    if (!BeginField(name, m_TypelessMetaFlags))
        return;
    MakeArray();
    Impl& impl = *m_Impl;
    const uint8_t* bytes = static_cast<const uint8_t*>(data);
    if (bytes != nullptr && byteSize != 0)
    {
        // Three digits and a comma at most per byte.
        char* const begin = impl.Reserve(4 * size_t(byteSize));
        char* out = begin;
        for (uint32_t i = 0; i < byteSize; ++i)
        {
            if (i != 0)
                *out++ = ',';
            out = std::to_chars(out, out + 3, bytes[i]).ptr;
        }
        impl.size += size_t(out - begin);
        impl.frames.back().count = byteSize;
    }
    EndField();
}

void JSONWrite::OutputToString(EngineString& output, bool prettyPrint) const
{
    // The text so far with every open value closed. A value without a place is left out with
    // everything inside it.
    Impl& impl = *m_Impl;
    const size_t written = impl.size;
    size_t end = written;
    size_t open = impl.frames.size();
    for (size_t i = 0; i < impl.frames.size(); ++i)
    {
        if (impl.frames[i].dropAt != kNotDropped)
        {
            end = impl.frames[i].dropAt;
            open = i;
            break;
        }
    }
    // The closing characters go after everything written, where they disturb nothing.
    for (size_t i = open; i-- > 0;)
        impl.Close(impl.frames[i]);
    const size_t closing = impl.size - written;
    impl.size = written;
    if (end == written)
    {
        output.assign(impl.text, written + closing);
    }
    else
    {
        output.assign(impl.text, end);
        output.append(impl.text + written, closing);
    }
    if (!prettyPrint)
        return;

    JSONTempAllocator allocator;
    using Buffer = rapidjson::GenericStringBuffer<rapidjson::UTF8<char>, JSONTempAllocator>;
    using Writer =
        rapidjson::PrettyWriter<Buffer, rapidjson::UTF8<char>, rapidjson::UTF8<char>, JSONTempAllocator>;
    Buffer buffer(&allocator);
    {
        Writer writer(buffer, &allocator);
        writer.SetIndent(' ', 4);
        PrettyHandler<Writer> handler{writer};
        rapidjson::GenericReader<rapidjson::UTF8<char>, rapidjson::UTF8<char>, JSONTempAllocator> reader(
            &allocator);
        rapidjson::GenericStringStream<rapidjson::UTF8<char>> stream(output.c_str());
        reader.Parse<rapidjson::kParseIterativeFlag | rapidjson::kParseNumbersAsStringsFlag>(stream, handler);
    }
    output.assign(buffer.GetString(), buffer.GetSize());
}
