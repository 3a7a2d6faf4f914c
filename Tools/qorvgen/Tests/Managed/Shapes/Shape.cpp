// Shapes.Shape: the abstract base with a class constructor and a static counter.
#include "Shapes/Shape.h"
#include "Shapes/Shape.usages.h"
#include "mscorlib/Object.h"

extern "C" void Shapes_Shape_cctor(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Shapes_Shape_cctor);
    Shapes_Shape_StaticFields* statics =
        static_cast<Shapes_Shape_StaticFields*>(QORV_CLASS("Shapes.Shape")->staticFields);
    statics->created = 100;
}

extern "C" void Shapes_Shape_ctor(Shapes_Shape_t* self, QorvString* name, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Shapes_Shape_ctor);
    System_Object_ctor(&self->object, nullptr);
    self->name = name;
    Shapes_Shape_Statics(QORV_CLASS("Shapes.Shape"))->created += 1;
}

extern "C" QorvString* Shapes_Shape_Describe(Shapes_Shape_t* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Shapes_Shape_Describe);
    return self->name != nullptr ? self->name : QORV_STRING("a shape");
}
