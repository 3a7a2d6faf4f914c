/*
 * Moves a parsed shader between memory and a serialized stream, and compares such records. The
 * transfers nest from shader to sub-shader to pass, and at the pass level names of parameters and
 * keywords become indices into one table. Packing and unpacking share a single walk over a
 * variant's named entries, while GetNameIndex hands out the numbers. A writing transfer changes
 * the pass it writes, since packing rebuilds the table and the indices first. A reading transfer
 * unpacks last, once table and programs are both in memory.
 */
#include "Runtime/Shaders/SerializedShader.h"
#include "Runtime/Serialize/Serialize.h"
#include "Runtime/Shaders/Internal/ShaderTransferHelpers.h"
#include "Runtime/Shaders/ShaderKeyword.h"

namespace
{

// Indexed by program type. Slot 0 has no field name, so a loop that passes these names to a
// transfer has to start at the vertex slot.
const char* const kProgramFieldNames[kProgramSlotCount] = {nullptr,        "progVertex", "progFragment",
                                                           "progGeometry", "progHull",   "progDomain"};

// Calls visit(entry) for every named entry of a variant, in the table's numbering order.
template <class Visit> void VisitNamedEntries(SerializedSubProgram& program, Visit&& visit)
{
    // Both arguments are references into the variant, so the packing visitor can write the index
    // and the unpacking visitor the name through the same walk.
    for (VectorParameter& parameter : program.m_VectorParams)
        visit(parameter.m_Name, parameter.m_NameIndex);
    for (MatrixParameter& parameter : program.m_MatrixParams)
        visit(parameter.m_Name, parameter.m_NameIndex);
    for (TextureParameter& parameter : program.m_TextureParams)
        visit(parameter.m_Name, parameter.m_NameIndex);
    for (UAVParameter& parameter : program.m_UAVParams)
        visit(parameter.m_Name, parameter.m_NameIndex);
    for (ConstantBuffer& buffer : program.m_ConstantBuffers)
        visit(buffer.m_Name, buffer.m_NameIndex);
    // A second loop over the buffers keeps buffer names ahead of members. Buffers A with member x
    // and B with member y number as A 0, B 1, x 2, y 3; merging the loops would give A 0, x 1, B
    // 2, y 3 and so change the stored data.
    for (ConstantBuffer& buffer : program.m_ConstantBuffers)
    {
        for (VectorParameter& parameter : buffer.m_VectorParams)
            visit(parameter.m_Name, parameter.m_NameIndex);
        for (MatrixParameter& parameter : buffer.m_MatrixParams)
            visit(parameter.m_Name, parameter.m_NameIndex);
    }
    for (BufferBinding& binding : program.m_ConstantBufferBindings)
        visit(binding.m_Name, binding.m_NameIndex);
    for (BufferBinding& parameter : program.m_BufferParams)
        visit(parameter.m_Name, parameter.m_NameIndex);
}
} // namespace

// ---- Name tables

int32_t SerializedPass::GetNameIndex(const EngineString& name)
{
    const auto found = m_NameIndices.find(name);
    if (found != m_NameIndices.end())
        return found->second;
    // The next index is the current size, so a table of three names (0, 1, 2) gives 3. This stays
    // unique only while entries are never erased singly and the existing indices run from 0
    // without gaps.
    const int32_t index = int32_t(m_NameIndices.size());
    // The key is copied into shader memory because the caller's string may be a temporary one, as
    // the keyword names in PackNameIndices are.
    m_NameIndices.emplace(EngineString(name.c_str(), name.size(), kMemShader), index);
    return index;
}

void SerializedPass::PackNameIndices()
{
    // Starting from an empty table drops names that are no longer used and restarts the numbering
    // at 0, so packing an unchanged pass twice gives the same result.
    m_NameIndices.clear();
    for (int32_t type = 0; type < kProgramSlotCount; ++type)
    {
        if ((m_ProgramMask & (1u << type)) == 0)
            continue;
        for (SerializedSubProgram& program : m_Programs[type].m_SubPrograms)
        {
            VisitNamedEntries(program,
                              [&](EngineString& name, int32_t& index) { index = GetNameIndex(name); });
            // The list is appended to below, so without this a second write would store each
            // keyword twice.
            program.m_KeywordIndices.clear();
            // Keywords draw from the same table as parameters: a keyword whose name a parameter
            // already has reuses that index. Indices are narrowed to 16 bits here, so a keyword's
            // name index has to stay below 65536.
            for (int32_t keyword = 0; keyword < kMaxShaderKeywords; ++keyword)
                if (program.m_KeywordSet.IsEnabled(keyword))
                    program.m_KeywordIndices.push_back(
                        uint16_t(GetNameIndex(EngineString(ShaderKeyword::GetName(keyword), kMemTempAlloc))));
        }
    }
}

