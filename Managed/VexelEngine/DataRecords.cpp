// Bodies of the data-only classes (DataRecords.decl): the bone record's accessors and the
// attribute constructors.
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "VexelEngine/DataRecords.usages.h"
#include "VexelEngine/HumanBone.h"
#include "VexelEngine/IntegerOptionAttribute.h"
#include "VexelEngine/PropertyAttribute.h"
#include "VexelEngine/SectionHeaderAttribute.h"

extern "C" QorvString* VexelEngine_HumanBone_get_boneName(VexelEngine_HumanBone_t* self, const QorvMethod*)
{
    return self->firstName;
}

extern "C" void VexelEngine_HumanBone_set_boneName(VexelEngine_HumanBone_t* self, QorvString* value,
                                                   const QorvMethod*)
{
    self->firstName = value;
}

extern "C" QorvString* VexelEngine_HumanBone_get_humanName(VexelEngine_HumanBone_t* self, const QorvMethod*)
{
    return self->secondName;
}

extern "C" void VexelEngine_HumanBone_set_humanName(VexelEngine_HumanBone_t* self, QorvString* value,
                                                    const QorvMethod*)
{
    self->secondName = value;
}

extern "C" void VexelEngine_PropertyAttribute_ctor(VexelEngine_PropertyAttribute_t* self,
                                                   const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(VexelEngine_PropertyAttribute_ctor);
    qorv::codegen::CallMethod<void>(QORV_METHOD("System.Attribute::.ctor"), self);
}

extern "C" void VexelEngine_SectionHeaderAttribute_ctor(VexelEngine_SectionHeaderAttribute_t* self,
                                                        QorvString* text, const QorvMethod*)
{
    VexelEngine_PropertyAttribute_ctor(reinterpret_cast<VexelEngine_PropertyAttribute_t*>(self), nullptr);
    self->text = text;
}

extern "C" void VexelEngine_IntegerOptionAttribute_ctor(VexelEngine_IntegerOptionAttribute_t* self,
                                                        const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(VexelEngine_IntegerOptionAttribute_ctor);
    qorv::codegen::CallMethod<void>(QORV_METHOD("System.Attribute::.ctor"), self);
    self->value = 1;
}
