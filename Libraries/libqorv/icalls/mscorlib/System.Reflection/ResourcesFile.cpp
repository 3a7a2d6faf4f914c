// Reads the table of a resources file, bounding the header and every entry by the file's length.
#include "Libraries/libqorv/icalls/mscorlib/System.Reflection/ResourcesFile.h"

namespace qorv::icalls
{

namespace
{

uint32_t ReadU32(const uint8_t* at)
{
    return static_cast<uint32_t>(at[0]) | static_cast<uint32_t>(at[1]) << 8 |
           static_cast<uint32_t>(at[2]) << 16 | static_cast<uint32_t>(at[3]) << 24;
}

bool Refuse(std::vector<ResourceRecord>* records, std::string* error, std::string message)
{
    records->clear();
    if (error != nullptr)
        *error = std::move(message);
    return false;
}

} // namespace

bool ReadResourceTable(const uint8_t* data, size_t length, std::vector<ResourceRecord>* records,
                       std::string* error)
{
    records->clear();
    if (data == nullptr || length < 8)
        return Refuse(records, error, "The resources file is shorter than its 8-byte header.");
    const uint64_t tableSize = ReadU32(data);
    const uint64_t count = ReadU32(data + 4);
    // Everything is counted in 64 bits, so no sum of 32-bit fields wraps.
    const uint64_t dataStart = 4 + tableSize;
    if (tableSize < 4 || dataStart > length)
        return Refuse(records, error,
                      "The resources file claims a table of " + std::to_string(tableSize) +
                          " bytes but holds " + std::to_string(length) + ".");
    // Each entry takes at least 8 bytes of the table.
    if (count > (tableSize - 4) / 8)
        return Refuse(records, error,
                      "The resources file claims " + std::to_string(count) +
                          " entries, more than its table holds.");
    records->reserve(static_cast<size_t>(count));
    uint64_t cursor = 8;
    uint64_t dataOffset = dataStart;
    for (uint64_t i = 0; i < count; ++i)
    {
        if (cursor + 8 > dataStart)
            return Refuse(records, error,
                          "Resource entry " + std::to_string(i) + " lies past the table's end.");
        const uint64_t size = ReadU32(data + cursor);
        const uint64_t nameLength = ReadU32(data + cursor + 4);
        cursor += 8;
        if (nameLength > dataStart - cursor)
            return Refuse(records, error,
                          "The name of resource entry " + std::to_string(i) + " lies past the table's end.");
        if (size > length - dataOffset || dataOffset + size > UINT32_MAX)
            return Refuse(records, error,
                          "The data of resource entry " + std::to_string(i) + " (" + std::to_string(size) +
                              " bytes) lies past the end of the file.");
        records->push_back(ResourceRecord{
            std::string_view(reinterpret_cast<const char*>(data + cursor), static_cast<size_t>(nameLength)),
            static_cast<uint32_t>(dataOffset), static_cast<uint32_t>(size)});
        cursor += nameLength;
        dataOffset += size;
    }
    return true;
}

const ResourceRecord* FindResource(const std::vector<ResourceRecord>& records, std::string_view name)
{
    for (const ResourceRecord& record : records)
        if (record.name == name)
            return &record;
    return nullptr;
}

} // namespace qorv::icalls
