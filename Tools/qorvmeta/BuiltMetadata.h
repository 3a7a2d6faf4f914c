#pragma once
// The result of MetadataBuilder::Build: the bytes of "global-metadata.dat", the two registration
// tables in memory (pointing into storage this object owns, so it must outlive their use), the
// same tables as C++ source, and the final indices and layouts of what was declared.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>
#include "Tools/qorvmeta/MetadataDeclarations.h"

namespace qorv::meta
{

struct BuiltTables;

// Layout of one class, as the runtime sees it (offsets include the 16-byte object header).
struct ClassLayoutInfo
{
    uint32_t instanceSize = 0;
    uint32_t actualSize = 0;
    uint32_t minimumAlignment = 0;
    uint32_t staticFieldsSize = 0;
    uint32_t threadStaticFieldsSize = 0;
    std::vector<int32_t> fieldOffsets; // declaration order: instance, static, -1 thread-static, 0 literal
    std::vector<int32_t> threadStaticOffsets; // inside the thread-static block; -1 for other fields
};

struct SourceOptions
{
    std::string codeRegistrationName = "g_QorvCodeRegistration";
    std::string metadataRegistrationName = "g_QorvMetadataRegistration";
    // Declare every named function with C linkage and its table's type. Off when the including
    // headers declare them.
    bool declareFunctions = true;
    std::vector<std::string> includes; // extra headers, as written inside #include "..."
};

class BuiltMetadata
{
public:
    ~BuiltMetadata();
    BuiltMetadata(const BuiltMetadata&) = delete;
    BuiltMetadata& operator=(const BuiltMetadata&) = delete;

    const std::vector<uint8_t>& FileBytes() const { return m_File; }
    // Writes the file through a temporary file and a rename, so a failure never leaves half a file.
    bool WriteFile(const std::string& path, std::string& error) const;

    const QorvCodeRegistration& CodeRegistration() const;
    const QorvMetadataRegistration& MetadataRegistration() const;
    // C++ source defining both registrations (and the usage slots) under the option's names.
    std::string GenerateRegistrationSource(const SourceOptions& options = {}) const;

    // Final indices; -1 for a declaration that is not part of the output (a type record that
    // nothing references).
    int32_t TypeIndex(TypeId type) const;
    int32_t TypeDefinitionIndex(TypeDefId type) const;
    int32_t MethodIndex(MethodId method) const;
    int32_t FieldIndex(FieldId field) const;
    int32_t ParameterIndex(MethodId method, int32_t position) const;
    int32_t PropertyIndex(PropertyId property) const;
    int32_t EventIndex(EventId event) const;
    int32_t MethodInstanceIndex(MethodInstanceId instance) const;
    int32_t GenericParameterIndex(TypeDefId owner, int32_t position) const;

    // Layout of a type definition (generic definitions treat their parameters as references) and
    // of any class or struct type, generic instances included.
    const ClassLayoutInfo& Layout(TypeDefId type) const;
    const ClassLayoutInfo* LayoutOf(TypeId type) const;

    // The word behind usage slot i in the in-memory tables.
    void* UsageSlotValue(int32_t slot) const;

private:
    friend class MetadataBuilder;
    friend struct BuildPass;
    BuiltMetadata();

    std::vector<uint8_t> m_File;
    std::unique_ptr<BuiltTables> m_Tables;
};

} // namespace qorv::meta
