#pragma once
// The reader of a raw HTTP/1.x response as it comes off the wire (HttpResponse.Parse and
// StreamedHttpResponse, Http.decl): the status line, header lines, and a body framed by
// Content-Length or by chunked transfer coding, optionally gzip-compressed and checked against a
// Content-MD5 digest.
//
// - Lines: bytes up to a line feed, carriage returns dropped, one byte per character (ISO-8859-1),
//   trimmed.
// - Bounds: a line, the number of header lines, the Content-Length, a chunk's size, the number of
//   chunks and the inflated size of a gzip body are held to WireLimits, and a declared length is
//   checked against the bytes the source still holds when it knows; a forged size is refused
//   before anything is allocated for it.
// - Failures raise WireFailure; the response keeps what was read before.
//
// Thread rules: any thread; no shared state.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace SkarrowHttp
{
struct WireLimits
{
    size_t maxLineBytes = 16 * 1024;
    size_t maxHeaderLines = 256;
    int64_t maxBodyBytes = 64 * 1024 * 1024;
    size_t maxChunks = 64 * 1024;
};

enum class WireFailureKind
{
    Malformed,   // a status line, header line or chunk size that cannot be read
    Checksum,    // the body does not match its Content-MD5
    EndOfStream, // the input ends before a promised part
    Overflow,    // a Content-Length beyond 2,147,483,647
    Limit,       // beyond a WireLimits bound or the bytes the source holds
    Compression, // a gzip body that does not inflate
};

struct WireFailure : std::runtime_error
{
    WireFailure(WireFailureKind kind, const std::string& message) : std::runtime_error(message), kind(kind) {}
    WireFailureKind kind;
};

class WireSource
{
public:
    virtual ~WireSource() = default;
    // The next byte, or -1 at the end.
    virtual int ReadByte() = 0;
    // Up to `count` bytes; fewer only at the end.
    virtual size_t Read(uint8_t* into, size_t count) = 0;
    // The bytes left when the source knows them.
    virtual std::optional<int64_t> Remaining() const { return std::nullopt; }
};

class MemoryWireSource : public WireSource
{
public:
    MemoryWireSource(const uint8_t* data, size_t size) : m_Data(data), m_Size(size) {}
    int ReadByte() override { return m_Position < m_Size ? m_Data[m_Position++] : -1; }
    size_t Read(uint8_t* into, size_t count) override;
    std::optional<int64_t> Remaining() const override { return int64_t(m_Size - m_Position); }

private:
    const uint8_t* m_Data;
    size_t m_Size;
    size_t m_Position = 0;
};

struct WireResponse
{
    int32_t status = 0;
    std::string reason;
    // Names and values as the lines give them (Latin-1), trailers after the headers.
    std::vector<std::pair<std::string, std::string>> headers;
    // Chunked bodies: each chunk (inflated when gzip), then an empty end marker.
    std::vector<std::string> chunks;
    bool chunked = false;
    std::string body;
    bool gzip = false;
    // With ignoreChecksum: the body did not match its Content-MD5.
    bool checksumMismatch = false;
};

// Reads one response into `response`.
void ReadWireResponse(WireSource& source, const WireLimits& limits, bool ignoreChecksum, WireResponse& response);

// The inflated bytes of a complete gzip stream, at most `limit` bytes.
std::string Gunzip(const std::string& bytes, int64_t limit);
// The Base64 text of the MD5 digest of the bytes (RFC 1864).
std::string ContentMd5(const std::string& bytes);
} // namespace SkarrowHttp
