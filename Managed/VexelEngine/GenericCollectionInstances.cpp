// The closed instances of the core library's generic collections that the engine assembly adds:
// List<byte[]>, List<string>, Dictionary<string,string> with its enumerator and KeyValuePair
// (the web request and download classes hold form fields and headers in them). Each body is the
// shared step of Managed/mscorlib/GenericCollections.h.
#include "Managed/mscorlib/GenericCollections.h"
#include "VexelEngine/GenericInstances.h"

namespace
{
using ByteArrayList = System_Collections_Generic_List_1_ByteArray_t;
using StringList = System_Collections_Generic_List_1_String_t;
using StringMap = System_Collections_Generic_Dictionary_2_String_String_t;
using StringMapEnumerator = System_Collections_Generic_Dictionary_2_Enumerator_String_String_t;
using StringPair = System_Collections_Generic_KeyValuePair_2_String_String_t;

using ByteArrayListOps = qorv::corlib::ListOps<ByteArrayList, QorvArray*>;
using StringListOps = qorv::corlib::ListOps<StringList, QorvString*>;
using StringMapOps =
    qorv::corlib::DictionaryOps<StringMap, StringMapEnumerator, StringPair, QorvString*, QorvString*>;
} // namespace

// ---- List<byte[]> ----

extern "C" void System_Collections_Generic_List_1_ctor_ByteArray(ByteArrayList* self, const QorvMethod*)
{
    ByteArrayListOps::Construct(self, 0);
}
extern "C" void System_Collections_Generic_List_1_ctor_Int32_ByteArray(ByteArrayList* self, int32_t capacity,
                                                                       const QorvMethod*)
{
    ByteArrayListOps::Construct(self, capacity);
}
extern "C" int32_t System_Collections_Generic_List_1_get_Count_ByteArray(ByteArrayList* self,
                                                                         const QorvMethod*)
{
    return ByteArrayListOps::Count(self);
}
extern "C" int32_t System_Collections_Generic_List_1_get_Capacity_ByteArray(ByteArrayList* self,
                                                                            const QorvMethod*)
{
    return ByteArrayListOps::Capacity(self);
}
extern "C" QorvArray* System_Collections_Generic_List_1_get_Item_ByteArray(ByteArrayList* self, int32_t index,
                                                                           const QorvMethod*)
{
    return ByteArrayListOps::Get(self, index);
}
extern "C" void System_Collections_Generic_List_1_set_Item_ByteArray(ByteArrayList* self, int32_t index,
                                                                     QorvArray* value, const QorvMethod*)
{
    ByteArrayListOps::Set(self, index, value);
}
extern "C" void System_Collections_Generic_List_1_Add_ByteArray(ByteArrayList* self, QorvArray* item,
                                                                const QorvMethod*)
{
    ByteArrayListOps::Add(self, item);
}
extern "C" void System_Collections_Generic_List_1_Clear_ByteArray(ByteArrayList* self, const QorvMethod*)
{
    ByteArrayListOps::Clear(self);
}
extern "C" QorvArray* System_Collections_Generic_List_1_ToArray_ByteArray(ByteArrayList* self,
                                                                          const QorvMethod*)
{
    return ByteArrayListOps::ToArray(self);
}

// ---- List<string> ----

extern "C" void System_Collections_Generic_List_1_ctor_String(StringList* self, const QorvMethod*)
{
    StringListOps::Construct(self, 0);
}
extern "C" void System_Collections_Generic_List_1_ctor_Int32_String(StringList* self, int32_t capacity,
                                                                    const QorvMethod*)
{
    StringListOps::Construct(self, capacity);
}
extern "C" int32_t System_Collections_Generic_List_1_get_Count_String(StringList* self, const QorvMethod*)
{
    return StringListOps::Count(self);
}
extern "C" int32_t System_Collections_Generic_List_1_get_Capacity_String(StringList* self, const QorvMethod*)
{
    return StringListOps::Capacity(self);
}
extern "C" QorvString* System_Collections_Generic_List_1_get_Item_String(StringList* self, int32_t index,
                                                                         const QorvMethod*)
{
    return StringListOps::Get(self, index);
}
extern "C" void System_Collections_Generic_List_1_set_Item_String(StringList* self, int32_t index,
                                                                  QorvString* value, const QorvMethod*)
{
    StringListOps::Set(self, index, value);
}
extern "C" void System_Collections_Generic_List_1_Add_String(StringList* self, QorvString* item,
                                                             const QorvMethod*)
{
    StringListOps::Add(self, item);
}
extern "C" void System_Collections_Generic_List_1_Clear_String(StringList* self, const QorvMethod*)
{
    StringListOps::Clear(self);
}
extern "C" QorvArray* System_Collections_Generic_List_1_ToArray_String(StringList* self, const QorvMethod*)
{
    return StringListOps::ToArray(self);
}

