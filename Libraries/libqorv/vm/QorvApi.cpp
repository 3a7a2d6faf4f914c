/*
 * Gives the engine C-linkage entry points that pass their arguments to static operations of the
 * vm, gc and os classes and return what those answer. No state is kept at this level: cursors,
 * handles and liveness calculations travel through the caller from one call to the next. The work
 * added here is small: flags are converted between bool and qorv_bool, a class is initialised
 * before its instance size is read, a type name is copied into memory the caller can free, and a
 * managed exception raised while creating an object becomes null.
 */
#include "Libraries/libqorv/vm/QorvApi.h"
#include <clocale>
#include <cstring>
#include <string>
#include "Libraries/libqorv/gc/GCHandle.h"
#include "Libraries/libqorv/gc/GarbageCollector.h"
#include "Libraries/libqorv/os/Memory.h"
#include "Libraries/libqorv/vm/Array.h"
#include "Libraries/libqorv/vm/Assembly.h"
#include "Libraries/libqorv/vm/Class.h"
#include "Libraries/libqorv/vm/Domain.h"
#include "Libraries/libqorv/vm/Exception.h"
#include "Libraries/libqorv/vm/Field.h"
#include "Libraries/libqorv/vm/Image.h"
#include "Libraries/libqorv/vm/InternalCalls.h"
#include "Libraries/libqorv/vm/Liveness.h"
#include "Libraries/libqorv/vm/MetadataCache.h"
#include "Libraries/libqorv/vm/Method.h"
#include "Libraries/libqorv/vm/Monitor.h"
#include "Libraries/libqorv/vm/Object.h"
#include "Libraries/libqorv/vm/Reflection.h"
#include "Libraries/libqorv/vm/Runtime.h"
#include "Libraries/libqorv/vm/String.h"
#include "Libraries/libqorv/vm/Thread.h"
#include "Libraries/libqorv/vm/Type.h"

using namespace qorv;

namespace
{

// Turns a predicate's answer into the 32-bit qorv_bool as exactly 1 or 0, so callers may compare
// with 1. In the other direction the entries test flags with != 0, so a caller's 2 counts as true
// too.
qorv_bool Bool(bool value)
{
    return value ? 1 : 0;
}

} // namespace

