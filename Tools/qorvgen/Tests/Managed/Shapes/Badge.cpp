// Shapes.BadgeAttribute: the constructor and property its generated construction calls.
#include "Shapes/BadgeAttribute.h"
#include "Shapes/Decorated.h"
#include "mscorlib/Attribute.h"
#include "mscorlib/Type.h"

extern "C" void Shapes_BadgeAttribute_ctor(Shapes_BadgeAttribute_t* self, System_Type_t* kind,
                                           QorvArray* tints, const QorvMethod* method)
{
    System_Attribute_ctor(reinterpret_cast<System_Attribute_t*>(self), nullptr);
    self->kind = kind;
    self->tints = tints;
}

extern "C" QorvString* Shapes_BadgeAttribute_get_Label(Shapes_BadgeAttribute_t* self,
                                                       const QorvMethod* method)
{
    return self->label;
}

extern "C" void Shapes_BadgeAttribute_set_Label(Shapes_BadgeAttribute_t* self, QorvString* value,
                                                const QorvMethod* method)
{
    self->label = value;
}

extern "C" void Shapes_Decorated_Marked(const QorvMethod* method) {}
