#pragma once
// Process-wide objects created at a chosen moment of the engine's start instead of at program load,
// and destroyed in the start-up registry's clean-up pass (the foundation's stop):
//
//   constinit RuntimeStatic<FooTable> gFooTable("Foo", "FooTable", kMemUtility,
//                                               kRuntimeStaticCreateOnInitialize);
//   gFooTable.Create();                  // in the owning module's start function
//   FooTable* table = gFooTable.Get();   // null before Create in this mode
//
// The constructor is constant: a declaration runs no code at program load and registers nothing
// (declare them constinit at namespace scope). Modes: created by the owning module's start
// function (Create), or on first Get. Creation enters the object's clean-up in the registry, once
// per RuntimeStatic; the clean-up pass destroys the object and sets the pointer back to null.
// Thread rules: created and destroyed on the main thread; Get of an on-first-use static must first
// happen on the main thread (creation takes no lock).
#include <cstddef>
#include <cstdint>
#include "Runtime/Memory/Memory.h"

class StartupRegistry;

enum RuntimeStaticCreation : int32_t
{
    // Created by the owning module's start function (Create); Get answers null before.
    kRuntimeStaticCreateOnInitialize = 1,
    // Created by the first Get.
    kRuntimeStaticCreateOnFirstUse = 2,
};

// The untyped part: names, label and registration. Names keep up to 31 characters.
class RuntimeStaticBase
{
public:
    static constexpr size_t kNameCapacity = 32;

    const char* GetAreaName() const { return m_AreaName; }
    const char* GetObjectName() const { return m_ObjectName; }
    MemLabelId GetMemoryLabel() const { return m_Label; }
    RuntimeStaticCreation GetCreationMode() const { return m_Mode; }
    bool IsCreated() const { return m_Object != nullptr; }

    // Creates the object unless it exists; the first creation registers the clean-up.
    void Create();
    // Destroys the object (when it exists) and sets the pointer back to null.
    void Destroy();

protected:
    using CreateFunction = void* (*)(MemLabelId label, size_t alignment);
    using DestroyFunction = void (*)(void* object, MemLabelId label);

    constexpr RuntimeStaticBase(const char* areaName, const char* objectName, MemLabelId label,
                                size_t alignment, RuntimeStaticCreation mode, int32_t order,
                                CreateFunction create, DestroyFunction destroy, StartupRegistry* registry)
        : m_Label(label), m_Alignment(int32_t(alignment)), m_Order(order), m_Mode(mode), m_Create(create),
          m_Destroy(destroy), m_Registry(registry)
    {
        CopyName(m_AreaName, areaName);
        CopyName(m_ObjectName, objectName);
    }
    ~RuntimeStaticBase() = default;
    RuntimeStaticBase(const RuntimeStaticBase&) = delete;
    RuntimeStaticBase& operator=(const RuntimeStaticBase&) = delete;

    void* GetPointer()
    {
        if (m_Object == nullptr && m_Mode == kRuntimeStaticCreateOnFirstUse)
            Create();
        return m_Object;
    }

private:
    static constexpr void CopyName(char (&target)[kNameCapacity], const char* name)
    {
        size_t length = 0;
        for (; name != nullptr && length + 1 < kNameCapacity && name[length] != '\0'; ++length)
            target[length] = name[length];
        for (; length < kNameCapacity; ++length)
            target[length] = '\0';
    }
    static void CleanupCallback(void* self);

    void* m_Object = nullptr;
    MemLabelId m_Label;
    int32_t m_Alignment;
    int32_t m_Order;
    char m_AreaName[kNameCapacity] = {};
    char m_ObjectName[kNameCapacity] = {};
    RuntimeStaticCreation m_Mode;
    CreateFunction m_Create;
    DestroyFunction m_Destroy;
    StartupRegistry* m_Registry;
    bool m_Registered = false;
};

template <class T> class RuntimeStatic : public RuntimeStaticBase
{
public:
    // registry: where the initialiser and clean-up go; null means the process-wide one.
    constexpr RuntimeStatic(const char* areaName, const char* objectName, MemLabelId label,
                            RuntimeStaticCreation mode, int32_t order = 0, size_t alignment = alignof(T),
                            StartupRegistry* registry = nullptr)
        : RuntimeStaticBase(areaName, objectName, label, alignment, mode, order, &CreateObject,
                            &DestroyObject, registry)
    {
    }

    // The object; created now in the on-first-use mode. Null in the other mode while it does
    // not exist (before Create, after the clean-up pass).
    T* Get() { return static_cast<T*>(GetPointer()); }
    T* operator->() { return Get(); }
    T& operator*() { return *Get(); }

private:
    static void* CreateObject(MemLabelId label, size_t alignment)
    {
        return new (LabelNewTag{label, alignment, __FILE__, __LINE__}) T();
    }
    static void DestroyObject(void* object, MemLabelId label)
    {
        DestroyWithLabel(static_cast<T*>(object), label);
    }
};
