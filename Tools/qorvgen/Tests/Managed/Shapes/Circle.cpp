// Shapes.Circle: overrides Area only; Describe stays Shape's.
#include "Shapes/Circle.h"
#include "Shapes/Circle.usages.h"
#include "Shapes/Shape.h"

extern "C" void Shapes_Circle_ctor(Shapes_Circle_t* self, double radius, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Shapes_Circle_ctor);
    Shapes_Shape_ctor(reinterpret_cast<Shapes_Shape_t*>(self), QORV_STRING("circle"), nullptr);
    self->radius = radius;
    self->quality = 7;
}

extern "C" double Shapes_Circle_Area(Shapes_Circle_t* self, const QorvMethod* method)
{
    return 3.0 * self->radius * self->radius;
}
