#pragma once
// The flat entries through which the engine drives the script runtime: start-up and settings,
// internal-call registration, images and classes, fields and methods, objects, arrays and
// strings, monitors, exceptions and invocation, threads, types, the collector and object
// liveness. Each entry forwards to one runtime operation; the few that do more say so below.
//
// The engine calls, in this order: qorv_set_unhandled_exception_policy(0),
// qorv_set_commandline_arguments, qorv_set_config_dir, qorv_set_data_dir, its qorv_add_internal_call
// registrations, then qorv_init with the root domain name "QORV Root Domain".
//
// Conventions: texts are 0-terminated UTF-8; qorv_bool is 0 or 1. Iterators take a cursor word
// that the caller sets to null before the first call; they answer null when the iteration ends.
// Entries let managed exceptions propagate (as QorvExceptionWrapper) unless said otherwise.
//
// Thread rules: as the operations they forward to; the settings and qorv_add_internal_call run on
// the main thread before qorv_init.
#include <cstddef>
#include <cstdint>

struct QorvArray;
struct QorvClass;
struct QorvDomain;
struct QorvException;
struct QorvField;
struct QorvImage;
struct QorvMethod;
struct QorvObject;
struct QorvString;
struct QorvThread;
struct QorvType;
struct QorvAssemblyDefinition;
struct QorvReflectionType;

using qorv_bool = int32_t;

