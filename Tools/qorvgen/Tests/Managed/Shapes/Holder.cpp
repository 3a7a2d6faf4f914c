// Shapes.Holder<Shapes.Square>: the code of a closed generic instance.
#include "Shapes/GenericInstances.h"

extern "C" Shapes_Square_t* Shapes_Holder_1_Get_Shapes_Square(Shapes_Holder_1_Shapes_Square_t* self,
                                                              const QorvMethod* method)
{
    return self->item;
}

extern "C" void Shapes_Holder_1_Put_Shapes_Square(Shapes_Holder_1_Shapes_Square_t* self,
                                                  Shapes_Square_t* value, const QorvMethod* method)
{
    self->item = value;
    self->puts += 1;
}
