#pragma once
// Queries and set-up of class records (QorvClass). Accessors are plain reads of the record's
// fields; FromType maps a type to its class; Init completes a class on first use.
//
// Thread rules: queries take no lock. Set-up steps run under the metadata lock (a recursive
// mutex, MetadataCache::MetadataLock) and publish their results by writing an array pointer or a
// flag after the contents are complete, so a reader tests without the lock first.
#include <cstddef>
#include <cstdint>
#include <string>
#include "Libraries/libqorv/vm/ClassRecords.h"

namespace qorv::vm
{

struct QorvTypeNameParseInfo;

class Class
{
public:
    // The class of a type; a by-reference type has the class of its by-value type. Null for
    // element types without a class (BYREF, FNPTR, unknown codes) and for kinds whose classes
    // the runtime makes elsewhere and cannot make here (pointers, generic parameters, arrays).
    static QorvClass* FromType(const QorvType* type);
    // A top-level class of an image by namespace and name (exact, case-sensitive); null when none.
    static QorvClass* FromName(const QorvImage* image, const char* namespaceName, const char* name);

    // The type a parsed type name names (TypeNameResolution.cpp): the record's assembly, else
    // the calling image and then the core library; its nested names, generic arguments
    // (each resolved the same way) and modifiers. Null when something is missing, or
    // System.TypeLoadException when `throwOnError`; a generic argument count that differs from
    // the definition's raises System.ArgumentException whatever `throwOnError` says.
    static const QorvType* GetTypeFromParseInfo(const QorvTypeNameParseInfo& info, bool throwOnError,
                                                bool ignoreCase);

    static const char* GetName(const QorvClass* klass) { return klass->name; }
    static const char* GetNamespace(const QorvClass* klass) { return klass->namespaceName; }
    static QorvClass* GetParent(const QorvClass* klass) { return klass->parent; }
    static const QorvType* GetType(const QorvClass* klass) { return klass->byValueType; }
    static const QorvImage* GetImage(const QorvClass* klass) { return klass->image; }
    static QorvClass* GetDeclaringType(const QorvClass* klass) { return klass->declaringClass; }
    static QorvClass* GetElementClass(const QorvClass* klass) { return klass->elementClass; }
    static uint32_t GetFlags(const QorvClass* klass) { return klass->typeAttributes; }
    // The image's file name, such as "mscorlib.dll"; null for a class without an image.
    static const char* GetAssemblyName(const QorvClass* klass);
    // elementClass's by-value type, or null when elementClass is the class itself.
    static const QorvType* GetElementType(const QorvClass* klass);
    static uint32_t GetInstanceSize(const QorvClass* klass) { return klass->instanceSize; }
    static uint16_t GetFieldCount(const QorvClass* klass) { return klass->fieldCount; }

    static bool IsValueType(const QorvClass* klass) { return klass->valueType; }
    static bool IsEnum(const QorvClass* klass) { return klass->enumType; }
    static bool IsGeneric(const QorvClass* klass) { return klass->genericDefinition; }
    static bool IsInflated(const QorvClass* klass) { return klass->genericClass != nullptr; }
    static bool IsAbstract(const QorvClass* klass)
    {
        return (klass->typeAttributes & kTypeAttributeAbstract) != 0;
    }
    // An interface, or the class standing for a generic parameter.
    static bool IsInterface(const QorvClass* klass);
    // An inflated instance of the core library's System.Nullable`1.
    static bool IsNullable(const QorvClass* klass);
    static QorvClass* GetNullableArgument(const QorvClass* klass);
    static const QorvGenericContainer* GetGenericContainer(const QorvClass* klass);

    // Bytes one value of the class takes in an array element or a field: value types their
    // field bytes, references one pointer, 0xFFFFFFFF for types that cannot be stored.
    static uint32_t GetValueSize(const QorvClass* klass);
    // instanceSize minus the object header and, when asked, minimumAlignment; sets the class up
    // first unless its set-up is in progress.
    static uint32_t GetValueSizeAndAlignment(QorvClass* klass, uint32_t* alignment);

