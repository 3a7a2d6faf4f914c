#pragma once
// The metadata cache joins the converted code's registration tables (QorvCodeRegistration,
// QorvMetadataRegistration) to the mapped metadata file: it turns indices into runtime records on
// first use (classes, methods, types, generic instances and methods) and keeps each result in an
// index-addressed table, so that the second use is one array read. It also owns the region pools
// in which runtime metadata records live and the maps other parts of the runtime consult.
//
// Life cycle: Register (from the converted code's start-up callback), Initialize (maps the file
// and builds the tables), InitializeGCSafe, then lookups from any thread; Shutdown releases
// every table and pool (the runtime's shutdown), after which Register may run again.
//
// Thread rules: table reads take no lock. Class records are made under the metadata lock; the
// generic-instance and generic-method sets each have a lock of their own, taken inside the
// metadata lock, never the other way round.
#include <cstddef>
#include <cstdint>
#include <string>
#include "Libraries/libqorv/vm/ClassRecords.h"
#include "Libraries/libqorv/vm/MetadataFile.h"
#include "Libraries/libqorv/vm/RegistrationTables.h"

struct QorvString;

namespace qorv::os
{
class FastMutex;
}

namespace qorv::vm
{

// Options handed over with the two registrations. The first byte, when non-zero, lets generic
// code over enumerations, char and bool share the code made for their underlying integer types.
struct QorvCodeGenOptions
{
    uint8_t enablePrimitiveValueTypeGenericSharing;
};

// One converted method's code start. kind 0: methodIndex is a method-definition index; kind 1:
// an index into the registration's generic method instances. codeEnd is the first address past
// the method's code; 0 when not known, and then it is looked up in the image's function symbols
// when an address is first mapped.
struct QorvMethodStartEntry
{
    uintptr_t codeAddress;
    int32_t methodIndex;
    int32_t kind;
    uintptr_t codeEnd = 0;
};

class MetadataCache
{
public:
    static constexpr int32_t kMethodStartDefinition = 0;
    static constexpr int32_t kMethodStartGenericInstance = 1;
    // The converted code's tables; called once, from its start-up callback. The pointers must
    // stay valid until Shutdown.
    static void Register(const QorvCodeRegistration* code, const QorvMetadataRegistration* metadata,
                         const QorvCodeGenOptions* options);
    static bool IsRegistered();

    // Maps "<data folder>/Metadata/<fileName>", checks it against the registration and builds the
    // tables. False, with one logged error naming the path or the mismatch, when the file is
    // missing, corrupt or from another build, or when nothing was registered.
    static bool Initialize(const std::string& dataFolder, const char* fileName = "global-metadata.dat");
    // The same over bytes already in memory (4-byte aligned, kept alive by the caller).
    static bool InitializeFromMemory(const void* data, size_t size);
    // The string-literal table (in the collector's fixed memory, so its strings stay alive) and
    // the generic method code map (generic method instance -> code and invoker indices).
    static void InitializeGCSafe();
    // Releases every table, map and region pool and unmaps the file.
    static void Shutdown();
    static bool IsInitialized();

    static const MetadataFile& File();
    static os::FastMutex& MetadataLock();

    // Region pool 1: zero-filled memory that lives until Shutdown.
    static void* Malloc(size_t size);
    static void* Calloc(size_t count, size_t size);
    // Bytes served by the three region pools since Register (statistics).
    static uint64_t GetAllocatedBytes();
    // Region pools 2 and 3: zero-filled generic-class and generic-method records.
    static QorvGenericClass* AllocateGenericClass();
    static QorvGenericMethod* AllocateGenericMethod();

    // Index lookups; an index of -1 gives null wherever an index may be -1.
    static const char* GetString(int32_t index);
    static const QorvType* GetTypeFromIndex(int32_t typeIndex);
    static QorvClass* GetClassFromTypeIndex(int32_t typeIndex);
    static QorvClass* GetClassFromTypeDefinition(int32_t typeDefinitionIndex);
    static const QorvTypeDefinition* GetTypeDefinition(int32_t index);
    static const QorvMethodDefinition* GetMethodDefinition(int32_t index);
    static const QorvMethod* GetMethodFromDefinition(int32_t methodDefinitionIndex);
    // Bits 29-31 kind, bits 0-28 index; an index part of 0 gives null whatever the kind.
    static const QorvMethod* ResolveMethodUsage(uint32_t encodedMethodIndex);
    static const QorvGenericMethod* GetGenericMethodFromIndex(int32_t methodInstanceIndex);

    // The unique records per argument list and per (method, class instantiation, method
    // instantiation).
    static const QorvGenericInst* GetGenericInst(const QorvType* const* types, uint32_t count);
    static const QorvGenericInst* GetGenericInst(const QorvGenericInst* inst)
    {
        return GetGenericInst(inst->typeArguments, inst->typeArgumentCount);
    }
    static const QorvGenericMethod* GetGenericMethod(const QorvMethod* method,
                                                     const QorvGenericInst* classInstance,
                                                     const QorvGenericInst* methodInstance);

