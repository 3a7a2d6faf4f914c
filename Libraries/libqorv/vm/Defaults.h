#pragma once
// QorvDefaults, the table of core-library classes that runtime start-up looks up once by
// (image, namespace, name) and that nearly every part of the runtime reads directly. 73
// pointer-sized slots in a fixed order; slots 24-26, 30 and 66 are never set.
#include <cstddef>
#include "Libraries/libqorv/vm/ClassRecords.h"

struct QorvDefaults
{
    const QorvImage* corlib; // "mscorlib.dll"
    QorvClass* objectClass;
    QorvClass* byteClass;
    QorvClass* voidClass;
    QorvClass* booleanClass;
    QorvClass* sbyteClass;
    QorvClass* int16Class;
    QorvClass* uint16Class;
    QorvClass* int32Class;
    QorvClass* uint32Class;
    QorvClass* intPtrClass;
    QorvClass* uintPtrClass;
    QorvClass* int64Class;
    QorvClass* uint64Class;
    QorvClass* singleClass;
    QorvClass* doubleClass;
    QorvClass* charClass;
    QorvClass* stringClass;
    QorvClass* enumClass;
    QorvClass* arrayClass;
    QorvClass* delegateClass;
    QorvClass* multicastDelegateClass;
    QorvClass* asyncResultClass;
    QorvClass* manualResetEventClass;
    QorvClass* unused24;
    QorvClass* unused25;
    QorvClass* unused26;
    QorvClass* typeClass;
    QorvClass* cilTypeClass;
    QorvClass* exceptionClass;
    QorvClass* unused30;
    QorvClass* threadClass;
    QorvClass* appDomainClass;
    QorvClass* appDomainSetupClass;
    QorvClass* fieldInfoClass;
    QorvClass* methodInfoClass;
    QorvClass* propertyInfoClass;
    QorvClass* eventInfoClass;
    QorvClass* cilEventInfoClass;
    QorvClass* stringBuilderClass;
    QorvClass* stackFrameClass;
    QorvClass* stackTraceClass;
    QorvClass* unmanagedMarshalClass;
    QorvClass* typedReferenceClass;
    QorvClass* marshalByRefObjectClass;
    QorvClass* genericIListClass;
    QorvClass* genericICollectionClass;
    QorvClass* genericIEnumerableClass;
    QorvClass* genericNullableClass;
    QorvClass* qorvComObjectClass;
    QorvClass* customAttributeDataClass;
    QorvClass* versionClass;
    QorvClass* cultureInfoClass;
    QorvClass* asyncCallClass;
    QorvClass* assemblyClass;
    QorvClass* assemblyNameClass;
    QorvClass* enumInfoClass;
    QorvClass* cilFieldClass;
    QorvClass* cilMethodClass;
    QorvClass* cilMethodInfoClass;
    QorvClass* cilPropertyInfoClass;
    QorvClass* parameterInfoClass;
    QorvClass* moduleClass;
    QorvClass* pointerClass;
    QorvClass* systemExceptionClass;
    QorvClass* argumentExceptionClass;
    QorvClass* unused66;
    QorvClass* safeHandleClass;
    QorvClass* sortKeyClass;
    QorvClass* dbNullClass;
    QorvClass* errorWrapperClass;
    QorvClass* missingClass;
    QorvClass* valueTypeClass;
};
constexpr size_t kQorvDefaultsSlots = 73;
static_assert(sizeof(QorvDefaults) == kQorvDefaultsSlots * sizeof(void*));
static_assert(offsetof(QorvDefaults, typeClass) == 27 * sizeof(void*));
static_assert(offsetof(QorvDefaults, genericNullableClass) == 48 * sizeof(void*));
static_assert(offsetof(QorvDefaults, valueTypeClass) == 72 * sizeof(void*));

// Filled by runtime start-up (qorv::vm::Runtime::Init), cleared at shutdown.
extern QorvDefaults qorv_defaults;
