// Scripts.Counter: a value type; `self` points at the value.
#include "Scripts/Counter.h"

extern "C" int32_t Scripts_Counter_Add(Scripts_Counter_t* self, int32_t amount, const QorvMethod* method)
{
    self->value += amount;
    return self->value;
}
