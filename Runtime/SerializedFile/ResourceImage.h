#pragma once
// ResourceImage: a whole side file of a serialized file (".resG", ".res") loaded into memory, for
// classes that read their bulk data from it. A read that fails logs "Resource image couldn't be
// loaded completely" and leaves zeros where the bytes did not arrive.
#include <cstddef>
#include <cstdint>

class ResourceImage
{
public:
    explicit ResourceImage(const char* path);
    ~ResourceImage();
    ResourceImage(const ResourceImage&) = delete;
    ResourceImage& operator=(const ResourceImage&) = delete;

    const uint8_t* GetData() const { return m_Data; }
    size_t GetSize() const { return m_Size; }

private:
    uint8_t* m_Data = nullptr;
    size_t m_Size = 0;
};
