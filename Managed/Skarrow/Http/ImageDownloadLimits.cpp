// imagelimits:: (ImageDownloadLimits.h): the header reader of downloaded images.
#include "Managed/Skarrow/Http/ImageDownloadLimits.h"

namespace imagelimits
{
namespace
{
// Reads the kind and side lengths of a PNG or JPEG straight from its leading bytes, without
// decoding any pixels. ReadImageHeader tries ReadPng and then ReadJpeg, and both leave the kind
// unknown until every check before the size fields has passed. WithinLimits builds its verdict on
// that result. Both formats store numbers with the high byte first, which the two BigEndian
// helpers assemble; their callers check the bounds beforehand.
uint32_t BigEndian32(const uint8_t* p)
{
    return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | uint32_t(p[3]);
}

uint32_t BigEndian16(const uint8_t* p)
{
    return (uint32_t(p[0]) << 8) | uint32_t(p[1]);
}

ImageHeader ReadPng(const uint8_t* data, size_t size)
{
    // Signature (8), chunk length (4), "IHDR" (4), width (4), height (4).
    static const uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    ImageHeader header;
    // The height ends at byte 23, so 24 bytes cover every read below.
    if (size < 24)
        return header;
    for (int i = 0; i < 8; ++i)
        if (data[i] != kSignature[i])
            return header;
    if (BigEndian32(data + 8) != 13 || data[12] != 'I' || data[13] != 'H' || data[14] != 'D' ||
        data[15] != 'R')
        return header;
    header.kind = ImageKind::kPng;
    header.width = BigEndian32(data + 16);
    header.height = BigEndian32(data + 20);
    return header;
}

bool IsFrameMarker(uint8_t marker)
{
    return marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
}

ImageHeader ReadJpeg(const uint8_t* data, size_t size)
{
    ImageHeader header;
    if (size < 4 || data[0] != 0xFF || data[1] != 0xD8)
        return header;
    // Starts behind the two-byte SOI marker.
    size_t at = 2;
    // Four bytes hold a marker and its segment length.
    while (at + 4 <= size)
    {
        if (data[at] != 0xFF)
            return header;
        const uint8_t marker = data[at + 1];
        // Fill bytes before a marker.
        if (marker == 0xFF)
        {
            ++at;
            continue;
        }
        // Markers without a segment: TEM, RST0 to RST7; SOI again or EOI end the search.
        if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7))
        {
            at += 2;
            continue;
        }
        if (marker == 0xD8 || marker == 0xD9 || marker == 0x00)
            return header;
        const size_t length = BigEndian16(data + at + 2);
        // The length counts its own two bytes but not the marker. At offset 2, a length of 16 puts
        // the next marker at 20.
        if (length < 2 || length > size - at - 2)
            return header;
        if (IsFrameMarker(marker))
        {
            // Precision (1), height (2), width (2).
            if (length < 7)
                return header;
            // A length of 7 or more, already known to fit the data, covers the last width byte at
            // offset 8 from the marker.
            header.kind = ImageKind::kJpeg;
            header.height = BigEndian16(data + at + 5);
            header.width = BigEndian16(data + at + 7);
            return header;
        }
        at += 2 + length;
    }
    return header;
}
} // namespace

ImageHeader ReadImageHeader(const uint8_t* data, size_t size)
{
    if (data == nullptr)
        return {};
    const ImageHeader png = ReadPng(data, size);
    // A refused PNG also fails the JPEG test, since the first bytes differ.
    return png.kind != ImageKind::kUnknown ? png : ReadJpeg(data, size);
}

bool WithinLimits(const uint8_t* data, size_t size, size_t maxBytes, uint32_t maxSide)
{
    if (size > maxBytes)
        return false;
    const ImageHeader header = ReadImageHeader(data, size);
    return header.kind != ImageKind::kUnknown && header.width >= 1 && header.height >= 1 &&
           header.width <= maxSide && header.height <= maxSide;
}
} // namespace imagelimits