    // Code and invoker of a generic method instance: of the exact instance, else of its shared
    // form (reference type arguments become System.Object, and with the sharing option enums,
    // char and bool their integer types); null when the converter made none.
    static QorvMethodPointer GetGenericMethodPointer(const QorvGenericMethod* method);
    static QorvInvokerMethod GetGenericMethodInvoker(const QorvGenericMethod* method);
    // The shared form of an instantiation (unique record).
    static const QorvGenericInst* GetSharedInst(const QorvGenericInst* inst);

    // The stub whose signature matches the method's reduced signature, or null.
    static QorvMethodPointer GetUnresolvedVirtualCallStub(const QorvMethod* method);

    // The class of a generic instance of a definition class.
    static QorvClass* GetGenericInstanceClass(const QorvClass* genericDefinition,
                                              const QorvType* const* types, uint32_t count);
    static const QorvGenericContext* GetMethodGenericContext(const QorvMethod* method);

    // The classes of one custom-attribute index's attributes, made once; null for index 0.
    struct AttributeTypes
    {
        int32_t count;
        QorvClass** classes;
    };
    static const AttributeTypes* GetCustomAttributeTypes(int32_t customAttributeIndex);
    // The constructed attribute objects of one custom-attribute index, made once (in the
    // collector's fixed memory, so they live for the run); null for index 0.
    static const QorvCustomAttributesCache* GetCustomAttributes(int32_t customAttributeIndex);

    // Entries of the code registration's tables; null when the index is -1 or past the table.
    static QorvMethodPointer GetMethodPointer(int32_t index);
    static QorvMethodPointer GetReverseCallWrapper(int32_t index);
    static QorvMethodPointer GetDelegateWrapper(int32_t index);
    static QorvWrapperFactory GetWrapperFactory(int32_t index);
    static const QorvGuid* GetInterfaceIdentifier(int32_t index);
    static QorvInvokerMethod GetInvoker(int32_t index);

    // Byte offset of a field (declaration order) from the registration's field offsets.
    static int32_t GetFieldOffset(int32_t typeDefinitionIndex, int32_t fieldNumber);
    static const QorvImage* GetImageFromIndex(int32_t index);
    static int32_t GetImageCount();
    static const QorvAssemblyDefinition* GetAssemblyFromIndex(int32_t index);
    static int32_t GetAssemblyCount();

    // Records of the metadata file.
    static const QorvGenericContainer* GetGenericContainer(int32_t index);
    static const QorvGenericParameter* GetGenericParameter(int32_t index);
    static const QorvParameterDefinition* GetParameter(int32_t index);
    static const QorvFieldDefinition* GetField(int32_t index);
    static const QorvEventDefinition* GetEvent(int32_t index);
    static const QorvPropertyDefinition* GetProperty(int32_t index);
    static int32_t GetNestedType(int32_t index);
    static int32_t GetInterface(int32_t index);
    static uint32_t GetVTableMethod(int32_t index);
    static const QorvInterfaceOffsetPair* GetInterfaceOffsetPair(int32_t index);
    static const QorvGenericContextEntry* GetGenericContextEntry(int32_t index);

    // Default values: the record of a field (or of a method's parameter), searched linearly;
    // null when none.
    static const QorvFieldDefaultValue* GetFieldDefaultValue(const QorvField* field);
    static const QorvParameterDefaultValue* GetParameterDefaultValue(const QorvMethod* method,
                                                                     const QorvParameter* parameter);
    static const uint8_t* GetDefaultValueData(int32_t dataIndex);
    // The end of the default value data, the bound of every constant read from it.
    static const uint8_t* GetDefaultValueDataEnd();

    // The method initialiser: resolves every pair of a usage list into the usage slots of the
    // registration (classes set up, types, methods, field records, literal strings). Kinds 0 and
    // 7 are skipped; a method usage whose index part is 0 writes null. Calling it again writes the
    // same values. Failures inside one item propagate as managed exceptions.
    static void InitializeMethodMetadata(int32_t usageListIndex);
    // The managed string of a string literal, made once; null for an index out of range.
    static QorvString* GetStringLiteralFromIndex(int32_t index);

    static int32_t GetTypeDefinitionIndex(const QorvClass* klass);
    static int32_t GetGenericParameterIndex(const QorvGenericParameter* parameter);

    // Imported interop classes by full name ("Namespace.Name"); null when none.
    static QorvClass* GetImportedClassByName(const char* fullName);

    // Replaces the table that maps native code addresses back to methods (start-up fills it
    // with every method definition and generic method instance that has code).
    static void SetMethodStartTable(const QorvMethodStartEntry* entries, size_t count);
    // The method whose code holds the address: with the symbol map "SymbolMap-32" (next to the
    // executable, else in the data folder) only addresses inside a method's code map; without
    // it, the method with the closest start at or below the address when the address is not
    // past that method's end (a return address can be the end itself). A method whose end is not known (no
    // function symbol starts where its code does) reaches to the next method's start, and past the last start
    // nothing maps. Null for addresses below the image base and those that map to nothing.
    static const QorvMethod* GetMethodFromNativeAddress(uintptr_t address);

private:
    static bool FinishInitialize();
    // Parent, declaring class and enum element class of a class record being made.
    static void FillRelatedClasses(QorvClass* klass, const QorvTypeDefinition& definition, int32_t index);
};

} // namespace qorv::vm
