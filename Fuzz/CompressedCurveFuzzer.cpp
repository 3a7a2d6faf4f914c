// Feeds arbitrary compressed rotation curves to the decompressor: the first 24 bytes give the
// three vectors' counts and widths, the range and start of the slopes and the two wrap modes, two
// more bytes split the rest into the times', values' and slopes' byte arrays. Decompressing must
// not crash or read outside the arrays, and a curve it accepts keeps its keys in time order.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include "Runtime/Geometry/CompressedAnimationCurve.h"

namespace
{
template <class T> T Read(const uint8_t*& data)
{
    T value;
    std::memcpy(&value, data, sizeof(T));
    data += sizeof(T);
    return value;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    constexpr size_t kHeader = 26;
    if (size < kHeader)
        return 0;
    const uint8_t* p = data;
    CompressedAnimationCurve curve;
    // Counts stay small enough for many runs a second; the refusal of larger ones has its unit test.
    curve.m_Times.m_NumItems = Read<uint32_t>(p) % 65536u;
    curve.m_Times.m_BitSize = Read<uint8_t>(p);
    curve.m_Values.m_NumItems = Read<uint32_t>(p);
    curve.m_Slopes.m_NumItems = Read<uint32_t>(p);
    curve.m_Slopes.m_BitSize = Read<uint8_t>(p);
    curve.m_Slopes.m_Range = Read<float>(p);
    curve.m_Slopes.m_Start = Read<float>(p);
    curve.m_PreInfinity = Read<uint8_t>(p);
    curve.m_PostInfinity = Read<uint8_t>(p);
    const size_t rest = size - kHeader;
    const size_t timeBytes = rest == 0 ? 0 : p[0] % (rest + 1);
    const size_t valueBytes = rest - timeBytes == 0 ? 0 : p[1] % (rest - timeBytes + 1);
    p += 2;
    curve.m_Times.m_Data.assign(p, p + timeBytes);
    curve.m_Values.m_Data.assign(p + timeBytes, p + timeBytes + valueBytes);
    curve.m_Slopes.m_Data.assign(p + timeBytes + valueBytes, data + size);
    RotationCurve out;
    if (curve.DecompressRotationCurve(out))
        for (int i = 1; i < out.curve.GetKeyCount(); ++i)
            if (out.curve.GetKey(i).time < out.curve.GetKey(i - 1).time)
                std::abort();
    return 0;
}