extern "C"
{

    // --- Start-up and settings -----------------------------------------------------------------------

    // Sets the C library's locale for all categories from the environment, then starts the runtime.
    // The version argument has no effect. False, with a logged error, when start-up fails.
    bool qorv_init(const char* domainName, const char* frameworkVersion);
    void qorv_shutdown();
    void qorv_set_config_dir(const char* folder);
    void qorv_set_data_dir(const char* folder);
    void qorv_set_commandline_arguments(int32_t count, const char* const* arguments);
    void qorv_set_unhandled_exception_policy(int32_t policy);
    // Registers the native function of an internal call under the managed method's full name.
    void qorv_add_internal_call(const char* name, const void* function);
    // Releases memory the runtime handed out (the text of qorv_type_get_name).
    void qorv_free(void* memory);

    // --- Images, assemblies, domain ------------------------------------------------------------------

    const QorvImage* qorv_get_corlib();
    const QorvImage* qorv_assembly_get_image(const QorvAssemblyDefinition* assembly);
    QorvDomain* qorv_domain_get();
    // The domain argument is ignored: there is one domain.
    const QorvAssemblyDefinition* qorv_domain_assembly_open(QorvDomain* domain, const char* name);
    const char* qorv_image_get_name(const QorvImage* image);
    QorvClass* qorv_class_from_name(const QorvImage* image, const char* namespaceName, const char* name);

    // --- Classes -------------------------------------------------------------------------------------

    const char* qorv_class_get_name(QorvClass* klass);
    const char* qorv_class_get_namespace(QorvClass* klass);
    QorvClass* qorv_class_get_parent(QorvClass* klass);
    QorvClass* qorv_class_get_declaring_type(QorvClass* klass);
    const QorvImage* qorv_class_get_image(QorvClass* klass);
    const char* qorv_class_get_assemblyname(QorvClass* klass);
    const QorvType* qorv_class_get_type(QorvClass* klass);
    uint32_t qorv_class_get_flags(QorvClass* klass);
    uint32_t qorv_class_instance_size(QorvClass* klass);
    uint32_t qorv_class_value_size(QorvClass* klass);
    qorv_bool qorv_class_is_valuetype(QorvClass* klass);
    qorv_bool qorv_class_is_enum(QorvClass* klass);
    qorv_bool qorv_class_is_abstract(QorvClass* klass);
    qorv_bool qorv_class_is_interface(QorvClass* klass);
    qorv_bool qorv_class_is_generic(QorvClass* klass);
    qorv_bool qorv_class_is_inflated(QorvClass* klass);
    qorv_bool qorv_class_has_parent(QorvClass* klass, QorvClass* parent);
    qorv_bool qorv_class_is_subclass_of(QorvClass* klass, QorvClass* parent, qorv_bool checkInterfaces);
    qorv_bool qorv_class_has_attribute(QorvClass* klass, QorvClass* attributeClass);
    QorvField* qorv_class_get_fields(QorvClass* klass, void** cursor);
    const QorvMethod* qorv_class_get_methods(QorvClass* klass, void** cursor);
    QorvClass* qorv_class_get_nested_types(QorvClass* klass, void** cursor);
    // The field of the class or of an ancestor, or null.
    QorvField* qorv_class_get_field_from_name(QorvClass* klass, const char* name);
    // The type of the element class; null when the element class is the class itself.
    const QorvType* qorv_class_get_element_type(QorvClass* klass);
    QorvClass* qorv_class_from_type(const QorvType* type);
    QorvClass* qorv_class_from_system_type(QorvReflectionType* typeObject);
    QorvClass* qorv_array_class_get(QorvClass* elementClass, uint32_t rank);

    // --- Fields and methods --------------------------------------------------------------------------

    const char* qorv_field_get_name(QorvField* field);
    uint32_t qorv_field_get_flags(QorvField* field);
    QorvClass* qorv_field_get_parent(QorvField* field);
    int32_t qorv_field_get_offset(QorvField* field);
    const QorvType* qorv_field_get_type(QorvField* field);
    qorv_bool qorv_field_has_attribute(QorvField* field, QorvClass* attributeClass);
    const char* qorv_method_get_name(const QorvMethod* method);
    const QorvType* qorv_method_get_return_type(const QorvMethod* method);
    QorvClass* qorv_method_get_class(const QorvMethod* method);
    uint32_t qorv_method_get_param_count(const QorvMethod* method);
    // The parameter's type; null when the index is not below the count.
    const QorvType* qorv_method_get_param(const QorvMethod* method, uint32_t index);
    qorv_bool qorv_method_is_generic(const QorvMethod* method);
    qorv_bool qorv_method_is_inflated(const QorvMethod* method);
    qorv_bool qorv_method_is_instance(const QorvMethod* method);
    qorv_bool qorv_method_has_attribute(const QorvMethod* method, QorvClass* attributeClass);

    // --- Objects, arrays, strings, monitors ----------------------------------------------------------

    // A new object of the class; null when a managed exception (a failing class constructor, say)
    // was raised while making it. The exception is dropped.
    QorvObject* qorv_object_new(QorvClass* klass);
    QorvClass* qorv_object_get_class(QorvObject* object);
    const QorvMethod* qorv_object_get_virtual_method(QorvObject* object, const QorvMethod* method);
    // The address of the boxed value (the object plus its header).
    void* qorv_object_unbox(QorvObject* object);
    // Null for an empty nullable; the stored reference for a reference type.
    QorvObject* qorv_value_box(QorvClass* klass, void* value);
    QorvArray* qorv_array_new(QorvClass* elementClass, int32_t length);
    QorvArray* qorv_array_new_specific(QorvClass* arrayClass, int32_t length);
    int32_t qorv_array_length(QorvArray* array);
    uint32_t qorv_array_element_size(QorvClass* arrayClass);
    QorvString* qorv_string_new(const char* text);
    QorvString* qorv_string_new_wrapper(const char* text);
    QorvString* qorv_string_new_len(const char* text, uint32_t byteCount);
    int32_t qorv_string_length(QorvString* string);
    char16_t* qorv_string_chars(QorvString* string);
    void qorv_monitor_enter(QorvObject* object);
    void qorv_monitor_exit(QorvObject* object);

    // --- Exceptions and invocation -------------------------------------------------------------------

    [[noreturn]] void qorv_raise_exception(QorvException* exception);
    QorvException* qorv_exception_from_name_msg(const QorvImage* image, const char* namespaceName,
                                                const char* name, const char* message);
    QorvException* qorv_get_exception_argument_null(const char* parameterName);
    void qorv_unhandled_exception(QorvException* exception);
    // Calls the method with one pointer per argument. For a method of a value type, `object` is the
    // address of the value itself. A managed exception goes to `exception` (the result is then null)
    // or is dropped; it never propagates.
    QorvObject* qorv_runtime_invoke(const QorvMethod* method, void* object, void** arguments,
                                    QorvException** exception);
    // The same with boxed arguments (see qorv::vm::Runtime::InvokeConvertArgs).
    QorvObject* qorv_runtime_invoke_convert_args(const QorvMethod* method, void* object,
                                                 QorvObject** arguments, int32_t count,
                                                 QorvException** exception);
    // Runs the object's parameterless constructor; a managed exception is dropped.
    void qorv_runtime_object_init(QorvObject* object);
    void qorv_runtime_object_init_exception(QorvObject* object, QorvException** exception);

    // --- Converted code ------------------------------------------------------------------------------

// The method initialiser: resolves a method's usage list into its usage slots (see
// qorv::vm::MetadataCache::InitializeMethodMetadata).
void qorv_codegen_initialize_method(int32_t usageListIndex);

// --- Threads, types, collector -------------------------------------------------------------------

    QorvThread* qorv_thread_current();
    QorvThread* qorv_thread_attach(QorvDomain* domain);
    void qorv_thread_detach(QorvThread* thread);
    QorvReflectionType* qorv_type_get_object(const QorvType* type);
    int32_t qorv_type_get_type(const QorvType* type);
    QorvClass* qorv_type_get_class_or_element_class(const QorvType* type);
    // The type's name in the plain format, in memory the caller releases with qorv_free.
    char* qorv_type_get_name(const QorvType* type);
    // A full collection; the generation is ignored.
    void qorv_gc_collect(int32_t generation);
    uint32_t qorv_gchandle_new(QorvObject* object, qorv_bool pinned);
    QorvObject* qorv_gchandle_get_target(uint32_t handle);
    void qorv_gchandle_free(uint32_t handle);

    // Object liveness (Liveness.h): begin stops the world and answers the calculation, which the
    // walks take and end restarts the world and frees.
    typedef void (*qorv_liveness_report_callback)(QorvObject** objects, int32_t count, void* userData);
    typedef void (*qorv_liveness_world_callback)();
    void* qorv_liveness_calculation_begin(QorvClass* filter, int32_t requestedCount,
                                          qorv_liveness_report_callback callback, void* userData,
                                          qorv_liveness_world_callback worldStarted,
                                          qorv_liveness_world_callback worldStopped);
    void qorv_liveness_calculation_end(void* state);
    void qorv_liveness_calculation_from_root(QorvObject* root, void* state);
    void qorv_liveness_calculation_from_statics(void* state);

} // extern "C"
