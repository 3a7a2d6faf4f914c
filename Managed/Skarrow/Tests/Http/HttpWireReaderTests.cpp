// The raw HTTP/1.x response reader (Managed/Skarrow/Http/HttpWireReader.h) over bytes in memory.
#include <gtest/gtest.h>
#include <zlib.h>
#include <string>
#include "Managed/Skarrow/Http/HttpWireReader.h"

namespace HttpWireTestSupport
{
// Packs the text in a single deflate call, which is enough because the output buffer is sized for
// the worst case beforehand.
std::string Gzip(const std::string& bytes)
{
    z_stream stream{};
    // Adding 16 to the window bits makes zlib write a gzip header and trailer instead of its own
    // format.
    deflateInit2(&stream, Z_DEFAULT_COMPRESSION, Z_DEFLATED, 16 + MAX_WBITS, 8, Z_DEFAULT_STRATEGY);
    std::string out(deflateBound(&stream, uLong(bytes.size())) + 32, '\0');
    // The cast only satisfies the non-const field; deflate does not write to its input.
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data()));
    stream.avail_in = uInt(bytes.size());
    stream.next_out = reinterpret_cast<Bytef*>(out.data());
    stream.avail_out = uInt(out.size());
    deflate(&stream, Z_FINISH);
    // Cut to the bytes really produced, since the tests take Content-Length and chunk sizes from
    // this string's size.
    out.resize(stream.total_out);
    deflateEnd(&stream);
    return out;
}

// A WireFailure passes through to the caller, so a test that expects a good response fails if one
// is thrown.
SkarrowHttp::WireResponse Read(const std::string& wire, bool ignoreChecksum = false,
                               const SkarrowHttp::WireLimits& limits = {})
{
    SkarrowHttp::MemoryWireSource source(reinterpret_cast<const uint8_t*>(wire.data()), wire.size());
    SkarrowHttp::WireResponse response;
    SkarrowHttp::ReadWireResponse(source, limits, ignoreChecksum, response);
    return response;
}

// The kind of failure the wire raises; nullopt when it reads.
std::optional<SkarrowHttp::WireFailureKind> FailureOf(const std::string& wire, const SkarrowHttp::WireLimits& limits = {})
{
    // Only WireFailure becomes a result; any other exception escapes and fails the test.
    try
    {
        Read(wire, false, limits);
    }
    catch (const SkarrowHttp::WireFailure& failure)
    {
        return failure.kind;
    }
    return std::nullopt;
}
// The tests sit in the helpers' namespace, so its helpers hide those of other test files built
// in the same batch.

TEST(HttpWireReader, StatusLinesHeadersAndLengthFramedBodies)
{
    // Here the header value is kept as one text, comma included, not split into a list.
    const auto empty = Read("HTTP/1.1 204 No Content\r\nX-A: 1, 2\r\n\r\n");
    EXPECT_EQ(empty.status, 204);
    EXPECT_EQ(empty.reason, "No Content");
    ASSERT_EQ(empty.headers.size(), 1u);
    EXPECT_EQ(empty.headers[0].second, "1, 2");
    EXPECT_EQ(empty.body, "");

    // Content-Length 0 reads nothing after the headers.
    const std::string zero = "HTTP/1.0 200 OK\nContent-Length: 0\n\nnot a body";
    // Read hides its source, so this case builds its own to see what is left: the 10 characters of
    // "not a body". The lines end in a bare "\n", which is accepted as well.
    SkarrowHttp::MemoryWireSource source(reinterpret_cast<const uint8_t*>(zero.data()), zero.size());
    SkarrowHttp::WireResponse response;
    SkarrowHttp::ReadWireResponse(source, {}, false, response);
    EXPECT_EQ(response.body, "");
    EXPECT_EQ(source.Remaining().value(), 10);

    EXPECT_EQ(Read("HTTP/1.1 200 OK\r\nContent-Length: 5\r\n\r\nhello").body, "hello");
    // A status line may end right after the code; the reason is then empty.
    EXPECT_EQ(Read("HTTP/1.1 200\r\n\r\n").reason, "");
}

TEST(HttpWireReader, ChunkedBodiesWithHexadecimalSizesAndTrailers)
{
    // 0x1A is 26, sent as "1A" below. A size read as decimal could not match this length.
    const std::string big(0x1A, 'z');
    const auto response =
        Read("HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n3\r\nabc\r\n1A\r\n" + big + "\r\n0\r\nX-Trailer: t\r\n\r\n");
    EXPECT_EQ(response.body, "abc" + big);
    ASSERT_EQ(response.chunks.size(), 3u);
    EXPECT_EQ(response.chunks[2], "") << "the end marker";
    // Trailer fields are added behind the headers that came before the body.
    EXPECT_EQ(response.headers.back().first, "X-Trailer");
}

