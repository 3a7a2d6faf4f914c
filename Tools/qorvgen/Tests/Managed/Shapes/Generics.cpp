// System.Collections.Generic.List<int> and Shapes.Registry.Pick<string>: code of instances the
// Shapes assembly adds, and bodies that reach them through usage tokens.
#include "Shapes/GenericInstances.h"
#include "Shapes/Generics.usages.h"
#include "Shapes/Registry.h"

extern "C" void System_Collections_Generic_List_1_Add_Int32(System_Collections_Generic_List_1_Int32_t* self,
                                                            int32_t item, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(System_Collections_Generic_List_1_Add_Int32);
    const int32_t capacity = self->_items == nullptr ? 0 : self->_items->maxLength;
    if (self->_size == capacity)
    {
        QorvArray* grown =
            qorv::codegen::NewArray(QORV_CLASS("System.Int32"), capacity == 0 ? 2 : capacity * 2);
        for (int32_t i = 0; i < self->_size; ++i)
            qorv::codegen::ArrayElement<int32_t>(grown, i) =
                qorv::codegen::ArrayElement<int32_t>(self->_items, i);
        self->_items = grown;
    }
    qorv::codegen::ArrayElement<int32_t>(self->_items, self->_size++) = item;
}

extern "C" int32_t
System_Collections_Generic_List_1_get_Count_Int32(System_Collections_Generic_List_1_Int32_t* self,
                                                  const QorvMethod* method)
{
    return self->_size;
}

extern "C" QorvString* Shapes_Registry_Pick__String(QorvString* a, QorvString* b, bool first,
                                                    const QorvMethod* method)
{
    return first ? a : b;
}

// Adds the squares below `count` to a new List<int>; the sum of its items, or -1 when Count and
// the field "_size" read through its record disagree.
extern "C" int32_t Shapes_Registry_CollectThrough(int32_t count, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Shapes_Registry_CollectThrough);
    using List = System_Collections_Generic_List_1_Int32_t;
    List* list = qorv::codegen::New<List>(QORV_CLASS("System.Collections.Generic.List<System.Int32>"));
    qorv::codegen::CallMethod<void>(QORV_METHOD("System.Collections.Generic.List<System.Int32>::.ctor"),
                                    list);
    for (int32_t i = 0; i < count; ++i)
        qorv::codegen::CallMethod<void>(
            QORV_METHOD("System.Collections.Generic.List<System.Int32>::Add(System.Int32)"), list, i * i);
    const QorvField* size = QORV_FIELD("System.Collections.Generic.List<System.Int32>::_size");
    const int32_t sizeThroughField =
        *reinterpret_cast<int32_t*>(reinterpret_cast<uint8_t*>(list) + size->offset);
    const int32_t counted = qorv::codegen::CallMethod<int32_t>(
        QORV_METHOD("System.Collections.Generic.List<int>::get_Count"), list);
    if (counted != count || sizeThroughField != count)
        return -1;
    int32_t sum = 0;
    for (int32_t i = 0; i < count; ++i)
        sum += qorv::codegen::ArrayElement<int32_t>(list->_items, i);
    return sum;
}

extern "C" QorvString* Shapes_Registry_PickThrough(bool first, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Shapes_Registry_PickThrough);
    return qorv::codegen::CallMethod<QorvString*>(QORV_METHOD("Shapes.Registry::Pick<System.String>"),
                                                  QORV_STRING("left"), QORV_STRING("right"), first);
}
