/*
 * Turns a byte buffer into a tagged package and back with zlib. Pack writes tag, length and
 * compressed body into one vector in that order. Unpack walks the same parts with a cursor and
 * returns at the first one that does not hold. Both directions share the window setting and the
 * 7-bit count encoding, so a change to either has to be made on both sides. No state is kept
 * between calls.
 */
#include "Managed/Skarrow/Data/PackageFormat.h"
#include <zlib.h>
#include <algorithm>
#include <cstring>

namespace SkarrowPackages
{
namespace
{
// A negative value tells zlib to use a raw stream without header or trailer, here with a 32 KiB
// window (2 to the power 15). Pack and Unpack must pass the same kind of value.
constexpr int kRawDeflateWindowBits = -15;
constexpr int kPackageLevel = 6;

// The count goes out seven bits at a time, low group first. A 300-byte text gives 0xAC (44 with
// the high bit set) and then 0x02, since 2 * 128 + 44 = 300. An empty text is the single byte 0.
void AppendBinaryText(std::vector<uint8_t>& out, std::string_view text)
{
    uint32_t count = static_cast<uint32_t>(text.size());
    while (count >= 0x80)
    {
        out.push_back(static_cast<uint8_t>(count | 0x80));
        count >>= 7;
    }
    out.push_back(static_cast<uint8_t>(count));
    out.insert(out.end(), text.begin(), text.end());
}

// The 7-bit-group count of a binary text: at most five groups, the value within 31 bits.
UnpackError ReadTextCount(const uint8_t* bytes, size_t size, size_t& at, uint32_t& count)
{
    count = 0;
    for (int shift = 0; shift < 35; shift += 7)
    {
        if (at >= size)
            return UnpackError::TruncatedHeader;
        const uint8_t group = bytes[at++];
        // The fifth group may only add bits 28 to 30. The mask 0xF8 refuses bit 31 and above as
        // well as a sixth group.
        if (shift == 28 && (group & 0xF8) != 0)
            return UnpackError::BadTagText;
        count |= static_cast<uint32_t>(group & 0x7F) << shift;
        if ((group & 0x80) == 0)
            return UnpackError::None;
    }
    return UnpackError::BadTagText;
}
} // namespace

const char* DescribeUnpackError(UnpackError error)
{
    switch (error)
    {
    case UnpackError::None:
        return "no error";
    case UnpackError::TruncatedHeader:
        return "the package ends inside its header";
    case UnpackError::BadTagText:
        return "the package's tag has an invalid length";
    case UnpackError::WrongTag:
        return "the package has another tag";
    case UnpackError::BadLength:
        return "the package's stored length is negative or too large";
    case UnpackError::CorruptBody:
        return "the package's body is not a valid DEFLATE stream";
    case UnpackError::SizeMismatch:
        return "the package's body does not inflate to its stored length";
    }
    return "unknown error";
}

bool Pack(const uint8_t* data, size_t size, std::string_view tag, std::vector<uint8_t>& out)
{
    out.clear();
    if (size > static_cast<size_t>(INT32_MAX))
        return false;
    AppendBinaryText(out, tag);
    const uint32_t length = static_cast<uint32_t>(size);
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<uint8_t>(length >> (8 * i)));

    z_stream stream{};
    if (deflateInit2(&stream, kPackageLevel, Z_DEFLATED, kRawDeflateWindowBits, 8, Z_DEFAULT_STRATEGY) !=
        Z_OK)
        return false;
    const size_t header = out.size();
    // With deflateBound bytes of room, the single deflate call with Z_FINISH can complete, so no
    // output loop is needed.
    out.resize(header + deflateBound(&stream, static_cast<uLong>(size)));
    static const uint8_t kNothing = 0;
    // zlib gets a valid pointer even for empty input, where the caller may pass null.
    stream.next_in = const_cast<Bytef*>(size != 0 ? data : &kNothing);
    stream.avail_in = static_cast<uInt>(size);
    stream.next_out = out.data() + header;
    stream.avail_out = static_cast<uInt>(out.size() - header);
    const int result = deflate(&stream, Z_FINISH);
    const size_t written = stream.total_out;
    deflateEnd(&stream);
    if (result != Z_STREAM_END)
        return false;
    out.resize(header + written);
    return true;
}

UnpackError Unpack(const uint8_t* package, size_t size, std::string_view expectedTag, int32_t maxLength,
                   std::string& tag, std::vector<uint8_t>& data)
{
    tag.clear();
    size_t at = 0;
    uint32_t count = 0;
    if (UnpackError error = ReadTextCount(package, size, at, count); error != UnpackError::None)
        return error;
    // Comparing with what remains, rather than adding count to the cursor, cannot overflow.
    if (count > size - at)
        return UnpackError::TruncatedHeader;
    tag.assign(reinterpret_cast<const char*>(package + at), count);
    at += count;
    if (!expectedTag.empty() && tag != expectedTag)
        return UnpackError::WrongTag;
    if (size - at < 4)
        return UnpackError::TruncatedHeader;
    uint32_t raw = 0;
    for (int i = 0; i < 4; ++i)
        raw |= static_cast<uint32_t>(package[at + i]) << (8 * i);
    at += 4;
    const int32_t length = static_cast<int32_t>(raw);
    if (length < 0 || length > maxLength)
        return UnpackError::BadLength;

    // The output grows with what the body really inflates to, so a short package that claims a
    // large length costs no large allocation; one byte past the stored length shows a body that
    // holds more.
    std::vector<uint8_t> inflated;
    // One byte more than promised: a stored length of 10 allows 11 bytes, and an 11th byte proves
    // the mismatch.
    const size_t limit = static_cast<size_t>(length) + 1;
    z_stream stream{};
    if (inflateInit2(&stream, kRawDeflateWindowBits) != Z_OK)
        return UnpackError::CorruptBody;
    static const uint8_t kNothing = 0;
    stream.next_in = const_cast<Bytef*>(size > at ? package + at : &kNothing);
    stream.avail_in = static_cast<uInt>(size - at);
    int result = Z_OK;
    while (result == Z_OK)
    {
        const size_t produced = stream.total_out;
        if (produced >= limit)
            break;
        // The buffer starts at 4096 bytes and doubles (8192, 16384 and so on) up to the limit.
        const size_t grown = std::min(limit, std::max<size_t>(4096, produced * 2));
        inflated.resize(grown);
        stream.next_out = inflated.data() + produced;
        stream.avail_out = static_cast<uInt>(grown - produced);
        result = inflate(&stream, Z_NO_FLUSH);
        if (result == Z_BUF_ERROR && stream.avail_out != 0)
            break; // the input ended before the stream did
        // The output was full, which is no error here: the next round grows the buffer and goes
        // on.
        if (result == Z_BUF_ERROR)
            result = Z_OK;
    }
    const size_t produced = stream.total_out;
    inflateEnd(&stream);
    // This comes before the stream check because a body stopped at the limit still has the result
    // Z_OK and would otherwise be reported as corrupt.
    if (produced > static_cast<size_t>(length))
        return UnpackError::SizeMismatch;
    if (result != Z_STREAM_END)
        return UnpackError::CorruptBody;
    if (produced != static_cast<size_t>(length))
        return UnpackError::SizeMismatch;
    inflated.resize(produced);
    data = std::move(inflated);
    return UnpackError::None;
}
} // namespace SkarrowPackages
