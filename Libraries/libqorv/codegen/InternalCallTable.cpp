/*
 * Holds one borrowed table pointer and its count, set as a pair; a null table is stored with count
 * 0 whatever count came in.
 */
#include "Libraries/libqorv/codegen/InternalCallTable.h"

namespace qorv::codegen
{

namespace
{
const QorvInternalCallEntry* g_Entries = nullptr;
size_t g_Count = 0;
} // namespace

void SetInternalCallTable(const QorvInternalCallEntry* entries, size_t count)
{
    g_Entries = entries;
    g_Count = entries != nullptr ? count : 0;
}

const QorvInternalCallEntry* GetInternalCallTable(size_t* count)
{
    *count = g_Count;
    return g_Entries;
}

} // namespace qorv::codegen
