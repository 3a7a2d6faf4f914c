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

template <class TransferFunction> void NamedObject::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_Name, "m_Name", kMetaHidden);
}

SK_IMPLEMENT_OBJECT_SERIALIZE(NamedObject)
