/*
 * Turns a table number into a record count for the file view, and into the plain name that the
 * validator puts into its error messages.
 */
#include "Libraries/libqorv/vm/MetadataFile.h"

namespace qorv::vm
{

int32_t MetadataFile::Count(QorvMetadataTable table) const
{
    const int32_t recordSize = kQorvMetadataRecordSizes[table];
    // A record size of 0 marks a table the runtime does not read; its count is 0, and the division
    // below never divides by zero.
    if (recordSize == 0)
        return 0;
    return Header().tables[table].size / recordSize;
}

} // namespace qorv::vm

const char* GetMetadataTableName(QorvMetadataTable table)
{
    // The order follows the table numbers, since a name is picked by position; a table added in
    // the middle needs its name at the same place.
    static const char* const kNames[kMetadataTableCount] = {
        "string literals",
        "string literal data",
        "strings",
        "events",
        "properties",
        "methods",
        "parameter default values",
        "field default values",
        "default value data",
        "unused table at 80",
        "parameters",
        "fields",
        "generic parameters",
        "unused table at 112",
        "generic containers",
        "nested types",
        "interfaces",
        "vtable methods",
        "interface offsets",
        "type definitions",
        "generic context entries",
        "images",
        "assemblies",
        "metadata usage lists",
        "metadata usage pairs",
        "field references",
        "unused table at 216",
        "custom attribute ranges",
        "custom attribute types",
        "unresolved-call parameter types",
        "unresolved-call signatures",
    };
    if (table < 0 || table >= kMetadataTableCount)
        return "unknown table";
    return kNames[table];
}
