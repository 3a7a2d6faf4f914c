// System.Reflection.CilMethod: invoking a method through reflection, its native-import attribute
// and the instances of generic methods.
#include <cstring>
#include <string>
#include <vector>
#include "Libraries/libqorv/icalls/IcallSupport.h"
#include "Libraries/libqorv/icalls/mscorlib/System/TypeSupport.h"
#include "Libraries/libqorv/vm/Array.h"
#include "Libraries/libqorv/vm/Class.h"
#include "Libraries/libqorv/vm/Defaults.h"
#include "Libraries/libqorv/vm/Exception.h"
#include "Libraries/libqorv/vm/Generics.h"
#include "Libraries/libqorv/vm/GlobalMetadataFileInternals.h"
#include "Libraries/libqorv/vm/MetadataCache.h"
#include "Libraries/libqorv/vm/Object.h"
#include "Libraries/libqorv/vm/Reflection.h"
#include "Libraries/libqorv/vm/Runtime.h"
#include "Libraries/libqorv/vm/String.h"
#include "Libraries/libqorv/vm/Type.h"

namespace qorv::icalls::mscorlib::System::Reflection::CilMethod
{

namespace
{

// Serves managed reflection over methods: it invokes them, reports their names and generic nature,
// finds base definitions and builds generic instances. Each of these starts from the native method
// record inside the reflection object, and results that are methods are turned back into
// reflection objects. An invocation settles the actual target first, then checks the argument
// count, and builds arrays itself before leaving other calls to the runtime. A generic instance is
// answered when the metadata holds both the instance and a code pointer for it.
constexpr uint32_t kStatic = 0x10;

} // namespace

// The method's boxed result; an exception it throws leaves this call the same way.
QorvObject* InternalInvoke(QorvObject* self, QorvObject* object, QorvArray* parameters,
                           QorvObject** exception)
{
    // Cleared at the start and not set again here, since a thrown exception is raised and not
    // handed back through this slot.
    if (exception != nullptr)
        *exception = nullptr;
    if (self == nullptr)
        RaiseArgumentNull("this");
    const QorvMethod* method = reinterpret_cast<QorvReflectionMethod*>(self)->method;
    // Decided by name, before virtual dispatch can replace the method.
    const bool constructor = std::strcmp(method->name, ".ctor") == 0;
    if (!(method->flags & kStatic))
    {
        if (object != nullptr)
        {
            // A target that is not an instance of the declaring class ends the call with null and
            // no exception.
            if (vm::Object::IsInst(object, method->declaringClass) == nullptr)
                return nullptr;
            // From here on method may be an override, so the parameter count and declaring class
            // below are those of the implementation that will run.
            method = vm::Object::GetVirtualMethod(object, method);
        }
        else if (!constructor)
        {
            vm::Exception::Raise(vm::Exception::FromNameAndMessage(qorv_defaults.corlib, "System.Reflection",
                                                                   "TargetException",
                                                                   "Non-static method requires a target"));
        }
    }
    const int32_t count = parameters == nullptr ? 0 : parameters->maxLength;
    // A missing parameter array counts as zero arguments. A wrong count answers null and raises
    // nothing.
    if (count != method->parameterCount)
        return nullptr;
    QorvClass* declaring = method->declaringClass;
    // Arrays are created here from their dimensions, since what their constructors receive are
    // lengths and not ordinary constructor arguments.
    if (constructor && declaring->rank != 0)
    {
        // Boxed 32-bit lengths, or the lower bounds followed by the lengths.
        const int32_t rank = declaring->rank;
        std::vector<int32_t> values(static_cast<size_t>(count));
        for (int32_t i = 0; i < count; ++i)
        {
            QorvObject* boxed = vm::Array::Element<QorvObject*>(parameters, static_cast<size_t>(i));
            // The class must be exactly Int32. No conversion takes place, so a boxed long or an
            // enum is rejected even if its value would fit.
            if (boxed == nullptr || boxed->klass != qorv_defaults.int32Class)
                RaiseArgument("parameters", "Array dimensions must be 32-bit integers.");
            values[static_cast<size_t>(i)] = *static_cast<int32_t*>(vm::Object::Unbox(boxed));
        }
        // One number per dimension means lengths alone, and the null argument leaves the lower
        // bounds unspecified.
        if (count == rank)
            return reinterpret_cast<QorvObject*>(vm::Array::NewFull(declaring, values.data(), nullptr));
        if (count != 2 * rank)
            return nullptr;
        // Bounds come first in the arguments but second in the call. For rank 2 and the arguments
        // 1, 1, 3, 4 the lengths are {3, 4} and the lower bounds {1, 1}.
        return reinterpret_cast<QorvObject*>(
            vm::Array::NewFull(declaring, values.data() + rank, values.data()));
    }
    QorvException* thrown = nullptr;
    QorvObject* result = vm::Runtime::InvokeArray(method, object, parameters, &thrown);
    // The runtime returns the exception in thrown instead of letting it escape, so it has to be
    // raised again here or it would be lost.
    if (thrown != nullptr)
        vm::Exception::Raise(thrown);
    return result;
}

// The method's name, also kept in the method object.
QorvString* get_name(QorvObject* methodObject)
{
    if (methodObject == nullptr)
        RaiseArgumentNull("method");
    auto* object = reinterpret_cast<QorvReflectionMethod*>(methodObject);
    QorvString* name = vm::String::New(object->method->name);
    // Each call creates a new string and replaces the one kept in the method object.
    object->name = name;
    return name;
}

bool get_IsGenericMethodDefinition(QorvObject* self)
{
    if (self == nullptr)
        RaiseArgumentNull("this");
    return reinterpret_cast<QorvReflectionMethod*>(self)->method->isGeneric;
}

// A generic definition, or an inflated method with its own method arguments.
bool get_IsGenericMethod(QorvObject* self)
{
    if (self == nullptr)
        RaiseArgumentNull("this");
    const QorvMethod* method = reinterpret_cast<QorvReflectionMethod*>(self)->method;
    if (method->isGeneric)
        return true;
    // Being inflated is not enough: a plain method of a generic class instance is inflated through
    // its class alone and has no method arguments, so it answers false.
    if (!method->isInflated || method->genericData == nullptr)
        return false;
    return static_cast<const QorvGenericMethod*>(method->genericData)->context.methodInstance != nullptr;
}

// The declaration that introduced a virtual method's slot, reflected on its class; the receiver
// for any other method or when the method is that declaration.
QorvObject* get_base_definition(QorvObject* self)
{
    if (self == nullptr)
        RaiseArgumentNull("this");
    constexpr uint16_t kVirtual = 0x40, kNewSlot = 0x0100;
    constexpr uint32_t kInterface = 0x20;
    const QorvMethod* method = reinterpret_cast<QorvReflectionMethod*>(self)->method;
    QorvClass* declaring = method->declaringClass;
    // A method that is not virtual, opens a new slot or belongs to an interface is its own base
    // definition.
    if (!(method->flags & kVirtual) || (method->flags & kNewSlot) || (declaring->typeAttributes & kInterface))
        return self;
    QorvClass* introducing = declaring;
    // A parent has the slot if its table is longer than the slot's index. For slot 5 with table
    // sizes C 6, B 6 and A 4, the walk from C moves to B and stops there, because A has no slot 5.
    while (introducing->parent != nullptr && introducing->parent->vtableCount > method->slot)
        introducing = introducing->parent;
    if (introducing == declaring)
        return self;
    // Must precede the read of the class's method table on the next line.
    vm::Class::Init(introducing);
    const QorvMethod* base = introducing->VTable()[method->slot].method;
    // When the table entry is empty, the introducing class's own methods are searched for the
    // virtual one with the same slot. If that fails too, the receiver is answered.
    if (base == nullptr)
    {
        void* cursor = nullptr;
        while (const QorvMethod* candidate = vm::Class::GetMethods(introducing, &cursor))
            if ((candidate->flags & kVirtual) && candidate->slot == method->slot)
            {
                base = candidate;
                break;
            }
    }
    return base == nullptr
               ? self
               : reinterpret_cast<QorvObject*>(vm::Reflection::GetMethodObject(base, introducing));
}

// A new DllImportAttribute whose constructor has not run: every field zero.
QorvObject* GetDllImportAttribute(intptr_t)
{
    QorvClass* klass =
        vm::Class::FromName(qorv_defaults.corlib, "System.Runtime.InteropServices", "DllImportAttribute");
    if (klass == nullptr)
        RaiseNotSupported("The core library has no System.Runtime.InteropServices.DllImportAttribute.");
    return vm::Object::New(klass);
}

// The instance of a generic method definition for the type arguments, answered as its method
// object; only instances the code converter emitted code for exist at run time.
QorvObject* MakeGenericMethod_impl(QorvObject* self, QorvArray* types)
{
    if (self == nullptr)
        RaiseArgumentNull("this");
    const QorvMethod* method = reinterpret_cast<QorvReflectionMethod*>(self)->method;
    // Instances are built from definitions only; passing an already instantiated method raises
    // InvalidOperationException.
    if (!method->isGeneric)
        RaiseInvalidOperation("");
    if (types == nullptr)
        RaiseArgumentNull("types");
    std::vector<const QorvType*> arguments;
    for (size_t i = 0; i < size_t(types->maxLength); ++i)
    {
        QorvObject* type = vm::Array::Element<QorvObject*>(types, i);
        // A null element is reported under the name of the whole array, and is caught before
        // TypeOf sees it.
        if (type == nullptr)
            RaiseArgumentNull("types");
        arguments.push_back(TypeOf(type));
    }
    // A method of an inflated class keeps its class instantiation; the list is the method's own.
    const QorvMethod* definition = method;
    const QorvGenericInst* classInstance = nullptr;
    // genericData means different things: on an inflated method it is the generic method record,
    // on a definition the generic container. Going back to the definition first is what makes the
    // container cast below valid.
    if (method->isInflated && method->genericData != nullptr)
    {
        const auto* generic = static_cast<const QorvGenericMethod*>(method->genericData);
        definition = generic->methodDefinition;
        classInstance = generic->context.classInstance;
    }
    const auto* container = static_cast<const QorvGenericContainer*>(definition->genericData);
    const QorvGenericMethod* instance = nullptr;
    // Asking for two arguments on a one-parameter method leaves instance null and ends in the
    // NotSupportedException below, not in an argument error.
    if (container != nullptr && !arguments.empty() &&
        size_t(container->typeArgumentCount) == arguments.size())
        instance = vm::MetadataCache::GetGenericMethod(
            definition, classInstance,
            vm::MetadataCache::GetGenericInst(arguments.data(), uint32_t(arguments.size())));
    // A metadata record alone does not make the method callable, so the code pointer is checked
    // before the method is inflated.
    const QorvMethod* inflated =
        instance != nullptr && vm::MetadataCache::GetGenericMethodPointer(instance) != nullptr
            ? vm::Generics::GetInflatedMethod(instance)
            : nullptr;
    if (inflated == nullptr)
    {
        // Names the exact instance that is missing, for example "Failed to construct generic
        // method 'Game.Pool::Get' with generic arguments [System.Int32] at runtime."
        std::string message =
            "Failed to construct generic method '" +
            vm::Type::GetName(method->declaringClass->byValueType, QorvTypeNameFormat::FullName) +
            "::" + method->name + "' with generic arguments [";
        for (size_t i = 0; i < arguments.size(); ++i)
            message += (i == 0 ? "" : ", ") + vm::Type::GetName(arguments[i], QorvTypeNameFormat::FullName);
        message += "] at runtime.";
        RaiseNotSupported(message.c_str());
    }
    // No reflected class is passed, so the class the receiver was reflected on is not carried over
    // to the new method object.
    return reinterpret_cast<QorvObject*>(vm::Reflection::GetMethodObject(inflated, nullptr));
}

} // namespace qorv::icalls::mscorlib::System::Reflection::CilMethod
