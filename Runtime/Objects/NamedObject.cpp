/*
 * Stores a new name only when the text differs, and takes null as empty text.
 */
#include "Runtime/Objects/NamedObject.h"
#include <cstring>
#include "Runtime/Serialize/Serialize.h"

void NamedObject::SetName(const char* name)
{
    if (name == nullptr)
        name = "";
    if (std::strcmp(name, m_Name.c_str()) != 0)
        m_Name.Assign(name, GetMemoryLabel());
}

SK_IMPLEMENT_OBJECT_SERIALIZE(NamedObject)
