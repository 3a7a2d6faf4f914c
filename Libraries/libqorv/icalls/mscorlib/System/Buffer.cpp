// System.Buffer: byte lengths of primitive arrays and byte copies between their element areas.
#include <cstring>
#include "Libraries/libqorv/icalls/IcallSupport.h"
#include "Libraries/libqorv/vm/Array.h"

namespace qorv::icalls::mscorlib::System::Buffer
{

int32_t ByteLengthInternal(QorvArray* array)
{
    return static_cast<int32_t>(vm::Array::GetByteLength(array));
}

// Negative offsets or counts raise; a range past either array's bytes answers false, so that the
// managed caller raises its own exception; nothing is written in either case.
bool BlockCopyInternal(QorvArray* src, int32_t srcOffset, QorvArray* dest, int32_t destOffset, int32_t count)
{
    if (src == nullptr)
        RaiseArgumentNull("src");
    if (dest == nullptr)
        RaiseArgumentNull("dest");
    if (srcOffset < 0)
        RaiseArgumentOutOfRange("srcOffset", "Non-negative number required.");
    if (destOffset < 0)
        RaiseArgumentOutOfRange("dstOffset", "Non-negative number required.");
    if (count < 0)
        RaiseArgumentOutOfRange("count", "Non-negative number required.");
    const int64_t sourceBytes = static_cast<int64_t>(vm::Array::GetByteLength(src));
    const int64_t destinationBytes = static_cast<int64_t>(vm::Array::GetByteLength(dest));
    if (!RangeInside(srcOffset, count, sourceBytes) || !RangeInside(destOffset, count, destinationBytes))
        return false;
    uint8_t* from = static_cast<uint8_t*>(vm::Array::GetFirstElementAddress(src)) + srcOffset;
    uint8_t* to = static_cast<uint8_t*>(vm::Array::GetFirstElementAddress(dest)) + destOffset;
    if (src == dest)
        memmove(to, from, static_cast<size_t>(count));
    else if (count > 0)
        memcpy(to, from, static_cast<size_t>(count));
    return true;
}

} // namespace qorv::icalls::mscorlib::System::Buffer
