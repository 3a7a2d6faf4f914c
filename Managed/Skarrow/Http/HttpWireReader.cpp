// The raw HTTP/1.x response reader (HttpWireReader.h).
#include "Managed/Skarrow/Http/HttpWireReader.h"
#include <openssl/evp.h>
#include <zlib.h>
#include <algorithm>
#include <cstring>
#include "Managed/Skarrow/Http/HttpText.h"

namespace SkarrowHttp
{
namespace
{
// Turns the bytes of a WireSource into a WireResponse in one forward pass: status line, header
// lines, then a body. ReadWireResponse drives the pass, and each read starts where the previous
// one stopped, since nothing is ever put back. The headers are stored first because Joined
// searches them for the compression, the framing, the length and the digest. The body is then read
// whole by its length or chunk by chunk, and goes through Gunzip where the headers name gzip. A
// refusal is thrown as WireFailure and leaves the response filled up to that point.
constexpr int64_t kMaxContentLength = 2147483647;

bool IsSpace(char c)
{
    // Besides the ASCII blanks this takes the Latin-1 next-line and no-break-space bytes. They are
    // written as char literals, so the comparison holds whether char is signed or not.
    return c == ' ' || (c >= '\t' && c <= '\r') || c == '\x85' || c == '\xA0';
}

std::string TrimLatin1(const std::string& text)
{
    size_t start = 0, end = text.size();
    while (start < end && IsSpace(text[start]))
        ++start;
    while (end > start && IsSpace(text[end - 1]))
        --end;
    return text.substr(start, end - start);
}

bool EqualsNoCase(const std::string& a, const char* b)
{
    const size_t length = std::strlen(b);
    // Equal lengths are settled first, so the loop can index both texts without running past
    // either.
    if (a.size() != length)
        return false;
    // Each byte passes through uint8_t before it is widened; a signed char above 0x7F would
    // otherwise be sign-extended.
    for (size_t i = 0; i < length; ++i)
        if (AsciiLower(char16_t(uint8_t(a[i]))) != AsciiLower(char16_t(uint8_t(b[i]))))
            return false;
    return true;
}

// The values of every line of the name, split at commas and joined as the header collection joins
// them; nullopt when no line has the name. The joined text grows in place (linear in the header's
// bytes) and is held to the line limit, since it stands for one logical header line.
std::optional<std::string> Joined(const WireResponse& response, const char* name, const WireLimits& limits)
{
    // Stays empty until a matching line is found, so a header that is present without a value
    // gives an empty string, not nullopt. Lines "a , b" and "c" of one name give "a, b, c".
    std::optional<std::string> joined;
    for (const auto& [key, value] : response.headers)
    {
        if (!EqualsNoCase(key, name))
            continue;
        size_t start = 0;
        for (;;)
        {
            const size_t comma = value.find(',', start);
            size_t pieceStart = start, pieceEnd = comma == std::string::npos ? value.size() : comma;
            while (pieceStart < pieceEnd && IsSpace(value[pieceStart]))
                ++pieceStart;
            while (pieceEnd > pieceStart && IsSpace(value[pieceEnd - 1]))
                --pieceEnd;
            if (!joined)
                joined.emplace();
            else
                joined->append(", ");
            joined->append(value, pieceStart, pieceEnd - pieceStart);
            // Tested after each piece, so the text can pass the limit by no more than one piece
            // and its separator before the throw.
            if (joined->size() > limits.maxLineBytes)
                throw WireFailure(WireFailureKind::Limit, std::string("The joined values of the ") + name +
                                                              " header are longer than the reader allows.");
            if (comma == std::string::npos)
                break;
            start = comma + 1;
        }
    }
    return joined;
}

std::string ReadLine(WireSource& source, const WireLimits& limits)
{
    std::string line;
    for (;;)
    {
        const int byte = source.ReadByte();
        // Text gathered without a closing line feed is not returned as a last line; the end of
        // input here is a failure.
        if (byte < 0)
            throw WireFailure(WireFailureKind::EndOfStream, "The response ends inside a line.");
        if (byte == '\n')
            return TrimLatin1(line);
        // A carriage return is dropped wherever it stands in the line and does not count toward
        // the limit.
        if (byte == '\r')
            continue;
        if (line.size() >= limits.maxLineBytes)
            throw WireFailure(WireFailureKind::Limit, "A line of the response is longer than the reader allows.");
        line += char(byte);
    }
}

void ReadHeaderLines(WireSource& source, const WireLimits& limits, WireResponse& response)
{
    for (;;)
    {
        const std::string line = ReadLine(source, limits);
        // ReadLine trims, so a line of nothing but blanks also ends the block.
        if (line.empty())
            return;
        // The first colon splits the line, and later ones stay in the value: "Host: a:80" gives
        // "Host" and "a:80".
        const size_t colon = line.find(':');
        if (colon == std::string::npos)
            throw WireFailure(WireFailureKind::Malformed, "A header line of the response has no colon.");
        // Trailers are added to the same vector, so they share this allowance with the headers
        // read before the body.
        if (response.headers.size() >= limits.maxHeaderLines)
            throw WireFailure(WireFailureKind::Limit, "The response has more header lines than the reader allows.");
        response.headers.emplace_back(TrimLatin1(line.substr(0, colon)), TrimLatin1(line.substr(colon + 1)));
    }
}

// Exactly `count` bytes, after checking the count against the bytes the source holds.
std::string ReadExactly(WireSource& source, int64_t count)
{
    // A source that does not know its remaining bytes skips this test; the loop below then finds a
    // short body when a read returns nothing.
    if (const auto remaining = source.Remaining(); remaining && count > *remaining)
        throw WireFailure(WireFailureKind::EndOfStream, "The response ends before its promised body.");
    std::string bytes;
    uint8_t buffer[16 * 1024];
    while (int64_t(bytes.size()) < count)
    {
        // The text grows by what has arrived, at most 16 KiB a round, and not by what was
        // promised. A count of 20000 asks for 16384 bytes and then, if all came, for 3616.
        const size_t step = size_t(std::min<int64_t>(count - int64_t(bytes.size()), int64_t(sizeof buffer)));
        const size_t got = source.Read(buffer, step);
        if (got == 0)
            throw WireFailure(WireFailureKind::EndOfStream, "The response ends before its promised body.");
        bytes.append(reinterpret_cast<const char*>(buffer), got);
    }
    return bytes;
}

bool ParseDecimal(const std::string& text, int32_t& value)
{
    size_t i = 0;
    bool negative = false;
    if (i < text.size() && (text[i] == '-' || text[i] == '+'))
        negative = text[i++] == '-';
    if (i == text.size())
        return false;
    int64_t number = 0;
    for (; i < text.size(); ++i)
    {
        if (text[i] < '0' || text[i] > '9')
            return false;
        number = number * 10 + (text[i] - '0');
        // One more than INT32_MAX is let through, because the sign is applied after the loop:
        // "-2147483648" is valid, while "2147483648" is refused by the range test below. Stopping
        // here also keeps the 64-bit sum from overflowing on long input.
        if (number > int64_t(INT32_MAX) + 1)
            return false;
    }
    number = negative ? -number : number;
    if (number > INT32_MAX || number < INT32_MIN)
        return false;
    value = int32_t(number);
    return true;
}

bool ParseHex(const std::string& text, int64_t& value)
{
    // Eight digits fill 32 bits, so leading zeros count toward the length too.
    if (text.empty() || text.size() > 8)
        return false;
    value = 0;
    for (const char c : text)
    {
        int digit;
        if (c >= '0' && c <= '9')
            digit = c - '0';
        else if (c >= 'a' && c <= 'f')
            digit = c - 'a' + 10;
        else if (c >= 'A' && c <= 'F')
            digit = c - 'A' + 10;
        else
            return false;
        value = value * 16 + digit;
    }
    // A hexadecimal 32-bit integer: the high bit makes it negative.
    if (value > INT32_MAX)
        value -= int64_t(1) << 32;
    return true;
}

bool ParseLength(const std::string& text, int64_t& value)
{
    size_t i = 0;
    bool negative = false;
    if (i < text.size() && (text[i] == '-' || text[i] == '+'))
        negative = text[i++] == '-';
    if (i == text.size())
        return false;
    uint64_t number = 0;
    for (; i < text.size(); ++i)
    {
        if (text[i] < '0' || text[i] > '9')
            return false;
        const uint64_t digit = uint64_t(text[i] - '0');
        // Checks that number * 10 + digit fits before computing it. With 922337203685477580 so
        // far, a 7 is accepted and gives INT64_MAX, while an 8 lowers the bound to
        // 922337203685477579 and is refused.
        if (number > (uint64_t(INT64_MAX) - digit) / 10)
            return false;
        number = number * 10 + digit;
    }
    value = negative ? -int64_t(number) : int64_t(number);
    return true;
}
} // namespace

size_t MemoryWireSource::Read(uint8_t* into, size_t count)
{
    // The position never passes the size, so the subtraction cannot wrap. At the end the step is 0
    // and the data pointer is not touched.
    const size_t step = std::min(count, m_Size - m_Position);
    if (step > 0)
        std::memcpy(into, m_Data + m_Position, step);
    m_Position += step;
    return step;
}

std::string Gunzip(const std::string& bytes, int64_t limit)
{
    z_stream stream{};
    // Adding 16 to the window bits makes zlib expect a gzip header and trailer instead of a zlib
    // wrapper.
    if (inflateInit2(&stream, 16 + MAX_WBITS) != Z_OK)
        throw WireFailure(WireFailureKind::Compression, "The gzip body cannot be inflated.");
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data()));
    stream.avail_in = uInt(bytes.size());
    std::string out;
    uint8_t buffer[1024];
    int result = Z_OK;
    while (result != Z_STREAM_END)
    {
        stream.next_out = buffer;
        stream.avail_out = sizeof buffer;
        result = inflate(&stream, Z_NO_FLUSH);
        // Input cut short usually ends here: with nothing left to consume or produce, inflate
        // reports Z_BUF_ERROR. The stream has no destructor, so each refusal calls inflateEnd
        // before it throws.
        if (result != Z_OK && result != Z_STREAM_END)
        {
            inflateEnd(&stream);
            throw WireFailure(WireFailureKind::Compression, "The gzip body cannot be inflated.");
        }
        const size_t produced = sizeof buffer - stream.avail_out;
        // Checked before the append, so the output never holds more than the limit, and a highly
        // compressed body is stopped within one 1024-byte round of it.
        if (int64_t(out.size() + produced) > limit)
        {
            inflateEnd(&stream);
            throw WireFailure(WireFailureKind::Limit, "The inflated body is larger than the reader allows.");
        }
        out.append(reinterpret_cast<const char*>(buffer), produced);
        // Catches input that runs out while inflate is still taking in the gzip header, where it
        // can return Z_OK without any output.
        if (result == Z_OK && produced == 0 && stream.avail_in == 0)
        {
            inflateEnd(&stream);
            throw WireFailure(WireFailureKind::Compression, "The gzip body ends early.");
        }
    }
    inflateEnd(&stream);
    return out;
}

