// Scripts.Calls: static methods for calls with boxed arguments.
#include "Scripts/Calls.h"
#include "Scripts/Calls.usages.h"
#include "Scripts/Counter.h"
#include "Scripts/GenericInstances.h"

extern "C" int32_t Scripts_Calls_Twice(int32_t value, const QorvMethod* method)
{
    return 2 * value;
}

extern "C" void Scripts_Calls_Bump(Scripts_Counter_t* counter, int32_t amount, const QorvMethod* method)
{
    counter->value += amount;
}

// Adds the value to the slot; an empty slot starts from 0.
extern "C" void Scripts_Calls_Fill(System_Nullable_1_Int32_t* slot, int32_t value, const QorvMethod* method)
{
    slot->value = (slot->hasValue ? slot->value : 0) + value;
    slot->hasValue = true;
}

extern "C" QorvString* Scripts_Calls_Echo(QorvString* text, const QorvMethod* method)
{
    return text;
}

// The literal "Scripts.Calls", checked against the name of the class in its usage slot.
extern "C" QorvString* Scripts_Calls_Label(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Scripts_Calls_Label);
    if (QORV_CLASS("Scripts.Calls") == nullptr)
        return nullptr;
    return QORV_STRING("Scripts.Calls");
}
