// Shapes.Square: overrides both virtual methods of Shape.
#include "Shapes/Square.h"
#include "Shapes/Square.usages.h"
#include "Shapes/Shape.h"

extern "C" void Shapes_Square_ctor(Shapes_Square_t* self, double side, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Shapes_Square_ctor);
    Shapes_Shape_ctor(reinterpret_cast<Shapes_Shape_t*>(self), QORV_STRING("square"), nullptr);
    self->side = side;
}

extern "C" double Shapes_Square_Area(Shapes_Square_t* self, const QorvMethod* method)
{
    return self->side * self->side;
}

extern "C" QorvString* Shapes_Square_Describe(Shapes_Square_t* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Shapes_Square_Describe);
    return QORV_STRING("a square \xE2\x96\xA1");
}
