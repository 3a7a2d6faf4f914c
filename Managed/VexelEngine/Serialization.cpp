// VexelEngine.Serialization.FormerlySerializedAsAttribute (Serialization.decl): the former name of a
// field, kept as given.
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "VexelEngine/FormerlySerializedAsAttribute.h"

// Keeps the former name of a serialized field as the very string reference it was given, unchecked
// and unchanged, so a null name is stored and later returned as null.
extern "C" void VexelEngine_Serialization_FormerlySerializedAsAttribute_ctor(
    VexelEngine_Serialization_FormerlySerializedAsAttribute_t* self, QorvString* oldName, const QorvMethod*)
{
    self->m_oldName = oldName;
}

extern "C" QorvString* VexelEngine_Serialization_FormerlySerializedAsAttribute_get_oldName(
    VexelEngine_Serialization_FormerlySerializedAsAttribute_t* self, const QorvMethod*)
{
    return self->m_oldName;
}