void SerializedPass::UnpackNameIndices()
{
    // The inverse of the table. It points at the keys inside m_NameIndices instead of copying
    // them, which holds because the table is not modified while this map lives. If two names carry
    // the same index, emplace keeps the one that sorts first.
    std::map<int32_t, const EngineString*> names;
    for (const auto& [name, index] : m_NameIndices)
        names.emplace(index, &name);
    auto find = [&](int32_t index) -> const EngineString*
    {
        const auto found = names.find(index);
        return found != names.end() ? found->second : nullptr;
    };
    for (int32_t type = 0; type < kProgramSlotCount; ++type)
    {
        if ((m_ProgramMask & (1u << type)) == 0)
            continue;
        for (SerializedSubProgram& program : m_Programs[type].m_SubPrograms)
        {
            VisitNamedEntries(program,
                              [&](EngineString& name, int32_t& index)
                              {
                                  // An entry with index -1 refers to no table name and keeps the
                                  // name it has.
                                  if (index == -1)
                                      return;
                                  if (const EngineString* found = find(index))
                                      name = *found;
                              });
            // Enable only adds keywords, so the set is emptied first to drop those it held before
            // the read.
            program.m_KeywordSet.Reset();
            // These are positions in the pass's name table, not keyword indices, so each keyword
            // is found again through its name.
            for (uint16_t index : program.m_KeywordIndices)
                if (const EngineString* found = find(index))
                    program.m_KeywordSet.Enable(ShaderKeyword::Create(found->c_str()));
        }
    }
}

// ---- Transfers

template <class TransferFunction> void SerializedPass::Transfer(TransferFunction& transfer)
{
    // Packing has to come before the first field: the table is written first, and the programs
    // further down carry the indices that packing assigns.
    if constexpr (TransferFunction::IsWriting())
        PackNameIndices();
    transfer.Transfer(m_NameIndices, "m_NameIndices");
    transfer.Transfer(m_Type, "m_Type");
    transfer.Transfer(m_State, "m_State");
    transfer.Transfer(m_ProgramMask, "m_ProgramMask");
    // The five programs are transferred whatever m_ProgramMask says, so the stream layout does not
    // depend on the mask.
    for (int32_t type = kProgramSlotVertex; type < kProgramSlotCount; ++type)
        transfer.Transfer(m_Programs[type], kProgramFieldNames[type]);
    transfer.Transfer(m_HasInstancingVariant, "m_HasInstancingVariant");
    transfer.Align();
    transfer.Transfer(m_UseName, "m_UseName");
    transfer.Transfer(m_Name, "m_Name");
    transfer.Transfer(m_TextureName, "m_TextureName");
    transfer.Transfer(m_Tags, "m_Tags");
    // Resolving names needs the table, the mask and the programs, so it waits until they have been
    // read.
    if constexpr (TransferFunction::IsReading())
        UnpackNameIndices();
}

// Each pass packs or unpacks its own table while m_Passes is transferred, so a name index has no
// meaning outside its pass.
template <class TransferFunction> void SerializedSubShader::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(m_Passes, "m_Passes");
    transfer.Transfer(m_Tags, "m_Tags");
    transfer.Transfer(m_LOD, "m_LOD");
}

template <class TransferFunction> void SerializedTextureProperty::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(m_DefaultName, "m_DefaultName");
    transfer.Transfer(m_TexDim, "m_TexDim");
}

