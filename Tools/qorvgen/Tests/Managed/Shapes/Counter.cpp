// Shapes.Counter and Shapes.LoudCounter: delegate targets and an event whose accessors combine and
// remove through System.Delegate.
#include "Shapes/Counter.h"
#include "Shapes/Counter.usages.h"
#include "Shapes/LoudCounter.h"
#include "Shapes/Measure.h"
#include "mscorlib/Delegate.h"
#include "mscorlib/Object.h"

namespace
{

void Trace(QorvClass* counter, int32_t digit)
{
    Shapes_Counter_StaticFields* statics = Shapes_Counter_Statics(counter);
    statics->trace = statics->trace * 10 + digit;
}

} // namespace

extern "C" void Shapes_Counter_ctor(Shapes_Counter_t* self, int32_t scale, const QorvMethod* method)
{
    System_Object_ctor(&self->object, nullptr);
    self->scale = scale;
}

extern "C" void Shapes_Counter_add_Measured(Shapes_Counter_t* self, Shapes_Measure_t* value,
                                            const QorvMethod* method)
{
    self->measured = reinterpret_cast<Shapes_Measure_t*>(
        System_Delegate_Combine(reinterpret_cast<System_Delegate_t*>(self->measured),
                                reinterpret_cast<System_Delegate_t*>(value), nullptr));
}

extern "C" void Shapes_Counter_remove_Measured(Shapes_Counter_t* self, Shapes_Measure_t* value,
                                               const QorvMethod* method)
{
    self->measured = reinterpret_cast<Shapes_Measure_t*>(
        System_Delegate_Remove(reinterpret_cast<System_Delegate_t*>(self->measured),
                               reinterpret_cast<System_Delegate_t*>(value), nullptr));
}

extern "C" int32_t Shapes_Counter_Twice(int32_t amount, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Shapes_Counter_Twice);
    Trace(QORV_CLASS("Shapes.Counter"), 1);
    return amount * 2;
}

extern "C" int32_t Shapes_Counter_Offset(Shapes_Counter_t* counter, int32_t amount, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Shapes_Counter_Offset);
    Trace(QORV_CLASS("Shapes.Counter"), 4);
    return qorv::codegen::NullCheck(counter)->scale + amount;
}

extern "C" int32_t Shapes_Counter_Apply(Shapes_Counter_t* self, int32_t amount, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Shapes_Counter_Apply);
    Trace(QORV_CLASS("Shapes.Counter"), 2);
    return self->scale * amount;
}

extern "C" int32_t Shapes_LoudCounter_Apply(Shapes_LoudCounter_t* self, int32_t amount,
                                            const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Shapes_LoudCounter_Apply);
    Trace(QORV_CLASS("Shapes.Counter"), 3);
    return self->scale * amount + 1000;
}

extern "C" void Shapes_LoudCounter_ctor(Shapes_LoudCounter_t* self, int32_t scale, const QorvMethod* method)
{
    Shapes_Counter_ctor(reinterpret_cast<Shapes_Counter_t*>(self), scale, nullptr);
}

extern "C" int32_t Shapes_Counter_Fire(Shapes_Counter_t* self, int32_t amount, const QorvMethod* method)
{
    return Shapes_Measure_Invoke(self->measured, amount, nullptr);
}

// Converted code makes a delegate as `new Measure(target, method)`: the object, then the
// constructor with the target and the method record.
extern "C" Shapes_Counter_t* Shapes_Counter_Subscribe(Shapes_Counter_t* plain, Shapes_Counter_t* loud,
                                                      const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Shapes_Counter_Subscribe);
    QorvClass* measure = QORV_CLASS("Shapes.Measure");
    auto make = [&](void* target, const QorvMethod* record)
    {
        Shapes_Measure_t* d = qorv::codegen::New<Shapes_Measure_t>(measure);
        Shapes_Measure_ctor(d, static_cast<QorvObject*>(target), reinterpret_cast<intptr_t>(record), nullptr);
        return d;
    };
    Shapes_Counter_add_Measured(plain, make(nullptr, QORV_METHOD("Shapes.Counter::Twice")), nullptr);
    Shapes_Counter_add_Measured(plain, make(plain, QORV_METHOD("Shapes.Counter::Apply")), nullptr);
    Shapes_Counter_add_Measured(plain, make(loud, QORV_METHOD("Shapes.Counter::Apply")), nullptr);
    return plain;
}
