// Shapes.Point: a value type; `self` points at the value.
#include "Shapes/Point.h"

extern "C" void Shapes_Point_ctor(Shapes_Point_t* self, int32_t x, int32_t y, const QorvMethod* method)
{
    self->x = x;
    self->y = y;
}

extern "C" int32_t Shapes_Point_LengthSquared(Shapes_Point_t* self, const QorvMethod* method)
{
    return self->x * self->x + self->y * self->y;
}
