// The core-library and game classes of the test program that objects, arrays, exceptions and
// class constructors need, with the C++ functions that stand for their converted code.
#include <atomic>
#include <cstring>
#include <functional>
#include <string>
#include <utility>
#include "Libraries/libqorv/os/Handle.h"
#include "Libraries/libqorv/vm/Class.h"
#include "Libraries/libqorv/vm/Exception.h"
#include "Libraries/libqorv/vm/MetadataCache.h"
#include "Libraries/libqorv/vm/Object.h"
#include "Libraries/libqorv/vm/QorvIUnknown.h"
#include "Libraries/libqorv/vm/String.h"
#include "Libraries/libqorv/vm/Tests/RuntimeProgram.h"

namespace qorv::vm::test
{

using namespace qorv::meta;

namespace
{
std::atomic<int> g_ConfigCctorCount{0};
std::atomic<int> g_BrokenCctorCount{0};
std::function<void(QorvClass*)> g_CctorHook;
} // namespace

const QorvGuid kRuntimeProgramRemoteGuid = {0x12345678u, 0x9abc, 0xdef0, {1, 2, 3, 4, 5, 6, 7, 8}};

extern "C" QorvObject* RuntimeProgram_Invoker_Instance0(const QorvMethod* method, void* object, void**)
{
    reinterpret_cast<void (*)(void*, const QorvMethod*)>(method->methodPointer)(object, method);
    return nullptr;
}

extern "C" QorvObject* RuntimeProgram_Invoker_Static0(const QorvMethod* method, void*, void**)
{
    reinterpret_cast<void (*)(const QorvMethod*)>(method->methodPointer)(method);
    return nullptr;
}

// System.Exception..ctor(): a default message and the result code of System.Exception.
extern "C" void RuntimeProgram_Exception_Ctor(QorvException* self, const QorvMethod*)
{
    self->message = String::New("Exception default message");
    self->hresult = static_cast<int32_t>(0x80131500u);
}

// Config..cctor(): value = 42.
extern "C" void RuntimeProgram_Config_Cctor(const QorvMethod* method)
{
    g_ConfigCctorCount.fetch_add(1);
    *static_cast<int32_t*>(method->declaringClass->staticFields) = 42;
}

// Broken..cctor(): raises System.InvalidOperationException.
extern "C" void RuntimeProgram_Broken_Cctor(const QorvMethod*)
{
    g_BrokenCctorCount.fetch_add(1);
    Exception::Raise(Exception::GetInvalidOperationException("Broken on purpose"));
}

extern "C" void RuntimeProgram_Array_GetItem() {}
extern "C" void RuntimeProgram_Array_Clone() {}

// The class constructor of HookA, HookB and HookC: runs the test's hook with its class.
extern "C" void RuntimeProgram_Hook_Cctor(const QorvMethod* method)
{
    if (g_CctorHook)
        g_CctorHook(method->declaringClass);
}

extern "C" QorvObject* RuntimeProgram_Invoker_InstanceBool(const QorvMethod* method, void* object,
                                                           void** arguments)
{
    reinterpret_cast<void (*)(void*, bool, const QorvMethod*)>(method->methodPointer)(
        object, *static_cast<uint8_t*>(arguments[0]) != 0, method);
    return nullptr;
}

// ManualResetEvent..ctor(bool): a manual-reset event handle in "os_handle", or in a new
// SafeWaitHandle's "handle" in "safe_wait_handle".
extern "C" void RuntimeProgram_ManualResetEvent_Ctor(QorvObject* self, bool initialState, const QorvMethod*)
{
    void* handle = new os::EventHandle(true, initialState);
    if (QorvField* field = Class::GetFieldFromName(self->klass, "os_handle"))
    {
        *reinterpret_cast<void**>(reinterpret_cast<uint8_t*>(self) + field->offset) = handle;
        return;
    }
    QorvField* field = Class::GetFieldFromName(self->klass, "safe_wait_handle");
    QorvClass* safeClass = Class::FromType(field->type);
    QorvObject* safe = Object::New(safeClass);
    *reinterpret_cast<void**>(reinterpret_cast<uint8_t*>(safe) + safeClass->fields[0].offset) = handle;
    *reinterpret_cast<QorvObject**>(reinterpret_cast<uint8_t*>(self) + field->offset) = safe;
}

// ManualResetEvent.Finalize: frees the native event the constructor made and clears its field.
std::atomic<int> g_ManualResetEventFinalizeCount{0};
extern "C" void RuntimeProgram_ManualResetEvent_Finalize(QorvObject* self, const QorvMethod*)
{
    g_ManualResetEventFinalizeCount.fetch_add(1);
    void** slot = nullptr;
    if (QorvField* field = Class::GetFieldFromName(self->klass, "os_handle"))
        slot = reinterpret_cast<void**>(reinterpret_cast<uint8_t*>(self) + field->offset);
    else if (QorvField* field = Class::GetFieldFromName(self->klass, "safe_wait_handle"))
        if (QorvObject* safe =
                *reinterpret_cast<QorvObject**>(reinterpret_cast<uint8_t*>(self) + field->offset))
            slot = reinterpret_cast<void**>(reinterpret_cast<uint8_t*>(safe) + safe->klass->fields[0].offset);
    if (slot == nullptr)
        return;
    delete static_cast<os::Handle*>(*slot);
    *slot = nullptr;
}

int RuntimeProgramManualResetEventFinalizeCount()
{
    return g_ManualResetEventFinalizeCount.load();
}

int RuntimeProgramConfigCctorCount()
{
    return g_ConfigCctorCount.load();
}

int RuntimeProgramBrokenCctorCount()
{
    return g_BrokenCctorCount.load();
}

void SetRuntimeProgramCctorHook(std::function<void(QorvClass*)> hook)
{
    g_CctorHook = std::move(hook);
}

void RuntimeProgram::DeclareObjectClasses()
{
    MetadataBuilder& b = builder;
    const TypeId objectT = b.TypeOf(object);
    const TypeId voidT = b.Primitive(kQorvTypeVoid);
    const TypeId intT = b.Primitive(kQorvTypeI4);
    const TypeId stringT = b.Primitive(kQorvTypeString);
    constexpr uint16_t kPublic = kMethodAttributePublic | kMethodAttributeHideBySig;
    constexpr uint16_t kInterfaceMethod =
        kPublic | kMethodAttributeVirtual | kMethodAttributeAbstract | kMethodAttributeNewSlot;
    constexpr uint16_t kConstructor = kPublic | kMethodAttributeSpecialName | kMethodAttributeRTSpecialName;
    constexpr uint16_t kVirtual = kPublic | kMethodAttributeVirtual;
    constexpr uint16_t kClassConstructor = kConstructor | kMethodAttributeStatic;
    const int32_t instance0 =
        b.AddInvoker({"RuntimeProgram_Invoker_Instance0", &RuntimeProgram_Invoker_Instance0});
    const int32_t static0 = b.AddInvoker({"RuntimeProgram_Invoker_Static0", &RuntimeProgram_Invoker_Static0});

    literalRunner = b.AddStringLiteral("L\xC3\xA4ufer");

    // --- Interfaces and System.Array --------------------------------------------------------
    cloneable = Core("System", "ICloneable", TypeKind::kInterface, {});
    b.AddMethod(cloneable, {"Clone", objectT, {}, kInterfaceMethod});
    auto genericInterface = [&](const char* name)
    {
        TypeDesc d;
        d.name = name;
        d.namespaceName = "System.Collections.Generic";
        d.kind = TypeKind::kInterface;
        d.genericParameters = {"T"};
        return b.AddType(corlib, d);
    };
    iList = genericInterface("IList`1");
    iCollection = genericInterface("ICollection`1");
    iEnumerable = genericInterface("IEnumerable`1");
    {
        const TypeId t = b.GenericParameter(iList, 0);
        iListGetItem = b.AddMethod(iList, {"get_Item", t, {{"index", intT}}, kInterfaceMethod});
        b.AddMethod(iList, {"set_Item", voidT, {{"index", intT}, {"value", t}}, kInterfaceMethod});
        b.AddMethod(iList, {"IndexOf", intT, {{"item", t}}, kInterfaceMethod});
        const TypeId c = b.GenericParameter(iCollection, 0);
        b.AddMethod(iCollection, {"get_Count", intT, {}, kInterfaceMethod});
        b.AddMethod(iCollection, {"Add", voidT, {{"item", c}}, kInterfaceMethod});
        b.AddMethod(iEnumerable, {"GetEnumerator", objectT, {}, kInterfaceMethod});
    }
    {
        TypeDesc d;
        d.name = "Array";
        d.namespaceName = "System";
        d.parent = objectT;
        d.attributes |= kTypeAttributeAbstract;
        d.interfaces = {b.TypeOf(cloneable)};
        array = b.AddType(corlib, d);
        MethodDesc clone{"Clone", objectT, {}, kPublic | kMethodAttributeVirtual | kMethodAttributeFinal};
        clone.codeIndex = b.AddMethodPointer({"RuntimeProgram_Array_Clone", &RuntimeProgram_Array_Clone});
        b.AddMethod(array, clone);
        auto generic = [&](const char* name, TypeId returnType, std::vector<ParameterDesc> parameters)
        {
            MethodDesc m{name, returnType, std::move(parameters), kPublic};
            m.genericParameters = {"T"};
            return b.AddMethod(array, m);
        };
        const TypeId t = b.MethodGenericParameter(0);
        arrayGetItem = generic("InternalArray__get_Item", t, {{"index", intT}});
        generic("InternalArray__set_Item", voidT, {{"index", intT}, {"item", t}});
        generic("InternalArray__IndexOf", intT, {{"item", t}});
        b.AddMethod(array, {"InternalArray__ICollection_get_Count", intT, {}, kPublic});
        generic("InternalArray__ICollection_Add", voidT, {{"item", t}});
        generic("InternalArray__IEnumerable_GetEnumerator", objectT, {});
        // No interface method is named "Unmatched": the table leaves it out.
        b.AddMethod(array, {"InternalArray__ICollection_Unmatched", voidT, {}, kPublic});
        // Code exists for the shared (System.Object) form of get_Item only.
        b.AddGenericMethodCode(
            b.AddMethodInstance(arrayGetItem, {}, {objectT}),
            b.AddGenericMethodPointer({"RuntimeProgram_Array_GetItem", &RuntimeProgram_Array_GetItem}),
            instance0);
    }

    // --- Exceptions -------------------------------------------------------------------------
    {
        exception = Core("System", "Exception", TypeKind::kClass, objectT);
        b.AddField(exception, {"trace", b.SzArray(b.Primitive(kQorvTypeI))});
        b.AddField(exception, {"innerException", b.TypeOf(exception)});
        b.AddField(exception, {"message", stringT});
        b.AddField(exception, {"hresult", intT});
        MethodDesc ctor{".ctor", voidT, {}, kConstructor};
        ctor.codeIndex =
            b.AddMethodPointer({"RuntimeProgram_Exception_Ctor", &RuntimeProgram_Exception_Ctor});
        ctor.invokerIndex = instance0;
        b.AddMethod(exception, ctor);
        const TypeDefId systemException =
            Core("System", "SystemException", TypeKind::kClass, b.TypeOf(exception));
        const TypeId systemExceptionT = b.TypeOf(systemException);
        argumentException = Core("System", "ArgumentException", TypeKind::kClass, systemExceptionT);
        b.AddField(argumentException, {"paramName", stringT});
        Core("System", "ArgumentNullException", TypeKind::kClass, b.TypeOf(argumentException));
        const TypeDefId invalidOperation =
            Core("System", "InvalidOperationException", TypeKind::kClass, systemExceptionT);
        Core("System", "ObjectDisposedException", TypeKind::kClass, b.TypeOf(invalidOperation));
        const TypeDefId notSupported =
            Core("System", "NotSupportedException", TypeKind::kClass, systemExceptionT);
        Core("System", "PlatformNotSupportedException", TypeKind::kClass, b.TypeOf(notSupported));
        const struct
        {
            const char* ns;
            const char* name;
        } others[] = {
            {"System", "OutOfMemoryException"},
            {"System", "NullReferenceException"},
            {"System", "InvalidCastException"},
            {"System", "IndexOutOfRangeException"},
            {"System", "TypeInitializationException"},
            {"System", "TypeLoadException"},
            {"System", "OverflowException"},
            {"System", "FormatException"},
            {"System", "ArrayTypeMismatchException"},
            {"System", "MissingMethodException"},
            {"System", "ExecutionEngineException"},
            {"System", "NotImplementedException"},
            {"System", "OperationCanceledException"},
            {"System", "UnauthorizedAccessException"},
            {"System.Threading", "ThreadInterruptedException"},
            {"System.Threading", "ThreadAbortException"},
            {"System.Threading", "ThreadStateException"},
            {"System.Threading", "SynchronizationLockException"},
            {"System.Runtime.InteropServices", "MarshalDirectiveException"},
            {"System.Runtime.InteropServices", "COMException"},
            {"System.Reflection", "TargetException"},
        };
        for (const auto& o : others)
            Core(o.ns, o.name, TypeKind::kClass, systemExceptionT);
    }

    // --- Domain -----------------------------------------------------------------------------
    {
        const TypeDefId appDomain = Core("System", "AppDomain", TypeKind::kClass, objectT);
        b.AddField(appDomain, {"_unused", objectT});
        b.AddField(appDomain, {"_data", b.Primitive(kQorvTypeI)});
        Core("System", "AppDomainSetup", TypeKind::kClass, objectT);
        const TypeDefId context =
            Core("System.Runtime.Remoting.Contexts", "Context", TypeKind::kClass, objectT);
        b.AddField(context, {"domainId", intT});
        b.AddField(context, {"contextId", intT});
    }

    // --- Game classes for allocation ----------------------------------------------------------
    auto gameClass = [&](const char* name, TypeId parent)
    {
        TypeDesc d;
        d.name = name;
        d.namespaceName = "Game";
        d.parent = parent;
        return b.AddType(game, d);
    };
    config = gameClass("Config", objectT);
    b.AddField(config, {"value", intT, kFieldAttributePublic | kFieldAttributeStatic});
    {
        MethodDesc cctor{".cctor", voidT, {}, kClassConstructor};
        cctor.codeIndex = b.AddMethodPointer({"RuntimeProgram_Config_Cctor", &RuntimeProgram_Config_Cctor});
        cctor.invokerIndex = static0;
        b.AddMethod(config, cctor);
    }
    broken = gameClass("Broken", objectT);
    {
        MethodDesc cctor{".cctor", voidT, {}, kClassConstructor};
        cctor.codeIndex = b.AddMethodPointer({"RuntimeProgram_Broken_Cctor", &RuntimeProgram_Broken_Cctor});
        cctor.invokerIndex = static0;
        b.AddMethod(broken, cctor);
    }
    {
        const TypeId intPtrT = b.Primitive(kQorvTypeI);
        if (m_Options.safeWaitHandle)
        {
            TypeDesc d;
            d.name = "SafeWaitHandle";
            d.namespaceName = "Microsoft.Win32.SafeHandles";
            d.parent = objectT;
            const TypeDefId safe = b.AddType(corlib, d);
            b.AddField(safe, {"handle", intPtrT});
            b.AddField(manualResetEvent, {"safe_wait_handle", b.TypeOf(safe)});
        }
        else
            b.AddField(manualResetEvent, {"os_handle", intPtrT});
        MethodDesc ctor{".ctor", voidT, {{"initialState", b.Primitive(kQorvTypeBoolean)}}, kConstructor};
        ctor.codeIndex = b.AddMethodPointer(
            {"RuntimeProgram_ManualResetEvent_Ctor", &RuntimeProgram_ManualResetEvent_Ctor});
        ctor.invokerIndex =
            b.AddInvoker({"RuntimeProgram_Invoker_InstanceBool", &RuntimeProgram_Invoker_InstanceBool});
        b.AddMethod(manualResetEvent, ctor);
        MethodDesc finalize{"Finalize", voidT, {}, kVirtual};
        finalize.codeIndex = b.AddMethodPointer(
            {"RuntimeProgram_ManualResetEvent_Finalize", &RuntimeProgram_ManualResetEvent_Finalize});
        b.AddMethod(manualResetEvent, finalize);
    }

    // Classes whose class constructors run the test's hook; each has a static int "value".
    for (auto [name, id] :
         {std::pair{"HookA", &hookA}, std::pair{"HookB", &hookB}, std::pair{"HookC", &hookC}})
    {
        *id = gameClass(name, objectT);
        b.AddField(*id, {"value", intT, kFieldAttributePublic | kFieldAttributeStatic});
        MethodDesc cctor{".cctor", voidT, {}, kClassConstructor};
        cctor.codeIndex = b.AddMethodPointer({"RuntimeProgram_Hook_Cctor", &RuntimeProgram_Hook_Cctor});
        cctor.invokerIndex = static0;
        b.AddMethod(*id, cctor);
    }
    {
        TypeDesc d;
        d.name = "Finalizable";
        d.namespaceName = "Game";
        d.parent = objectT;
        d.hasFinalizer = true;
        finalizable = b.AddType(game, d);
        finalizablePayload = b.AddField(finalizable, {"payload", b.Primitive(kQorvTypeI8)});
    }
    {
        TypeDesc d;
        d.name = "IRemote";
        d.namespaceName = "Game";
        d.kind = TypeKind::kInterface;
        d.comImport = true;
        d.interfaceIdentifierIndex = b.AddInterfaceIdentifier(kRuntimeProgramRemoteGuid);
        remote = b.AddType(game, d);
        d = TypeDesc();
        d.name = "Comlike";
        d.namespaceName = "Game";
        d.parent = objectT;
        d.comImport = true;
        comlike = b.AddType(game, d);
        b.AddField(comlike, {"identity", b.Primitive(kQorvTypeI)});
    }
    outer = gameClass("Outer", objectT);
    {
        TypeDesc d;
        d.name = "Inner";
        d.parent = objectT;
        d.declaringType = outer;
        d.attributes = kTypeAttributeNestedPublic;
        inner = b.AddType(game, d);
    }
    {
        AssemblyDesc d;
        d.name = "ExtrasAssembly";
        d.imageName = "Extras.dll";
        d.culture = "en-US";
        d.version[0] = 1;
        d.version[1] = 2;
        d.version[2] = 3;
        d.version[3] = 4;
        d.flags = 0x100;
        const uint8_t token[8] = {0xb7, 0x7a, 0x5c, 0x56, 0x19, 0x34, 0xe0, 0x89};
        memcpy(d.publicKeyToken, token, sizeof(token));
        extras = b.AddAssembly(d);
        TypeDesc t;
        t.name = "Extra";
        t.parent = objectT;
        b.AddType(extras, t);
    }
    {
        TypeDesc d;
        d.name = "Negative";
        d.namespaceName = "Game";
        d.kind = TypeKind::kEnum;
        d.parent = b.TypeOf(enumType);
        d.enumUnderlyingType = b.Primitive(kQorvTypeI1);
        negative = b.AddType(game, d);
    }
}

void RuntimeProgram::DeclareUsageLists()
{
    MetadataBuilder& b = builder;
    for (int32_t i = 0; i < kUsageSlotCount; ++i)
        usageSlots[i] = b.AddUsageSlot("RuntimeProgram_Usage" + std::to_string(i));
    usageListEmpty = b.AddUsageList({});
    usageListAll = b.AddUsageList({
        {usageSlots[kSlotClass], UsageSource::Class(b.TypeOf(config))},
        {usageSlots[kSlotType], UsageSource::Type(b.Primitive(kQorvTypeI4))},
        {usageSlots[kSlotMethod], UsageSource::Method(dogSpeak)},
        {usageSlots[kSlotMethodRef], UsageSource::MethodRef(identityOfString)},
        {usageSlots[kSlotField], UsageSource::Field(b.TypeOf(finalizable), finalizablePayload)},
        {usageSlots[kSlotLiteral], UsageSource::StringLiteral(literalRunner)},
    });
    usageListLiteralAgain = b.AddUsageList({
        {usageSlots[kSlotLiteralAgain], UsageSource::StringLiteral(literalRunner)},
    });
}

} // namespace qorv::vm::test