// ---- KeyValuePair<string,string> ----

extern "C" void System_Collections_Generic_KeyValuePair_2_ctor_String_String(StringPair* self,
                                                                             QorvString* key,
                                                                             QorvString* value,
                                                                             const QorvMethod*)
{
    self->key = key;
    self->value = value;
}
extern "C" QorvString* System_Collections_Generic_KeyValuePair_2_get_Key_String_String(StringPair* self,
                                                                                       const QorvMethod*)
{
    return self->key;
}
extern "C" QorvString* System_Collections_Generic_KeyValuePair_2_get_Value_String_String(StringPair* self,
                                                                                         const QorvMethod*)
{
    return self->value;
}

// ---- Dictionary<string,string> ----

extern "C" void System_Collections_Generic_Dictionary_2_ctor_String_String(StringMap* self, const QorvMethod*)
{
    StringMapOps::Construct(self, 0, nullptr);
}
extern "C" void System_Collections_Generic_Dictionary_2_ctor_Int32_String_String(StringMap* self,
                                                                                 int32_t capacity,
                                                                                 const QorvMethod*)
{
    StringMapOps::Construct(self, capacity, nullptr);
}
extern "C" void
System_Collections_Generic_Dictionary_2_ctor_System_Collections_Generic_IEqualityComparer_1_TKey_String_String(
    StringMap* self, QorvObject* comparer, const QorvMethod*)
{
    StringMapOps::Construct(self, 0, comparer);
}
extern "C" void
System_Collections_Generic_Dictionary_2_ctor_Int32_System_Collections_Generic_IEqualityComparer_1_TKey_String_String(
    StringMap* self, int32_t capacity, QorvObject* comparer, const QorvMethod*)
{
    StringMapOps::Construct(self, capacity, comparer);
}
extern "C" int32_t System_Collections_Generic_Dictionary_2_get_Count_String_String(StringMap* self,
                                                                                   const QorvMethod*)
{
    return StringMapOps::Count(self);
}
extern "C" QorvObject* System_Collections_Generic_Dictionary_2_get_Comparer_String_String(StringMap* self,
                                                                                          const QorvMethod*)
{
    return StringMapOps::Comparer(self);
}
extern "C" QorvString* System_Collections_Generic_Dictionary_2_get_Item_String_String(StringMap* self,
                                                                                      QorvString* key,
                                                                                      const QorvMethod*)
{
    return StringMapOps::Get(self, key);
}
extern "C" void System_Collections_Generic_Dictionary_2_set_Item_String_String(StringMap* self,
                                                                               QorvString* key,
                                                                               QorvString* value,
                                                                               const QorvMethod*)
{
    StringMapOps::Set(self, key, value);
}
extern "C" void System_Collections_Generic_Dictionary_2_Add_String_String(StringMap* self, QorvString* key,
                                                                          QorvString* value,
                                                                          const QorvMethod*)
{
    StringMapOps::Add(self, key, value);
}
extern "C" bool System_Collections_Generic_Dictionary_2_ContainsKey_String_String(StringMap* self,
                                                                                  QorvString* key,
                                                                                  const QorvMethod*)
{
    return StringMapOps::ContainsKey(self, key);
}
extern "C" bool System_Collections_Generic_Dictionary_2_TryGetValue_String_String(StringMap* self,
                                                                                  QorvString* key,
                                                                                  QorvString** value,
                                                                                  const QorvMethod*)
{
    return StringMapOps::TryGetValue(self, key, value);
}
extern "C" bool System_Collections_Generic_Dictionary_2_Remove_String_String(StringMap* self, QorvString* key,
                                                                             const QorvMethod*)
{
    return StringMapOps::Remove(self, key);
}
extern "C" void System_Collections_Generic_Dictionary_2_Clear_String_String(StringMap* self,
                                                                            const QorvMethod*)
{
    StringMapOps::Clear(self);
}
extern "C" StringMapEnumerator
System_Collections_Generic_Dictionary_2_GetEnumerator_String_String(StringMap* self, const QorvMethod*)
{
    return StringMapOps::GetEnumerator(self);
}
extern "C" bool
System_Collections_Generic_Dictionary_2_Enumerator_MoveNext_String_String(StringMapEnumerator* self,
                                                                          const QorvMethod*)
{
    return StringMapOps::MoveNext(self);
}
extern "C" StringPair
System_Collections_Generic_Dictionary_2_Enumerator_get_Current_String_String(StringMapEnumerator* self,
                                                                             const QorvMethod*)
{
    return self->_current;
}
