/*
 * Expands strips through one template shared by both index widths, and counts with the same
 * degenerate test, so the count gives the exact space the expansion fills. Appending relies on
 * this agreement: it counts, grows the list, then writes.
 */
#include "Runtime/Geometry/TriangleStrips.h"

namespace
{
template <class Index> size_t ConvertStrip(const uint16_t* strip, size_t n, Index* out)
{
    size_t written = 0;
    for (size_t j = 0; j + 2 < n; ++j)
    {
        const uint16_t a = strip[j], b = strip[j + 1], c = strip[j + 2];
        if (a == b || a == c || b == c)
            continue;
        // Parity follows the strip position, not the triangles written: in 0 1 2 2 3 4 the
        // triangle at j = 3 is odd though only one precedes it.
        const bool odd = (j & 1) != 0;
        out[written++] = odd ? b : a;
        out[written++] = odd ? a : b;
        out[written++] = c;
    }
    return written;
}
} // namespace

size_t CountStripTriangles(const uint16_t* strip, size_t n)
{
    size_t count = 0;
    for (size_t j = 0; j + 2 < n; ++j)
    {
        const uint16_t a = strip[j], b = strip[j + 1], c = strip[j + 2];
        count += (a != b && a != c && b != c) ? 1 : 0;
    }
    return count;
}

size_t StripToTriangles(const uint16_t* strip, size_t n, uint32_t* out)
{
    return ConvertStrip(strip, n, out);
}

size_t StripToTriangles16(const uint16_t* strip, size_t n, uint16_t* out)
{
    return ConvertStrip(strip, n, out);
}

bool AppendStripAsTriangles(const uint16_t* strip, size_t n, dynamic_array<uint32_t>& list)
{
    const size_t oldSize = list.size();
    const size_t added = 3 * CountStripTriangles(strip, n);
    if (added > dynamic_array<uint32_t>::kMaxSize - oldSize || !list.resize_uninitialized(oldSize + added))
        return false;
    ConvertStrip(strip, n, list.data() + oldSize);
    return true;
}
