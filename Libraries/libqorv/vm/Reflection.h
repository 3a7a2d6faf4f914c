#pragma once
// Managed reflection objects: exactly one object per native record (and, for members, per class
// through which the member was reached), kept for the whole run so that reflection results
// compare by reference; and custom-attribute queries about them.
//
// Thread rules: one recursive reflection lock serialises the caches; an operation may call
// another while holding it. The objects live in value arrays in the collector's fixed memory.
#include <cstdint>
#include "Libraries/libqorv/vm/ClassRecords.h"
#include "Libraries/libqorv/vm/RegistrationTables.h"

struct QorvString;
struct QorvArray;
using QorvAssembly = QorvAssemblyDefinition;

// The runtime's views of the reflection objects (fields in the core library's declaration order).
struct QorvReflectionType
{
    QorvObject object;
    const QorvType* type; // "type"
};

struct QorvReflectionAssembly
{
    QorvObject object;
    const QorvAssembly* assembly; // "assembly"
};

struct QorvReflectionField
{
    QorvObject object;
    QorvClass* klass;              // "klass": the reflected class
    QorvField* field;              // "field"
    QorvString* name;              // "name"
    QorvReflectionType* fieldType; // "fieldType"
    int32_t attributes;            // "attributes"
};

struct QorvReflectionMethod
{
    QorvObject object;
    const QorvMethod* method;          // "method"
    QorvString* name;                  // "name": set for inflated methods
    QorvReflectionType* reflectedType; // "reflectedType"
};

struct QorvReflectionProperty
{
    QorvObject object;
    QorvClass* klass;             // "klass"
    const QorvProperty* property; // "property"
};

struct QorvReflectionEvent
{
    QorvObject object;
    QorvObject* cached;                // "cached": left null
    QorvReflectionType* reflectedType; // "reflectedType"
    const QorvEvent* event;            // "event"
};

struct QorvReflectionModule
{
    QorvObject object;
    const QorvImage* image;           // "image"
    QorvReflectionAssembly* assembly; // "assembly"
    QorvString* name;                 // "name"
    QorvString* scopeName;            // "scopeName"
};

struct QorvReflectionParameter
{
    QorvObject object;
    QorvReflectionType* parameterType; // "parameterType"
    QorvObject* defaultValue;          // "defaultValue"
    QorvReflectionMethod* member;      // "member"
    QorvString* name;                  // "name": null for a parameter without a name
    int32_t position;                  // "position"
    int32_t attributes;                // "attributes"
};

namespace qorv::vm
{

class Reflection
{
public:
    // Start-up: makes the caches (emptying them after a previous run).
    static void Initialize();
    // Shutdown: releases the value arrays.
    static void Cleanup();

    // One type object per equal type.
    static QorvReflectionType* GetTypeObject(const QorvType* type);
    static QorvReflectionAssembly* GetAssemblyObject(const QorvAssembly* assembly);
    static QorvReflectionModule* GetModuleObject(const QorvImage* image);
    static QorvReflectionField* GetFieldObject(QorvClass* reflectedClass, QorvField* field);
    // A null reflected class stands for the method's declaring class; inflated methods ignore it.
    static QorvReflectionMethod* GetMethodObject(const QorvMethod* method, QorvClass* reflectedClass);
    static QorvReflectionProperty* GetPropertyObject(QorvClass* reflectedClass, const QorvProperty* property);
    static QorvReflectionEvent* GetEventObject(QorvClass* reflectedClass, const QorvEvent* event);
    // The method's parameter objects: the same array on every call, except that a method without
    // parameters gets a new empty array each time.
    static QorvArray* GetParamObjects(const QorvMethod* method, QorvClass* reflectedClass);
    // The default of a parameter without a stored one: System.Reflection.Missing.Value for an
    // optional parameter (0x10), System.DBNull.Value otherwise.
    static QorvObject* GetMissingDefault(uint32_t parameterAttributes);

    // The custom-attribute index of a reflection object (or of an object of a script class).
    static int32_t GetCustomAttributeIndex(QorvObject* object);
    // The constructed attribute objects of a reflection object, or null when it has none.
    static const QorvCustomAttributesCache* GetCustomAttributes(QorvObject* object);
    static bool HasAttribute(QorvObject* object, QorvClass* attributeClass);
    // Whether an attribute list holds the attribute class, a class derived from it, or (for an
    // interface) a class implementing it.
    static bool HasAttribute(int32_t customAttributeIndex, QorvClass* attributeClass);
};

} // namespace qorv::vm