TEST(HttpWireReader, ContentMd5AndGzip)
{
    // The text is the Base64 form of the 16 raw digest bytes, not of their hexadecimal spelling.
    const std::string md5 = SkarrowHttp::ContentMd5("hello");
    EXPECT_EQ(md5, "XUFAKrxLKna5cZ2REBfFkg==");
    EXPECT_EQ(Read("HTTP/1.1 200 OK\r\nContent-Length: 5\r\nContent-MD5: " + md5 + "\r\n\r\nhello").body, "hello");
    // The value has the shape of a digest but is not that of "hello", so the failure is Checksum
    // and not Malformed.
    const std::string wrong = "HTTP/1.1 200 OK\r\nContent-Length: 5\r\nContent-MD5: AAAAAAAAAAAAAAAAAAAAAA==\r\n\r\nhello";
    EXPECT_EQ(FailureOf(wrong), SkarrowHttp::WireFailureKind::Checksum);
    // With the check ignored, the body is still delivered and the flag alone records the mismatch.
    const auto ignored = Read(wrong, true);
    EXPECT_TRUE(ignored.checksumMismatch);
    EXPECT_EQ(ignored.body, "hello");

    // Content-Length counts the packed bytes, while the body comes back unpacked.
    const std::string packed = Gzip("inflated text");
    EXPECT_EQ(Read("HTTP/1.1 200 OK\r\nContent-Encoding: gzip\r\nContent-Length: " + std::to_string(packed.size()) +
                   "\r\n\r\n" + packed)
                  .body,
              "inflated text");
    char size[16];
    // Chunk sizes are hexadecimal, so the packed size is printed that way.
    std::snprintf(size, sizeof size, "%zX", packed.size());
    const auto chunked = Read("HTTP/1.1 200 OK\r\nContent-Encoding: gzip\r\nTransfer-Encoding: chunked\r\n\r\n" +
                              std::string(size) + "\r\n" + packed + "\r\n0\r\n\r\n");
    // The stored chunks hold unpacked text too, not the bytes from the wire.
    EXPECT_EQ(chunked.chunks[0], "inflated text");
}

TEST(HttpWireReader, MalformedAndOversizedResponsesAreRefused)
{
    using Kind = SkarrowHttp::WireFailureKind;
    // Small bounds let short inputs cross them, some by just one: a third header line, or a body
    // of 101 bytes.
    SkarrowHttp::WireLimits small;
    small.maxBodyBytes = 100;
    small.maxHeaderLines = 2;
    small.maxLineBytes = 64;
    struct Case
    {
        std::string wire;
        std::optional<Kind> kind;
    };
    // Chunk size 65 is hexadecimal for 101, one above the body bound. 3000000000 does not fit a
    // signed 32-bit integer and is reported as Overflow rather than Limit. With gzip and only 2 of
    // 4 bytes present, the missing bytes count before the bad data. Forty commas make a line of at
    // most 58 characters, but their 41 empty pieces join to 80, above 64.
    const Case cases[] = {
        {"HTTP/1.1\r\n\r\n", Kind::Malformed},
        {"HTTP/1.1 abc OK\r\n\r\n", Kind::Malformed},
        {"HTTP/1.1 200 OK\r\nno colon here\r\n\r\n", Kind::Malformed},
        {"HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\nxyz\r\n", Kind::Malformed},
        {"HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n3;ext=1\r\nabc\r\n0\r\n\r\n", Kind::Malformed},
        {"HTTP/1.1 200 OK\r\nContent-Length: 10\r\n\r\nshort", Kind::EndOfStream},
        {"HTTP/1.1 200 OK\r\nContent-Length: 3000000000\r\n\r\n", Kind::Overflow},
        {"HTTP/1.1 200 OK\r\nContent-Length: 101\r\n\r\n", Kind::Limit},
        {"HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n65\r\n", Kind::Limit},
        {"HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\nFFFFFFFF\r\n", Kind::Malformed},
        {"HTTP/1.1 200 OK\r\nA: 1\r\nB: 2\r\nC: 3\r\n\r\n", Kind::Limit},
        {"HTTP/1.1 200 OK\r\nX: " + std::string(100, 'v') + "\r\n\r\n", Kind::Limit},
        {"HTTP/1.1 200 OK\r\nContent-Encoding: gzip\r\nContent-Length: 4\r\n\r\nnope", Kind::Compression},
        {"HTTP/1.1 200 OK\r\nContent-Encoding: gzip\r\nContent-Length: 4\r\n\r\nno", Kind::EndOfStream},
        {"HTTP/1.1 200 OK\r\nA: 1\r\n\r\n", std::nullopt},
        // Forty commas fit a line but join to more than the line limit ("" pieces with ", ").
        {"HTTP/1.1 200 OK\r\nContent-Encoding: " + std::string(40, ',') + "\r\n\r\n", Kind::Limit},
        {"HTTP/1.1 200 OK\r\nContent-Length: " + std::string(40, ',') + "\r\n\r\n", Kind::Limit},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FailureOf(c.wire, small), c.kind) << c.wire;

    // 600 kB of commas within a generous line limit: the joined text stops at the limit
    // (joining grew a copy per piece, so this took seconds before).
    SkarrowHttp::WireLimits wide;
    // The line of about 614,000 characters fits, but joined with ", " it would double to about 1.2
    // million, beyond 1048576.
    wide.maxLineBytes = 1024 * 1024;
    EXPECT_EQ(FailureOf("HTTP/1.1 200 OK\r\nContent-Encoding: " + std::string(600 * 1024, ',') + "\r\n\r\n", wide),
              Kind::Limit);

    // A gzip body that inflates beyond the bound is refused while it inflates.
    const std::string bomb = Gzip(std::string(1000, 'a'));
    EXPECT_EQ(FailureOf("HTTP/1.1 200 OK\r\nContent-Encoding: gzip\r\nContent-Length: " + std::to_string(bomb.size()) +
                            "\r\n\r\n" + bomb,
                        small),
              Kind::Limit);
}
} // namespace HttpWireTestSupport