    // Completes the class on first use. Returns at once, without the lock, when the class is
    // initialized. False, with a logged error, when a field's type is a generic instance the
    // converter did not generate; the class then stays uninitialized and the next call tries again.
    static bool Init(QorvClass* klass);
    // Single set-up steps, each a no-op once done.
    static void SetupMethods(QorvClass* klass);
    // The class's chain of bases, itself last (at most kMaxHierarchyDepth classes). A deeper
    // chain is refused with a logged error: false, and the class keeps no hierarchy (depth 0),
    // which no subclass query matches.
    static bool SetupTypeHierarchy(QorvClass* klass);
    static constexpr uint8_t kMaxHierarchyDepth = 255;
    static void SetupInterfaces(QorvClass* klass);
    static void SetupNestedTypes(QorvClass* klass);
    static void SetupProperties(QorvClass* klass);
    static void SetupEvents(QorvClass* klass);
    static void SetupVTable(QorvClass* klass);
    // Field records, which instances hold references, the layout of inflated classes, the
    // static-field block and the thread-static slot; fieldsSetUp marks it done.
    static void SetupFields(QorvClass* klass);
    // The collector's mark descriptor of the class's objects (not for generic definitions).
    static void SetupGCDescriptor(QorvClass* klass);
    // Classes that own a static-field block, in the order their blocks were made.
    static const QorvClass* const* GetStaticFieldClasses(size_t* count);
    static uint64_t GetStaticFieldBytes();
    // Runtime shutdown: frees every static-field block and forgets the list.
    static void ReleaseStaticFields();
    // Inflated classes nested deeper than this in set-up get no run-time generic context.
    static constexpr uint8_t kMaxGenericContextSetupDepth = 6;

    // Lookups (ClassQueries.cpp). Exact names; a class's own members first, then each ancestor's.
    static QorvField* GetFieldFromName(QorvClass* klass, const char* name);
    // parameterCount -1 matches any count; `flags` are MethodAttributes bits the method must have.
    static const QorvMethod* GetMethodFromName(QorvClass* klass, const char* name, int32_t parameterCount);
    static const QorvMethod* GetMethodFromNameFlags(QorvClass* klass, const char* name,
                                                    int32_t parameterCount, uint32_t flags);
    // The static constructor ".cctor", or null when the class has none.
    static const QorvMethod* GetCCtor(QorvClass* klass);

    // Relations. Whether a value of `source` may be stored in a location of `target`: the rule
    // behind casts, instance tests and array covariance (arrays of signed and unsigned elements
    // of one size are interchangeable).
    static bool IsAssignableFrom(QorvClass* target, QorvClass* source);
    // Whether the class is, or derives from, the candidate; with checkInterfaces an interface
    // candidate is also matched against the interfaces the class (or an ancestor) declares.
    static bool IsSubclassOf(QorvClass* klass, QorvClass* candidate, bool checkInterfaces);
    // "Unable to cast object of type 'From' to type 'To'." (by the classes' names); empty when
    // either class is null.
    static std::string GetInvalidCastMessage(const QorvClass* from, const QorvClass* to);
    // Whether `ancestor` is the class or one of its bases (by the ancestor tables).
    static bool HasParent(QorvClass* klass, QorvClass* ancestor);

    // The unbounded array class of the element class and rank.
    static QorvClass* GetArrayClass(QorvClass* elementClass, uint32_t rank);

    // Member iteration over the class's own members in declaration order (inherited ones are not
    // included): `cursor` is null before the first call; each call answers the next member, or
    // null at the end. Each first completes the set-up step it needs.
    static QorvField* GetFields(QorvClass* klass, void** cursor);
    static const QorvMethod* GetMethods(QorvClass* klass, void** cursor);
    static const QorvProperty* GetProperties(QorvClass* klass, void** cursor);
    static const QorvEvent* GetEvents(QorvClass* klass, void** cursor);
    // The interfaces the class itself declares.
    static QorvClass* GetInterfaces(QorvClass* klass, void** cursor);
    // Nothing for inflated classes.
    static QorvClass* GetNestedTypes(QorvClass* klass, void** cursor);
    // The method at the "Finalize" slot of a class with a finaliser, else null.
    static const QorvMethod* GetFinalizer(QorvClass* klass);
    // Whether the class carries an attribute of the attribute class (or of a class derived from
    // it, or implementing it when it is an interface).
    static bool HasAttribute(QorvClass* klass, QorvClass* attributeClass);

    // Made classes, one per key for the whole run. The class of pointers to the element class
    // ("Int32*").
    static QorvClass* GetPtrClass(QorvClass* elementClass);
    // The class standing for a generic parameter of a class or method.
    static QorvClass* FromGenericParameter(const QorvGenericParameter* parameter);
    // The inflated class of a generic definition for the argument types.
    static QorvClass* GetInflatedGenericInstanceClass(QorvClass* definition, const QorvType* const* arguments,
                                                      uint32_t count);
    // Runtime shutdown: forgets the made pointer and generic-parameter classes.
    static void ReleaseMadeClasses();

    // Number of classes that completed set-up (statistics).
    static uint64_t GetInitializedClassCount();
    // vtable slot of System.Object's "Finalize", recorded when System.Object is set up; -1 before.
    static int32_t GetFinalizerSlot();
};

} // namespace qorv::vm
