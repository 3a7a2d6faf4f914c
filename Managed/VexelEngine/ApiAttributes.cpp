// The data-only attribute classes of ApiAttributes.decl: constructors that store their values.
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "VexelEngine/ApiAttributes.usages.h"
#include "VexelEngine/RangeAttribute.h"
#include "VexelEngine/TextAreaAttribute.h"
#include "VexelEngine/TooltipAttribute.h"

using qorv::codegen::CallMethod;

// Each constructor runs the System.Attribute constructor and then fills the object's own fields,
// which makes these attributes plain holders of data.
extern "C" void VexelEngine_RangeAttribute_ctor(VexelEngine_RangeAttribute_t* self, float min, float max,
                                                const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(VexelEngine_RangeAttribute_ctor);
    CallMethod<void>(QORV_METHOD("System.Attribute::.ctor"), self);
    // The bounds are stored as given, without being compared or reordered.
    self->min = min;
    self->max = max;
}

extern "C" void VexelEngine_TextAreaAttribute_ctor(VexelEngine_TextAreaAttribute_t* self,
                                                   const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(VexelEngine_TextAreaAttribute_ctor);
    CallMethod<void>(QORV_METHOD("System.Attribute::.ctor"), self);
    // With no arguments to go by, both limits get the same value, 3, so there is no spread between
    // minimum and maximum.
    self->minLines = 3;
    self->maxLines = 3;
}

extern "C" void VexelEngine_TooltipAttribute_ctor(VexelEngine_TooltipAttribute_t* self, QorvString* tooltip,
                                                  const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(VexelEngine_TooltipAttribute_ctor);
    CallMethod<void>(QORV_METHOD("System.Attribute::.ctor"), self);
    // Stores the reference to the caller's string and makes no new one; a null tooltip stays null.
    self->tooltip = tooltip;
}
