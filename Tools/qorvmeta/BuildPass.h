#pragma once
// Internal to the metadata builder: one run of MetadataBuilder::Build. Checks the declarations,
// assigns file indices, lays out classes (LayoutPass.cpp), computes vtables (VTablePass.cpp) and
// writes the file and the registration tables (BuildPass.cpp).
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>
#include "Libraries/libqorv/vm/ClassLayout.h"
#include "Tools/qorvmeta/BuilderState.h"
#include "Tools/qorvmeta/BuiltMetadata.h"

namespace qorv::meta
{

// One vtable slot: a method, seen as a member of `owner` (its declaring type, or an instance of
// it whose arguments give the method's class type parameters).
struct VSlot
{
    MethodId method;
    TypeId owner;
    friend bool operator==(const VSlot& a, const VSlot& b)
    {
        return a.method == b.method && a.owner == b.owner;
    }
};

struct VTableInfo
{
    std::vector<VSlot> slots;
    std::vector<bool> interfaceSlot;                          // true for slots of an interface block
    std::vector<std::pair<TypeId, int32_t>> interfaceOffsets; // interface, first slot
    std::vector<TypeId> interfaces; // the interfaces the type lists: declared ones and their bases
};

struct BuildPass
{
    explicit BuildPass(BuilderState& state) : s(state) {}
    std::unique_ptr<BuiltMetadata> Run(std::string& error);

    BuilderState& s;
    std::string m_Error;
    bool Fail(const std::string& message)
    {
        if (m_Error.empty())
            m_Error = message;
        return false;
    }

    // Declaration checks and index assignment (BuildPass.cpp).
    bool CheckDeclarations();
    void AssignIndices();
    std::vector<TypeDefId> m_TypeOrder;                     // type definitions in file order
    std::vector<int32_t> m_TypeDefIndex;                    // per TypeDefId
    std::vector<int32_t> m_MethodIndex;                     // per MethodId
    std::vector<int32_t> m_FieldIndex;                      // per FieldId
    std::vector<int32_t> m_ParameterStart;                  // per MethodId
    std::vector<int32_t> m_PropertyIndex;                   // per PropertyId
    std::vector<int32_t> m_EventIndex;                      // per EventId
    std::vector<int32_t> m_TypeContainer;                   // per TypeDefId, -1 none
    std::vector<int32_t> m_MethodContainer;                 // per MethodId, -1 none
    std::vector<int32_t> m_ContainerParameterStart;         // per container
    std::vector<std::pair<bool, int32_t>> m_ContainerOwner; // per container: (is method, owner id)

    // Layout (LayoutPass.cpp).
    bool ComputeLayouts();
    const ClassLayoutInfo* LayoutOfDefinition(TypeDefId type);
    const ClassLayoutInfo* LayoutOfType(TypeId type);
    bool LayoutFor(TypeDefId type, const std::vector<TypeId>* arguments, ClassLayoutInfo& out);
    bool FieldSize(TypeId type, const std::vector<TypeId>* arguments, vm::FieldSizeAndAlignment& out,
                   const std::string& what);
    std::vector<ClassLayoutInfo> m_Layouts;               // per TypeDefId
    std::vector<uint8_t> m_LayoutState;                   // per TypeDefId: 0 not done, 1 in progress, 2 done
    std::map<int32_t, ClassLayoutInfo> m_InstanceLayouts; // per GENERICINST TypeId
    std::set<int32_t> m_InstancesInProgress;

    // Virtual tables (VTablePass.cpp).
    bool ComputeVTables();
    const VTableInfo* VTableOf(TypeDefId type);
    bool BuildVTable(TypeDefId type, VTableInfo& vt);
    TypeId SelfType(TypeDefId type); // the type as its own members see it
    bool IsSelfInstance(TypeId owner);
    bool FindImplementation(TypeDefId type, const VTableInfo& vt, TypeId interfaceType,
                            MethodId interfaceMethod, VSlot& out);
    uint32_t EncodeSlot(const VSlot& slot);
    std::vector<VTableInfo> m_VTables;                   // per TypeDefId
    std::vector<uint8_t> m_VTableState;                  // per TypeDefId
    std::vector<uint16_t> m_MethodSlot;                  // per MethodId
    std::vector<std::vector<uint32_t>> m_EncodedVTables; // per TypeDefId

    // Output (BuildPass.cpp).
    bool PrepareTypes();
    void MarkType(TypeId type);
    void MarkInstance(int32_t instance);
    bool WriteTables(BuiltMetadata& result);
    bool WriteFile(BuiltMetadata& result);
    int32_t T(TypeId type) const { return type.IsValid() ? m_TypeIndex[type.index] : -1; }
    std::vector<uint8_t> m_TypeMarked;
    std::vector<uint8_t> m_InstanceMarked;
    std::vector<int32_t> m_TypeIndex;                  // per TypeId, -1 when not emitted
    std::vector<int32_t> m_InstanceIndex;              // per generic instance id
    std::vector<int32_t> m_GenericClassIndex;          // per generic class id
    std::vector<TypeId> m_FieldType;                   // per FieldId, with the field's attributes
    std::vector<std::vector<TypeId>> m_ParameterTypes; // per MethodId, with each parameter's attributes
    TypeId m_VoidType;
    std::vector<std::pair<int32_t, int32_t>> m_FieldRefs; // (type index, field number)
};

} // namespace qorv::meta
