#pragma once
// Internal to the metadata builder: the storage behind BuiltMetadata's in-memory registration
// tables, the symbols for the generated source, and the maps from declarations to final indices.
// Filled once by BuildPass; the vectors are never resized afterwards, so the registration's
// pointers into them stay valid for the life of the BuiltMetadata.
#include <map>
#include <string>
#include <vector>
#include "Tools/qorvmeta/BuiltMetadata.h"

namespace qorv::meta
{

struct BuiltTables
{
    // QorvMetadataRegistration storage.
    std::vector<QorvType> types;
    std::vector<const QorvType*> typePointers;
    std::vector<QorvArrayType> arrayTypes;
    std::vector<int32_t> arrayTypeOfType; // per type record: index into arrayTypes, -1 none
    std::vector<std::vector<const QorvType*>> instanceArguments;
    std::vector<QorvGenericInst> instances;
    std::vector<const QorvGenericInst*> instancePointers;
    std::vector<QorvGenericClass> genericClasses;
    std::vector<QorvGenericClass*> genericClassPointers;
    std::vector<QorvGenericMethodTableEntry> genericMethodTable;
    std::vector<QorvMethodInstance> methodInstances;
    std::vector<std::vector<int32_t>> fieldOffsets; // per type definition
    std::vector<const int32_t*> fieldOffsetPointers;
    std::vector<QorvTypeSizes> typeSizes;
    std::vector<const QorvTypeSizes*> typeSizePointers;
    std::vector<std::string> usageSlotNames;
    std::vector<void*> usageSlotValues;
    std::vector<void**> usageSlotPointers;

    // QorvCodeRegistration storage; symbols name the functions in generated source.
    std::vector<CodeSymbol> methodPointerSymbols, reverseCallWrapperSymbols, delegateWrapperSymbols,
        wrapperFactorySymbols, genericMethodPointerSymbols, invokerSymbols, attributeGeneratorSymbols,
        unresolvedCallSymbols;
    std::vector<QorvMethodPointer> methodPointers, reverseCallWrappers, delegateWrappers,
        genericMethodPointers, unresolvedCalls;
    std::vector<QorvWrapperFactory> wrapperFactories;
    std::vector<QorvInvokerMethod> invokers;
    std::vector<QorvCustomAttributesGenerator> attributeGenerators;
    std::vector<QorvGuid> interfaceIdentifiers;
    std::vector<const QorvGuid*> interfaceIdentifierPointers;

    QorvCodeRegistration code{};
    QorvMetadataRegistration metadata{};

    // Final indices per declaration id.
    std::vector<int32_t> typeIndex, typeDefinitionIndex, methodIndex, fieldIndex, parameterStart,
        propertyIndex, eventIndex, methodInstanceIndex;
    std::vector<std::vector<int32_t>> typeGenericParameters; // per TypeDefId: generic parameter indices

    std::vector<ClassLayoutInfo> layouts;               // per TypeDefId
    std::map<int32_t, ClassLayoutInfo> instanceLayouts; // per GENERICINST TypeId
    std::vector<int32_t> typeDefinitionOfType; // per TypeId: CLASS/VALUETYPE/built-in definition, -1 none
};

} // namespace qorv::meta
