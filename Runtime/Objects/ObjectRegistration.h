#pragma once
// Registering an engine class with the type registry, from the class's registration function
// (run by the start-up before TypeManager::InitializeAllTypes):
//
//   void RegisterClass_NamedObject() { RegisterAbstractObjectClass<NamedObject>(130); }
//   void RegisterClass_TimeManager() { RegisterObjectClass<TimeManager>(5); }
//
// A concrete class's factory allocates the instance with the creation label (alignment at least
// 16) and runs its constructor (label, creation mode); a constructor that throws has the memory
// released under the same label. Its construct function runs the constructor alone in memory
// given to it, and its run construct function the constructors of a whole run of such memory with
// one call (the objects of a run, Object::ProduceRun); its run reader reads a run of its objects
// (StreamedRunReader.h). Abstract classes get a factory that returns null and neither construct
// function nor run reader. A class whose registration replaces the factory clears both construct
// functions unless it constructs the same way. A class in a namespace declares
// `static const char* GetTypeNamespace()`.
#include "Runtime/Memory/Memory.h"
#include "Runtime/Objects/TypeManager.h"

template <class T>
constexpr size_t kObjectClassAlignment = alignof(T) > kDefaultMemoryAlignment ? alignof(T)
                                                                              : kDefaultMemoryAlignment;

template <class T> Object* ConstructObjectOfClass(void* memory, MemLabelId label, ObjectCreationMode mode)
{
    return new (memory) T(label, mode);
}

template <class T>
void ConstructRunOfClass(void* const* blocks, size_t count, MemLabelId label, ObjectCreationMode mode,
                         Object** objects, size_t& constructed)
{
    size_t k = 0;
    try
    {
        for (; k < count; ++k)
            objects[k] = new (blocks[k]) T(label, mode);
    }
    catch (...)
    {
        constructed = k;
        throw;
    }
    constructed = count;
}

template <class T> Object* ProduceObjectOfClass(MemLabelId label, ObjectCreationMode mode)
{
    constexpr size_t alignment = kObjectClassAlignment<T>;
    // Straight to the allocator rather than through the labelled operator new: objects of a
    // loaded file are made one after another, and the extra call shows.
    void* memory = NewWithLabel(sizeof(T), label, alignment, __FILE__, __LINE__);
    if (memory == nullptr)
        throw std::bad_alloc();
    try
    {
        return new (memory) T(label, mode);
    }
    catch (...)
    {
        DeleteWithLabel(memory, label);
        throw;
    }
}

Object* ProduceAbstractObject(MemLabelId label, ObjectCreationMode mode);

struct ClassCallbackSet
{
    ClassCallback initializeClass = nullptr;
    ClassCallback postInitializeClass = nullptr;
    ClassCallback cleanupClass = nullptr;
};

template <class T>
TypeRegistrationDesc DescribeObjectClass(int32_t persistentTypeID, bool isAbstract,
                                         const ClassCallbackSet& callbacks)
{
    TypeRegistrationDesc desc;
    desc.init.base = T::Super::GetTypeStatic();
    if (isAbstract)
        desc.init.factory = &ProduceAbstractObject;
    else
    {
        desc.init.factory = &ProduceObjectOfClass<T>;
        desc.init.construct = &ConstructObjectOfClass<T>;
        desc.init.constructRun = &ConstructRunOfClass<T>;
        desc.init.readStreamedRun = &T::ReadStreamedRun;
    }
    desc.init.className = T::GetTypeString();
    if constexpr (requires { T::GetTypeNamespace(); })
        desc.init.classNamespace = T::GetTypeNamespace();
    desc.init.persistentTypeID = persistentTypeID;
    desc.init.size = int32_t(sizeof(T));
    desc.init.alignment = int32_t(kObjectClassAlignment<T>);
    desc.init.isAbstract = isAbstract;
    desc.type = T::GetTypeStatic();
    desc.initializeClass = callbacks.initializeClass;
    desc.postInitializeClass = callbacks.postInitializeClass;
    desc.cleanupClass = callbacks.cleanupClass;
    return desc;
}

template <class T> void RegisterObjectClass(int32_t persistentTypeID, const ClassCallbackSet& callbacks = {})
{
    GetTypeManager().RegisterType(DescribeObjectClass<T>(persistentTypeID, false, callbacks));
}

template <class T>
void RegisterAbstractObjectClass(int32_t persistentTypeID, const ClassCallbackSet& callbacks = {})
{
    GetTypeManager().RegisterType(DescribeObjectClass<T>(persistentTypeID, true, callbacks));
}
