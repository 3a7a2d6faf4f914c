#include "Runtime/GfxDevice/ShaderPropertyName.h"
#include <cstring>
#include "Runtime/GfxDevice/BuiltinShaderParams.h"
#include "Runtime/Memory/DynamicArray.h"
#include "Runtime/Memory/Memory.h"
#include "Runtime/Threads/Mutex.h"

namespace
{
// Each name is its own allocation, so the texts stay where they are while the table grows.
struct NameTable
{
    Mutex mutex;
    dynamic_array<char*> names{kMemShader};

    ~NameTable()
    {
        for (char* name : names)
            SK_FREE(kMemShader, name);
    }
};
NameTable* s_Table = nullptr;
Mutex s_CreateMutex;

NameTable& GetTable()
{
    Mutex::AutoLock lock(s_CreateMutex);
    if (s_Table == nullptr)
        s_Table = SK_NEW(NameTable, kMemShader)();
    return *s_Table;
}
} // namespace

void FastPropertyName::Init(const char* name)
{
    index = -1;
    if (name == nullptr || name[0] == '\0')
        return;
    int32_t builtin = -1;
    if (FindBuiltinVectorParam(name, &builtin))
    {
        index = int32_t(uint32_t(builtin) | kBuiltinVectorTag);
        return;
    }
    if (FindBuiltinMatrixParam(name, &builtin))
    {
        index = int32_t(uint32_t(builtin) | kBuiltinMatrixTag);
        return;
    }
    if (FindBuiltinTextureParam(name, &builtin))
    {
        index = int32_t(uint32_t(builtin) | kBuiltinTextureTag);
        return;
    }
    NameTable& table = GetTable();
    Mutex::AutoLock lock(table.mutex);
    for (size_t i = 0; i < table.names.size(); ++i)
    {
        if (std::strcmp(table.names[i], name) == 0)
        {
            index = int32_t(i);
            return;
        }
    }
    const size_t length = std::strlen(name);
    char* copy = static_cast<char*>(SK_MALLOC(kMemShader, length + 1));
    std::memcpy(copy, name, length + 1);
    table.names.push_back(copy);
    index = int32_t(table.names.size() - 1);
}

const char* FastPropertyName::GetName() const
{
    if (index == -1)
        return "<noninit>";
    const uint32_t tag = uint32_t(index) & kBuiltinTagMask;
    const int32_t builtin = int32_t(uint32_t(index) & ~kBuiltinTagMask);
    if (tag == kBuiltinVectorTag)
        return GetBuiltinVectorName(builtin);
    if (tag == kBuiltinMatrixTag)
        return GetBuiltinMatrixName(builtin);
    if (tag == kBuiltinTextureTag)
        return GetBuiltinTextureName(builtin);
    NameTable& table = GetTable();
    Mutex::AutoLock lock(table.mutex);
    if (size_t(index) >= table.names.size())
        return "<noninit>";
    return table.names[size_t(index)];
}

void CleanupShaderPropertyNames()
{
    Mutex::AutoLock lock(s_CreateMutex);
    SK_DELETE(s_Table, kMemShader);
    s_Table = nullptr;
}