std::string ContentMd5(const std::string& bytes)
{
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    EVP_Digest(bytes.data(), bytes.size(), digest, &length, EVP_md5(), nullptr);
    // Base64 writes 4 characters for every 3 bytes begun, and EVP_EncodeBlock adds a terminating
    // zero, hence the extra byte. The 16 bytes of an MD5 digest give 24 characters; the returned
    // length leaves the zero out.
    unsigned char text[4 * ((EVP_MAX_MD_SIZE + 2) / 3) + 1];
    const int written = EVP_EncodeBlock(text, digest, int(length));
    return std::string(reinterpret_cast<const char*>(text), size_t(written));
}

void ReadWireResponse(WireSource& source, const WireLimits& limits, bool ignoreChecksum, WireResponse& response)
{
    const std::string statusLine = ReadLine(source, limits);
    std::vector<std::string> parts;
    // Splits at every single space. "HTTP/1.1 404 Not Found" gives four parts: the second is the
    // status, and the rest are joined again as "Not Found".
    for (size_t start = 0;;)
    {
        const size_t space = statusLine.find(' ', start);
        parts.push_back(statusLine.substr(start, space == std::string::npos ? std::string::npos : space - start));
        if (space == std::string::npos)
            break;
        start = space + 1;
    }
    if (parts.size() < 2)
        throw WireFailure(WireFailureKind::Malformed, "The status line of the response has no status code.");
    if (!ParseDecimal(parts[1], response.status))
        throw WireFailure(WireFailureKind::Malformed, "The status code of the response is not a number.");
    for (size_t i = 2; i < parts.size(); ++i)
        response.reason += (i > 2 ? " " : "") + parts[i];

    response.headers.clear();
    ReadHeaderLines(source, limits, response);
    const std::optional<std::string> encoding = Joined(response, "Content-Encoding", limits);
    response.gzip = encoding && encoding->find("gzip") != std::string::npos;
    const std::optional<std::string> transfer = Joined(response, "Transfer-Encoding", limits);
    if (!transfer || *transfer != "chunked")
    {
        int64_t length = 0;
        // A missing or unreadable length counts as 0, and the response then ends after its headers
        // with an empty body. Two lines of "5" join to "5, 5", which does not parse either.
        if (const auto text = Joined(response, "Content-Length", limits); !text || !ParseLength(*text, length))
            length = 0;
        if (length <= 0)
            return;
        // Comes before the configured limit, so a length past 32 bits is reported as Overflow and
        // not as Limit.
        if (length > kMaxContentLength)
            throw WireFailure(WireFailureKind::Overflow, "Arithmetic operation resulted in an overflow.");
        if (length > limits.maxBodyBytes)
            throw WireFailure(WireFailureKind::Limit, "The response body is larger than the reader allows.");
        std::string body = ReadExactly(source, length);
        // The digest covers the bytes as received, so it is compared before inflation. An empty
        // header value skips the comparison.
        if (const auto md5 = Joined(response, "Content-MD5", limits); md5 && !md5->empty() && ContentMd5(body) != *md5)
        {
            if (!ignoreChecksum)
                throw WireFailure(WireFailureKind::Checksum, "The response body does not match its Content-MD5.");
            response.checksumMismatch = true;
        }
        response.body = response.gzip ? Gunzip(body, limits.maxBodyBytes) : std::move(body);
        return;
    }

    response.chunked = true;
    int64_t total = 0;
    for (;;)
    {
        const std::string line = ReadLine(source, limits);
        if (line == "0")
            break;
        int64_t size = 0;
        if (!ParseHex(line, size) || size < 0)
            throw WireFailure(WireFailureKind::Malformed, "A chunk size of the response is not a hexadecimal number.");
        // The total counts inflated bytes while size is the length on the wire; the sum is tested
        // before the chunk is read. With a 67108864-byte limit and 60000000 bytes held, a chunk of
        // 8000000 is refused unread.
        if (response.chunks.size() >= limits.maxChunks || total + size > limits.maxBodyBytes)
            throw WireFailure(WireFailureKind::Limit, "The chunked body is larger than the reader allows.");
        std::string chunk = ReadExactly(source, size);
        if (response.gzip)
            chunk = Gunzip(chunk, limits.maxBodyBytes - total);
        total += int64_t(chunk.size());
        response.chunks.push_back(std::move(chunk));
        uint8_t crlf[2];
        // Consumes the line end behind the chunk data, so that the next ReadLine starts at the
        // next size.
        if (source.Read(crlf, 2) != 2)
            throw WireFailure(WireFailureKind::EndOfStream, "The response ends after a chunk.");
    }
    response.chunks.emplace_back();
    // Framing and compression were decided before the body, so a trailer cannot change them.
    ReadHeaderLines(source, limits, response);
    for (const std::string& chunk : response.chunks)
        response.body += chunk;
}
} // namespace SkarrowHttp
