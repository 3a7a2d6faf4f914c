/*
 * Loads a whole file into one aligned buffer at construction and frees it at destruction.
 */
#include "Runtime/SerializedFile/ResourceImage.h"
#include <cstring>
#include "Runtime/Files/FileUtilities.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Memory/Memory.h"

ResourceImage::ResourceImage(const char* path)
{
    const EngineString name(path, kMemTempAlloc);
    const uint64_t length = GetFileLength(name);
    // An empty file, or one too large to address, leaves null data and size 0.
    if (length == 0 || length > SIZE_MAX / 2)
        return;
    m_Size = size_t(length);
    m_Data = static_cast<uint8_t*>(SK_MALLOC_ALIGNED(kMemResource, m_Size, 16));
    if (!ReadFileRange(name, m_Data, 0, m_Size))
    {
        LogMessage("Resource image couldn't be loaded completely", 0, __FILE__, __LINE__, kLogModeError);
        // Clears bytes that did arrive as well; the size stays.
        std::memset(m_Data, 0, m_Size);
    }
}

ResourceImage::~ResourceImage()
{
    SK_FREE(kMemResource, m_Data);
}
