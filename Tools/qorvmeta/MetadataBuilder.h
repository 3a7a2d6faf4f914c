#pragma once
// The metadata builder: the C++ API under the declaration generator (Tools/qorvgen) and under
// every runtime test fixture. Declare assemblies, types, members, generic instances, literals,
// attributes, usages and code symbols; Build() then
//   - lays out every class (field offsets, instance and static sizes) with the runtime's own
//     layout rules (Libraries/libqorv/vm/ClassLayout.h),
//   - computes every vtable (overrides by name and signature, new slots, interface blocks) and
//     the interface offsets the runtime's class set-up copies,
//   - writes "global-metadata.dat" and the QorvCodeRegistration / QorvMetadataRegistration
//     tables, in memory and as C++ source (BuiltMetadata).
// Declarations may come in any order; Build() checks them and reports the first problem.
//
// Thread rules: a builder is used by one thread at a time.
#include <memory>
#include <string>
#include <vector>
#include "Tools/qorvmeta/MetadataDeclarations.h"

namespace qorv::meta
{

// The most classes a class's ancestry may hold, the class itself and System.Object included: the
// runtime keeps a class's ancestors in an array counted by a byte. Build() refuses deeper ones.
inline constexpr int32_t kMaximumHierarchyDepth = 255;

class BuiltMetadata;
struct BuilderState;

class MetadataBuilder
{
public:
    MetadataBuilder();
    ~MetadataBuilder();
    MetadataBuilder(const MetadataBuilder&) = delete;
    MetadataBuilder& operator=(const MetadataBuilder&) = delete;

    // Assemblies, one image each, in file order.
    AssemblyId AddAssembly(const AssemblyDesc& desc);

    // Types. An enum gets its "value__" instance field automatically.
    TypeDefId AddType(AssemblyId assembly, const TypeDesc& desc);
    void AddInterface(TypeDefId type, TypeId interfaceType);
    // Sets the parent after the type exists, for parents that name the type's own generic
    // parameters (class List`1<T> : Base`1<T>).
    void SetParent(TypeDefId type, TypeId parent);
    // A run-time generic context entry of a generic type (types it names through its parameters).
    void AddGenericContextEntry(TypeDefId type, const GenericContextEntryDesc& entry);

    // Type records. Equal requests give the same id.
    TypeId Primitive(QorvTypeEnum elementType); // VOID ... R8, STRING, I, U, OBJECT, TYPEDBYREF
    TypeId TypeOf(TypeDefId type);     // by value (a built-in type's element type, VALUETYPE or CLASS)
    TypeId ThisTypeOf(TypeDefId type); // by reference
    TypeId ByRef(TypeId type);
    TypeId Pointer(TypeId element);
    TypeId SzArray(TypeId element);
    TypeId Array(TypeId element, uint8_t rank);
    TypeId GenericInstance(TypeDefId definition, const std::vector<TypeId>& arguments);
    TypeId GenericParameter(TypeDefId owner, int32_t position); // VAR of a generic type definition
    // MVAR at a position of the method being declared; AddMethod binds it to that method.
    TypeId MethodGenericParameter(int32_t position);

    // Members, in declaration order within their type.
    FieldId AddField(TypeDefId owner, const FieldDesc& desc);
    MethodId AddMethod(TypeDefId owner, const MethodDesc& desc);
    PropertyId AddProperty(TypeDefId owner, const PropertyDesc& desc);
    EventId AddEvent(TypeDefId owner, const EventDesc& desc);
    // The MVAR of a declared generic method (for signatures that name it after declaration).
    TypeId MethodGenericParameter(MethodId owner, int32_t position);

    // Generic method instances: a method of a generic class instance (declaringInstance is a
    // GENERICINST type of the method's type) and/or with its own type arguments.
    MethodInstanceId AddMethodInstance(MethodId method, TypeId declaringInstance,
                                       const std::vector<TypeId>& methodArguments);
    // Converted code of a method instance: an index of AddGenericMethodPointer and an invoker.
    void AddGenericMethodCode(MethodInstanceId instance, int32_t genericMethodPointerIndex,
                              int32_t invokerIndex);

    // Code registration tables; each call appends and returns the entry's index.
    int32_t AddMethodPointer(const CodeSymbol& symbol);
    int32_t AddReverseCallWrapper(const CodeSymbol& symbol);
    int32_t AddDelegateWrapper(const CodeSymbol& symbol);
    int32_t AddWrapperFactory(const CodeSymbol& symbol);
    int32_t AddGenericMethodPointer(const CodeSymbol& symbol);
    int32_t AddInvoker(const CodeSymbol& symbol);
    int32_t AddInterfaceIdentifier(const QorvGuid& guid);
    // A custom-attribute list and the generator that constructs it; returns its custom-attribute
    // index (1 and up; 0 means "no attributes").
    int32_t AddCustomAttributes(const std::vector<TypeId>& attributeTypes, const CodeSymbol& generator);
    // An unresolved virtual-call signature (return type, then parameter types, already reduced
    // the way the runtime reduces a method's signature) and its stub.
    int32_t AddUnresolvedVirtualCall(const std::vector<TypeId>& signature, const CodeSymbol& stub);

    // String literals (deduplicated); returns the literal index.
    int32_t AddStringLiteral(std::string_view utf8);
    // Usage slots: pointer-sized words of the converted code, by symbol name.
    int32_t AddUsageSlot(const std::string& symbol);
    // A method's usage list; returns the list index it passes to the method initialiser.
    int32_t AddUsageList(const std::vector<UsagePair>& pairs);

    // Checks the declarations and builds the file and the tables; null with `error` set when a
    // declaration is wrong. The builder stays usable: more declarations and Build() again.
    std::unique_ptr<BuiltMetadata> Build(std::string& error);

private:
    std::unique_ptr<BuilderState> m_State;
};

} // namespace qorv::meta