template <class TransferFunction> void SerializedProperty::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(m_Name, "m_Name");
    transfer.Transfer(m_Description, "m_Description");
    transfer.Transfer(m_Attributes, "m_Attributes");
    transfer.Transfer(m_Type, "m_Type");
    transfer.Transfer(m_Flags, "m_Flags");
    transfer.Transfer(m_DefValue[0], "m_DefValue[0]");
    transfer.Transfer(m_DefValue[1], "m_DefValue[1]");
    transfer.Transfer(m_DefValue[2], "m_DefValue[2]");
    transfer.Transfer(m_DefValue[3], "m_DefValue[3]");
    transfer.Transfer(m_DefTexture, "m_DefTexture");
}

template <class TransferFunction> void SerializedProperties::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(m_Props, "m_Props");
}

template <class TransferFunction> void SerializedShaderDependency::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(from, "from");
    transfer.Transfer(to, "to");
}

template <class TransferFunction> void SerializedShader::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(m_PropInfo, "m_PropInfo");
    transfer.Transfer(m_SubShaders, "m_SubShaders");
    transfer.Transfer(m_Name, "m_Name");
    transfer.Transfer(m_CustomEditorName, "m_CustomEditorName");
    transfer.Transfer(m_FallbackName, "m_FallbackName");
    transfer.Transfer(m_Dependencies, "m_Dependencies");
    transfer.Transfer(m_DisableNoSubshadersMessage, "m_DisableNoSubshadersMessage");
    transfer.Align();
}

SK_INSTANTIATE_TRANSFER(SerializedPass)
SK_INSTANTIATE_TRANSFER(SerializedSubShader)
SK_INSTANTIATE_TRANSFER(SerializedTextureProperty)
SK_INSTANTIATE_TRANSFER(SerializedProperty)
SK_INSTANTIATE_TRANSFER(SerializedProperties)
SK_INSTANTIATE_TRANSFER(SerializedShaderDependency)
SK_INSTANTIATE_TRANSFER(SerializedShader)

// ---- Comparisons

bool operator==(const SerializedPass& a, const SerializedPass& b)
{
    // All six slots are compared, including slot 0, which is not stored, and programs whose mask
    // bit is clear.
    for (int32_t type = 0; type < kProgramSlotCount; ++type)
        if (!(a.m_Programs[type] == b.m_Programs[type]))
            return false;
    // The name table takes part, so a pass that has been packed can differ from an otherwise equal
    // one that has not.
    return a.m_NameIndices == b.m_NameIndices && a.m_Type == b.m_Type && a.m_State == b.m_State &&
           a.m_ProgramMask == b.m_ProgramMask && a.m_HasInstancingVariant == b.m_HasInstancingVariant &&
           a.m_UseName == b.m_UseName && a.m_Name == b.m_Name && a.m_TextureName == b.m_TextureName &&
           a.m_Tags == b.m_Tags;
}

bool operator==(const SerializedSubShader& a, const SerializedSubShader& b)
{
    return ArraysEqual(a.m_Passes, b.m_Passes) && a.m_Tags == b.m_Tags && a.m_LOD == b.m_LOD;
}

bool operator==(const SerializedProperty& a, const SerializedProperty& b)
{
    // Exact float comparison: 0.0 equals -0.0, and a NaN default makes a property unequal even to
    // itself.
    for (int i = 0; i < 4; ++i)
        if (a.m_DefValue[i] != b.m_DefValue[i])
            return false;
    return a.m_Name == b.m_Name && a.m_Description == b.m_Description &&
           ArraysEqual(a.m_Attributes, b.m_Attributes) && a.m_Type == b.m_Type && a.m_Flags == b.m_Flags &&
           a.m_DefTexture == b.m_DefTexture;
}

bool operator==(const SerializedProperties& a, const SerializedProperties& b)
{
    return ArraysEqual(a.m_Props, b.m_Props);
}

bool operator==(const SerializedShader& a, const SerializedShader& b)
{
    return a.m_PropInfo == b.m_PropInfo && ArraysEqual(a.m_SubShaders, b.m_SubShaders) &&
           a.m_Name == b.m_Name && a.m_CustomEditorName == b.m_CustomEditorName &&
           a.m_FallbackName == b.m_FallbackName && ArraysEqual(a.m_Dependencies, b.m_Dependencies) &&
           a.m_DisableNoSubshadersMessage == b.m_DisableNoSubshadersMessage;
}
