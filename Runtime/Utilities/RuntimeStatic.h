#pragma once
// Process-wide objects created at a chosen moment of the start-up sequence instead of at program
// load, and destroyed in the start-up registry's clean-up pass:
//
//   static RuntimeStatic<FooTable> gFooTable("Foo", "FooTable", kMemUtility,
//                                            kRuntimeStaticCreateOnInitialize);
//   FooTable* table = gFooTable.Get();   // null before the initialisation pass in this mode
//
// Modes: at load (created by the constructor), in the registry's initialisation pass, or on first
// Get. In every mode the clean-up pass destroys the object and sets the pointer back to null.
// Declare them at namespace scope. Thread rules: created and destroyed on the main thread; Get of
// an on-first-use static must first happen on the main thread (creation takes no lock).
#include <cstddef>
#include <cstdint>
#include "Runtime/Memory/Memory.h"

class StartupRegistry;

enum RuntimeStaticCreation : int32_t
{
    kRuntimeStaticCreateAtLoad = 0,
    kRuntimeStaticCreateOnInitialize = 1,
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

    // Creates the object unless it exists.
    void Create();
    // Destroys the object (when it exists) and sets the pointer back to null.
    void Destroy();

protected:
    using CreateFunction = void* (*)(MemLabelId label, size_t alignment);
    using DestroyFunction = void (*)(void* object, MemLabelId label);

    RuntimeStaticBase(const char* areaName, const char* objectName, MemLabelId label, size_t alignment,
                      RuntimeStaticCreation mode, int32_t order, CreateFunction create,
                      DestroyFunction destroy, StartupRegistry* registry);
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
    static void InitializeCallback(void* self);
    static void CleanupCallback(void* self);

    void* m_Object = nullptr;
    MemLabelId m_Label;
    int32_t m_Alignment;
    char m_AreaName[kNameCapacity];
    char m_ObjectName[kNameCapacity];
    RuntimeStaticCreation m_Mode;
    CreateFunction m_Create;
    DestroyFunction m_Destroy;
};

template <class T> class RuntimeStatic : public RuntimeStaticBase
{
public:
    // registry: where the initialiser and clean-up go; null means the process-wide one.
    RuntimeStatic(const char* areaName, const char* objectName, MemLabelId label, RuntimeStaticCreation mode,
                  int32_t order = 0, size_t alignment = alignof(T), StartupRegistry* registry = nullptr)
        : RuntimeStaticBase(areaName, objectName, label, alignment, mode, order, &CreateObject,
                            &DestroyObject, registry)
    {
    }

    // The object; created now in the on-first-use mode. Null in the other modes while it does
    // not exist (before the initialisation pass, after the clean-up pass).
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