// C linkage leaves no room for overloads, so variants of one operation carry distinct names, such
// as qorv_string_new and qorv_string_new_len. Callers link by name alone, so a change to a
// parameter type here must reach the header and the callers together.
extern "C"
{

    bool qorv_init(const char* domainName, const char* frameworkVersion)
    {
        (void)frameworkVersion;
        // The locale is process-wide and is set before Runtime::Init, so start-up code already
        // runs under it. Locale-dependent C library calls, such as number formatting, follow it
        // from here on.
        setlocale(LC_ALL, "");
        return vm::Runtime::Init(domainName);
    }

    void qorv_shutdown()
    {
        vm::Runtime::Shutdown();
    }

    void qorv_set_config_dir(const char* folder)
    {
        vm::Runtime::SetConfigDir(folder);
    }

    void qorv_set_data_dir(const char* folder)
    {
        vm::Runtime::SetDataDir(folder);
    }

    void qorv_set_commandline_arguments(int32_t count, const char* const* arguments)
    {
        vm::Runtime::SetCommandLineArguments(count, arguments);
    }

    void qorv_set_unhandled_exception_policy(int32_t policy)
    {
        vm::Runtime::SetUnhandledExceptionPolicy(policy);
    }

    void qorv_add_internal_call(const char* name, const void* function)
    {
        vm::InternalCalls::Add(name, function);
    }

    // Counterpart of the os::Memory::Allocate call in qorv_type_get_name. The const texts of
    // entries such as qorv_class_get_name are not copied for the caller and must not be passed
    // here.
    void qorv_free(void* memory)
    {
        os::Memory::Free(memory);
    }

    const QorvImage* qorv_get_corlib()
    {
        return vm::Image::GetCorlib();
    }

    const QorvImage* qorv_assembly_get_image(const QorvAssemblyDefinition* assembly)
    {
        return vm::Assembly::GetImage(assembly);
    }

    QorvDomain* qorv_domain_get()
    {
        return vm::Domain::GetCurrent();
    }

    // Answers an assembly definition, not an image; qorv_assembly_get_image leads from it to the
    // image that qorv_class_from_name searches.
    const QorvAssemblyDefinition* qorv_domain_assembly_open(QorvDomain*, const char* name)
    {
        return vm::Assembly::Load(name);
    }

    const char* qorv_image_get_name(const QorvImage* image)
    {
        return vm::Image::GetName(image);
    }

    QorvClass* qorv_class_from_name(const QorvImage* image, const char* namespaceName, const char* name)
    {
        return vm::Image::ClassFromName(image, namespaceName, name);
    }

    const char* qorv_class_get_name(QorvClass* klass)
    {
        return vm::Class::GetName(klass);
    }

    const char* qorv_class_get_namespace(QorvClass* klass)
    {
        return vm::Class::GetNamespace(klass);
    }

    QorvClass* qorv_class_get_parent(QorvClass* klass)
    {
        return vm::Class::GetParent(klass);
    }

    QorvClass* qorv_class_get_declaring_type(QorvClass* klass)
    {
        return vm::Class::GetDeclaringType(klass);
    }

    const QorvImage* qorv_class_get_image(QorvClass* klass)
    {
        return vm::Class::GetImage(klass);
    }

    const char* qorv_class_get_assemblyname(QorvClass* klass)
    {
        return vm::Class::GetAssemblyName(klass);
    }

    const QorvType* qorv_class_get_type(QorvClass* klass)
    {
        return vm::Class::GetType(klass);
    }

    uint32_t qorv_class_get_flags(QorvClass* klass)
    {
        return vm::Class::GetFlags(klass);
    }

    uint32_t qorv_class_instance_size(QorvClass* klass)
    {
        // The size is read after the class has been set up, so a caller may pass a class that
        // nothing has used yet. The entry can therefore do real work on a first call, unlike a
        // plain getter.
        vm::Class::Init(klass);
        return vm::Class::GetInstanceSize(klass);
    }

    uint32_t qorv_class_value_size(QorvClass* klass)
    {
        return vm::Class::GetValueSize(klass);
    }

    qorv_bool qorv_class_is_valuetype(QorvClass* klass)
    {
        return Bool(vm::Class::IsValueType(klass));
    }

    qorv_bool qorv_class_is_enum(QorvClass* klass)
    {
        return Bool(vm::Class::IsEnum(klass));
    }

    qorv_bool qorv_class_is_abstract(QorvClass* klass)
    {
        return Bool(vm::Class::IsAbstract(klass));
    }

    qorv_bool qorv_class_is_interface(QorvClass* klass)
    {
        return Bool(vm::Class::IsInterface(klass));
    }

    qorv_bool qorv_class_is_generic(QorvClass* klass)
    {
        return Bool(vm::Class::IsGeneric(klass));
    }

    qorv_bool qorv_class_is_inflated(QorvClass* klass)
    {
        return Bool(vm::Class::IsInflated(klass));
    }

    qorv_bool qorv_class_has_parent(QorvClass* klass, QorvClass* parent)
    {
        return Bool(vm::Class::HasParent(klass, parent));
    }

    qorv_bool qorv_class_is_subclass_of(QorvClass* klass, QorvClass* parent, qorv_bool checkInterfaces)
    {
        return Bool(vm::Class::IsSubclassOf(klass, parent, checkInterfaces != 0));
    }

    qorv_bool qorv_class_has_attribute(QorvClass* klass, QorvClass* attributeClass)
    {
        return Bool(vm::Class::HasAttribute(klass, attributeClass));
    }

    // The address of the caller's cursor word is passed through, so the position of the walk lives
    // with the caller. The same word has to come back unchanged for the next field, and two walks
    // at once need two words. The method and nested type iterators below work the same way.
    QorvField* qorv_class_get_fields(QorvClass* klass, void** cursor)
    {
        return vm::Class::GetFields(klass, cursor);
    }

    const QorvMethod* qorv_class_get_methods(QorvClass* klass, void** cursor)
    {
        return vm::Class::GetMethods(klass, cursor);
    }

    QorvClass* qorv_class_get_nested_types(QorvClass* klass, void** cursor)
    {
        return vm::Class::GetNestedTypes(klass, cursor);
    }

    QorvField* qorv_class_get_field_from_name(QorvClass* klass, const char* name)
    {
        return vm::Class::GetFieldFromName(klass, name);
    }

    const QorvType* qorv_class_get_element_type(QorvClass* klass)
    {
        return vm::Class::GetElementType(klass);
    }

    QorvClass* qorv_class_from_type(const QorvType* type)
    {
        return vm::Class::FromType(type);
    }

    // Goes from the managed type object to its native type record, then on as qorv_class_from_type
    // does. The object is dereferenced at once, so it must not be null.
    QorvClass* qorv_class_from_system_type(QorvReflectionType* typeObject)
    {
        return vm::Class::FromType(typeObject->type);
    }

    QorvClass* qorv_array_class_get(QorvClass* elementClass, uint32_t rank)
    {
        return vm::Class::GetArrayClass(elementClass, rank);
    }

    const char* qorv_field_get_name(QorvField* field)
    {
        return vm::Field::GetName(field);
    }

    uint32_t qorv_field_get_flags(QorvField* field)
    {
        return vm::Field::GetFlags(field);
    }

    QorvClass* qorv_field_get_parent(QorvField* field)
    {
        return vm::Field::GetParent(field);
    }

    int32_t qorv_field_get_offset(QorvField* field)
    {
        return vm::Field::GetOffset(field);
    }

    const QorvType* qorv_field_get_type(QorvField* field)
    {
        return vm::Field::GetType(field);
    }

    qorv_bool qorv_field_has_attribute(QorvField* field, QorvClass* attributeClass)
    {
        return Bool(vm::Field::HasAttribute(field, attributeClass));
    }

    const char* qorv_method_get_name(const QorvMethod* method)
    {
        return vm::Method::GetName(method);
    }

    const QorvType* qorv_method_get_return_type(const QorvMethod* method)
    {
        return vm::Method::GetReturnType(method);
    }

    QorvClass* qorv_method_get_class(const QorvMethod* method)
    {
        return vm::Method::GetClass(method);
    }

    uint32_t qorv_method_get_param_count(const QorvMethod* method)
    {
        return vm::Method::GetParamCount(method);
    }

    const QorvType* qorv_method_get_param(const QorvMethod* method, uint32_t index)
    {
        return vm::Method::GetParam(method, index);
    }

    qorv_bool qorv_method_is_generic(const QorvMethod* method)
    {
        return Bool(vm::Method::IsGeneric(method));
    }

    qorv_bool qorv_method_is_inflated(const QorvMethod* method)
    {
        return Bool(vm::Method::IsInflated(method));
    }

    qorv_bool qorv_method_is_instance(const QorvMethod* method)
    {
        return Bool(vm::Method::IsInstance(method));
    }

    qorv_bool qorv_method_has_attribute(const QorvMethod* method, QorvClass* attributeClass)
    {
        return Bool(vm::Method::HasAttribute(method, attributeClass));
    }

    // Catches the runtime's wrapper type and nothing else, so a different C++ exception still
    // passes to the caller. The result has to be tested for null before use.
    QorvObject* qorv_object_new(QorvClass* klass)
    {
        try
        {
            return vm::Object::New(klass);
        }
        catch (const QorvExceptionWrapper&)
        {
            return nullptr;
        }
    }

    QorvClass* qorv_object_get_class(QorvObject* object)
    {
        return vm::Object::GetClass(object);
    }

    const QorvMethod* qorv_object_get_virtual_method(QorvObject* object, const QorvMethod* method)
    {
        return vm::Object::GetVirtualMethod(object, method);
    }

    void* qorv_object_unbox(QorvObject* object)
    {
        return vm::Object::Unbox(object);
    }

    QorvObject* qorv_value_box(QorvClass* klass, void* value)
    {
        return vm::Object::Box(klass, value);
    }

    // Takes the class of the elements, while qorv_array_new_specific takes the class of the array
    // itself. For four Int32 values this entry gets the Int32 class and 4; the other gets the
    // Int32 array class and 4.
    QorvArray* qorv_array_new(QorvClass* elementClass, int32_t length)
    {
        return vm::Array::NewFromElementClass(elementClass, length);
    }

    QorvArray* qorv_array_new_specific(QorvClass* arrayClass, int32_t length)
    {
        return vm::Array::New(arrayClass, length);
    }

    int32_t qorv_array_length(QorvArray* array)
    {
        return vm::Array::GetLength(array);
    }

    // Expects the array class, as from qorv_array_class_get, and not the class of the elements.
    uint32_t qorv_array_element_size(QorvClass* arrayClass)
    {
        return vm::Array::GetElementSize(arrayClass);
    }

    QorvString* qorv_string_new(const char* text)
    {
        return vm::String::New(text);
    }

    // Makes the same call as qorv_string_new, so the two are interchangeable; a change to one has
    // to be repeated in the other to keep them so.
    QorvString* qorv_string_new_wrapper(const char* text)
    {
        return vm::String::New(text);
    }

    // The length counts UTF-8 bytes, not characters: a text of one "é" needs a byteCount of 2.
    QorvString* qorv_string_new_len(const char* text, uint32_t byteCount)
    {
        return vm::String::NewLen(text, byteCount);
    }

    int32_t qorv_string_length(QorvString* string)
    {
        return vm::String::GetLength(string);
    }

    char16_t* qorv_string_chars(QorvString* string)
    {
        return vm::String::GetChars(string);
    }

    // Needs a matching qorv_monitor_exit on the same object. Nothing here releases the monitor if
    // an exception leaves the caller's code in between.
    void qorv_monitor_enter(QorvObject* object)
    {
        vm::Monitor::Enter(object);
    }

    void qorv_monitor_exit(QorvObject* object)
    {
        vm::Monitor::Exit(object);
    }

    // The header declares this [[noreturn]], so Exception::Raise has to leave by throwing;
    // reaching the closing brace would be undefined behaviour.
    void qorv_raise_exception(QorvException* exception)
    {
        vm::Exception::Raise(exception);
    }

    // Hands the exception object back to the caller; throwing it is a separate step through
    // qorv_raise_exception. The same holds for qorv_get_exception_argument_null.
    QorvException* qorv_exception_from_name_msg(const QorvImage* image, const char* namespaceName,
                                                const char* name, const char* message)
    {
        return vm::Exception::FromNameAndMessage(image, namespaceName, name, message);
    }

    QorvException* qorv_get_exception_argument_null(const char* parameterName)
    {
        return vm::Exception::GetArgumentNullException(parameterName);
    }

    void qorv_unhandled_exception(QorvException* exception)
    {
        vm::Runtime::UnhandledException(exception);
    }

    // No argument count is passed, so the array must hold a pointer for each parameter the method
    // declares. The converting variant below takes managed objects together with their count.
    QorvObject* qorv_runtime_invoke(const QorvMethod* method, void* object, void** arguments,
                                    QorvException** exception)
    {
        return vm::Runtime::Invoke(method, object, arguments, exception);
    }

    QorvObject* qorv_runtime_invoke_convert_args(const QorvMethod* method, void* object,
                                                 QorvObject** arguments, int32_t count,
                                                 QorvException** exception)
    {
        return vm::Runtime::InvokeConvertArgs(method, object, arguments, count, exception);
    }

    void qorv_runtime_object_init(QorvObject* object)
    {
        vm::Runtime::ObjectInit(object);
    }

    // Takes an out pointer for the constructor's exception, for callers that need to know why
    // construction failed.
    void qorv_runtime_object_init_exception(QorvObject* object, QorvException** exception)
    {
        vm::Runtime::ObjectInitException(object, exception);
    }

    void qorv_codegen_initialize_method(int32_t usageListIndex)
{
    vm::MetadataCache::InitializeMethodMetadata(usageListIndex);
}

QorvThread* qorv_thread_current()
    {
        return vm::Thread::Current();
    }

    QorvThread* qorv_thread_attach(QorvDomain* domain)
    {
        return vm::Thread::Attach(domain);
    }

    void qorv_thread_detach(QorvThread* thread)
    {
        vm::Thread::Detach(thread);
    }

    QorvReflectionType* qorv_type_get_object(const QorvType* type)
    {
        return vm::Reflection::GetTypeObject(type);
    }

    int32_t qorv_type_get_type(const QorvType* type)
    {
        return vm::Type::GetTypeEnum(type);
    }

    QorvClass* qorv_type_get_class_or_element_class(const QorvType* type)
    {
        return vm::Type::GetClassOrElementClass(type);
    }

    // The name is built in a std::string that is destroyed on return, so its text is copied into
    // separately allocated memory. For "System.Int32", which has 12 characters, 13 bytes are
    // allocated and copied, the last being the terminator. The result is null when the allocation
    // fails.
    char* qorv_type_get_name(const QorvType* type)
    {
        const std::string name = vm::Type::GetName(type, QorvTypeNameFormat::Plain);
        char* copy = static_cast<char*>(os::Memory::Allocate(name.size() + 1));
        if (copy != nullptr)
            std::memcpy(copy, name.c_str(), name.size() + 1);
        return copy;
    }

    void qorv_gc_collect(int32_t)
    {
        gc::GarbageCollector::Collect();
    }

    // The handle is a number, not an address, so native code asks qorv_gchandle_get_target for the
    // object when it needs it. It is given back with qorv_gchandle_free and must not be used
    // afterwards.
    uint32_t qorv_gchandle_new(QorvObject* object, qorv_bool pinned)
    {
        return gc::GCHandle::New(object, pinned != 0);
    }

    QorvObject* qorv_gchandle_get_target(uint32_t handle)
    {
        return gc::GCHandle::GetTarget(handle);
    }

    void qorv_gchandle_free(uint32_t handle)
    {
        gc::GCHandle::Free(handle);
    }

    // The result is opaque to the caller; the three entries below cast it back to LivenessState.
    // It has to reach qorv_liveness_calculation_end, as the world stays stopped until then.
    void* qorv_liveness_calculation_begin(QorvClass* filter, int32_t requestedCount,
                                          qorv_liveness_report_callback callback, void* userData,
                                          qorv_liveness_world_callback worldStarted,
                                          qorv_liveness_world_callback worldStopped)
    {
        return vm::LivenessState::Begin(filter, requestedCount, callback, userData, worldStarted,
                                        worldStopped);
    }

    void qorv_liveness_calculation_end(void* state)
    {
        vm::LivenessState::End(static_cast<vm::LivenessState*>(state));
    }

    // The cast from void* is unchecked, so state must be the pointer from the begin entry, and the
    // walk must come before the end entry.
    void qorv_liveness_calculation_from_root(QorvObject* root, void* state)
    {
        vm::LivenessState::FromRoot(root, static_cast<vm::LivenessState*>(state));
    }

    void qorv_liveness_calculation_from_statics(void* state)
    {
        vm::LivenessState::FromStatics(static_cast<vm::LivenessState*>(state));
    }

} // extern "C"
