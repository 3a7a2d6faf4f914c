#include "Libraries/libqorv/utils/BlobReader.h"
#include <atomic>
#include <bit>
#include <cstring>
#include "Runtime/Logging/LogAssert.h"

namespace qorv::vm
{
// Blobs are little-endian and copied as they are.
static_assert(std::endian::native == std::endian::little);

namespace
{
// ECMA-335 element-type codes that can carry a constant.
enum : uint32_t
{
    kBoolean = 0x02,
    kChar = 0x03,
    kInt8 = 0x04,
    kUInt8 = 0x05,
    kInt16 = 0x06,
    kUInt16 = 0x07,
    kInt32 = 0x08,
    kUInt32 = 0x09,
    kInt64 = 0x0a,
    kUInt64 = 0x0b,
    kFloat32 = 0x0c,
    kFloat64 = 0x0d,
    kString = 0x0e,
    kClass = 0x12,
    kGenericInstance = 0x15,
    kObject = 0x1c,
    kSingleDimensionalArray = 0x1d,
};

std::atomic<BlobStringFactory> g_StringFactory{nullptr};

bool CopyBytes(const uint8_t* blob, const uint8_t* blobEnd, size_t count, void* value)
{
    if (blob == nullptr || blobEnd < blob || static_cast<size_t>(blobEnd - blob) < count)
    {
        SK_LOG_ERROR("Metadata constant: the value blob ends before its value");
        return false;
    }
    memcpy(value, blob, count);
    return true;
}
} // namespace

void BlobReader::SetStringFactory(BlobStringFactory factory)
{
    g_StringFactory.store(factory);
}

int32_t BlobReader::GetConstantValueFromBlob(uint32_t elementType, const uint8_t* blob,
                                             const uint8_t* blobEnd, void* value)
{
    switch (elementType)
    {
    case kBoolean:
    case kInt8:
    case kUInt8:
        return CopyBytes(blob, blobEnd, 1, value) ? 0 : -1;
    case kChar:
    case kInt16:
    case kUInt16:
        return CopyBytes(blob, blobEnd, 2, value) ? 0 : -1;
    case kInt32:
    case kUInt32:
    case kFloat32:
        return CopyBytes(blob, blobEnd, 4, value) ? 0 : -1;
    case kInt64:
    case kUInt64:
    case kFloat64:
        return CopyBytes(blob, blobEnd, 8, value) ? 0 : -1;
    case kString:
    {
        void* string = nullptr;
        if (blob != nullptr)
        {
            uint32_t length;
            if (!CopyBytes(blob, blobEnd, sizeof(length), &length))
                return -1;
            const uint8_t* bytes = blob + sizeof(length);
            if (static_cast<size_t>(blobEnd - bytes) < length)
            {
                SK_LOG_ERROR("Metadata constant: a string constant runs past the end of its blob");
                return -1;
            }
            BlobStringFactory factory = g_StringFactory.load();
            if (factory == nullptr)
            {
                SK_LOG_ERROR("Metadata constant: no managed string factory is installed");
                return -1;
            }
            string = factory(reinterpret_cast<const char*>(bytes), length);
        }
        memcpy(value, &string, sizeof(string));
        return 0;
    }
    case kClass:
    case kGenericInstance:
    case kObject:
    case kSingleDimensionalArray:
    {
        void* null = nullptr;
        memcpy(value, &null, sizeof(null));
        return 0;
    }
    default:
        return -1;
    }
}
} // namespace qorv::vm
