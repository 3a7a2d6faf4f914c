#pragma once
// Field records (QorvField): flags, constant values and the one value-copy routine that every
// field read and write goes through.
//
// Thread rules: any attached thread; reads of static fields race with writers as managed code
// does.
#include <cstdint>
#include "Libraries/libqorv/vm/ClassRecords.h"

namespace qorv::vm
{

class Field
{
public:
    static const char* GetName(const QorvField* field) { return field->name; }
    static QorvClass* GetParent(const QorvField* field) { return field->parent; }
    static const QorvType* GetType(const QorvField* field) { return field->type; }
    static int32_t GetOffset(const QorvField* field) { return field->offset; }
    static uint32_t GetFlags(const QorvField* field) { return field->type->attrs; }
    static bool IsInstance(const QorvField* field) { return (GetFlags(field) & kFieldAttributeStatic) == 0; }
    static bool IsLiteral(const QorvField* field) { return (GetFlags(field) & kFieldAttributeLiteral) != 0; }
    static bool IsNormalStatic(const QorvField* field);
    static bool IsThreadStatic(const QorvField* field);
    static bool IsDeleted(const QorvField*) { return false; }
    static bool HasAttribute(const QorvField* field, QorvClass* attributeClass);

    // The field's constant data and its type, or null (no constant, or a null constant).
    static const uint8_t* GetDefaultFieldValue(const QorvField* field, const QorvType** type);
    // The constant data of a field with a default or RVA data; otherwise null.
    static const uint8_t* GetInitialData(const QorvField* field);

    // Copies one value of the type from source to destination. References are stored as words
    // (read from the source with dereference, else the source pointer itself); a null source
    // clears scalars and structs. Native-sized integers copy a pointer's bytes.
    static void SetValueRaw(const QorvType* type, void* destination, const void* source, bool dereference);
    // Instance fields: from and to object + offset.
    static void GetValue(QorvObject* object, const QorvField* field, void* out);
    static void SetValue(QorvObject* object, const QorvField* field, const void* value);
    // Static fields without running the class constructor: a literal decodes its constant; a
    // thread-static field reads as zero.
    static void StaticGetValue(const QorvField* field, void* out);
    // Static fields, after the class is set up and its constructor ran. A constant has no storage:
    // storing into one is refused with a logged error (false), the constant unchanged, as is
    // a thread-static field (each thread has its own block; the field names no single value).
    static bool StaticSetValue(const QorvField* field, const void* value);
    // The value as an object: boxed for value types. A static field first runs its class's
    // static constructor; a thread-static field gives null.
    static QorvObject* GetValueObject(const QorvField* field, QorvObject* object);
    // Decodes the literal's constant into out (value bytes, or the reference for strings and
    // null). False when the field has no usable constant.
    static bool GetDefaultValue(const QorvField* field, void* out);
};

} // namespace qorv::vm
