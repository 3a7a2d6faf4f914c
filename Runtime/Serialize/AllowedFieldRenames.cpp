/*
 * Holds the renames in one flat list, created on first use and searched from the front by
 * comparing texts. Entries keep the pointers they were given, not copies.
 */
#include "Runtime/Serialize/AllowedFieldRenames.h"
#include <cstring>
#include "Runtime/Memory/DynamicArray.h"
#include "Runtime/Utilities/RuntimeStatic.h"

namespace
{
struct FieldRename
{
    const char* className;
    const char* oldName;
    const char* newName;
};

constinit RuntimeStatic<dynamic_array<FieldRename>>
    s_Renames("Serialize", "AllowedFieldRenames", kMemSerialization, kRuntimeStaticCreateOnFirstUse);

bool Same(const char* a, const char* b)
{
    // A null name matches nothing, not even another null.
    return a != nullptr && b != nullptr && std::strcmp(a, b) == 0;
}
} // namespace

void RegisterAllowedFieldRename(const char* className, const char* oldName, const char* newName)
{
    // A repeated registration adds nothing, so an old name is not listed twice.
    if (IsAllowedFieldRename(className, oldName, newName))
        return;
    s_Renames->push_back({className, oldName, newName});
}

bool IsAllowedFieldRename(const char* className, const char* oldName, const char* newName)
{
    for (const FieldRename& rename : *s_Renames)
        if (Same(rename.className, className) && Same(rename.oldName, oldName) &&
            Same(rename.newName, newName))
            return true;
    return false;
}

size_t GetAllowedOldFieldNames(const char* className, const char* newName, const char** outOldNames,
                               size_t capacity)
{
    size_t count = 0;
    for (const FieldRename& rename : *s_Renames)
    {
        if (!Same(rename.className, className) || !Same(rename.newName, newName))
            continue;
        // Counting goes on past the capacity: three matches with a capacity of 2 write two names
        // and return 3. With a capacity of 0 nothing is written.
        if (count < capacity)
            outOldNames[count] = rename.oldName;
        ++count;
    }
    return count;
}

void ClearAllowedFieldRenames()
{
    s_Renames->clear_dealloc();
}
