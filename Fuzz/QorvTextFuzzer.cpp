// Feeds arbitrary bytes to the script runtime's text and constant decoders: UTF-8 validation and
// conversion, and the decoding of constant values from metadata blobs.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include "Libraries/libqorv/utils/BlobReader.h"
#include "Libraries/libqorv/utils/StringUtils.h"
#include "Libraries/libqorv/utils/Utf8.h"

namespace
{
void* FakeString(const char* utf8, uint32_t length)
{
    // Touch every byte the reader claims is there, so an out-of-range length is caught.
    volatile uint32_t sum = 0;
    for (uint32_t i = 0; i < length; ++i)
        sum = sum + static_cast<uint8_t>(utf8[i]);
    return reinterpret_cast<void*>(uintptr_t(1));
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const char* text = reinterpret_cast<const char*>(data);
    const char* position = text;
    const char* end = text + size;
    while (position < end)
    {
        if (qorv::utils::Utf8::Validate(position, end) != qorv::utils::kUtf8Valid)
            ++position;
    }
    qorv::utils::StringUtils::Utf8ToUtf16(text, size);

    if (size >= 1)
    {
        qorv::vm::BlobReader::SetStringFactory(&FakeString);
        uint8_t value[16];
        std::memset(value, 0, sizeof(value));
        qorv::vm::BlobReader::GetConstantValueFromBlob(data[0], data + 1, data + size, value);
    }
    return 0;
}
