// Feeds arbitrary bytes to the resources-file reader: an accepted table's names and data lie inside
// the file, in entry order, and a refused one leaves no records and says why.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>
#include "Libraries/libqorv/icalls/mscorlib/System.Reflection/ResourcesFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // An exact-size copy: any read past the end leaves the allocation.
    const std::vector<uint8_t> file(data, data + size);
    std::vector<qorv::icalls::ResourceRecord> records;
    std::string error;
    const auto* begin = reinterpret_cast<const char*>(file.data());
    if (!qorv::icalls::ReadResourceTable(file.data(), file.size(), &records, &error))
    {
        if (!records.empty() || error.empty())
            std::abort();
        return 0;
    }
    uint64_t expected = 0;
    for (const qorv::icalls::ResourceRecord& record : records)
    {
        if (record.name.data() < begin || record.name.data() + record.name.size() > begin + file.size())
            std::abort();
        if (static_cast<uint64_t>(record.offset) + record.size > file.size())
            std::abort();
        if (expected != 0 && record.offset != expected)
            std::abort();
        expected = static_cast<uint64_t>(record.offset) + record.size;
        if (qorv::icalls::FindResource(records, record.name) == nullptr)
            std::abort();
        volatile uint8_t sink = 0;
        for (uint32_t i = 0; i < record.size; ++i)
            sink = sink ^ file[record.offset + i];
    }
    return 0;
}
