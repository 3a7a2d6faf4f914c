#pragma once
// The parsed form of a shader asset (SerializedShader): its name, property declarations with
// defaults, sub-shaders with tags, level of detail and passes, the fallback and custom editor
// names, named dependency shaders and the switch that silences the message about a shader without
// usable sub-shaders. Each pass holds its render state (SerializedShaderState.h), up to five GPU
// programs (SerializedSubProgram.h; in memory an array of six indexed by program type, slot 0 never
// stored) and one name table shared by their parameters and keywords.
//
// Name table of a pass (m_NameIndices, name -> index): before the pass is written its table is
// rebuilt (PackNameIndices): names are numbered 0, 1, 2, ... in the order first met, over the
// programs whose bit is set in m_ProgramMask, variant by variant: vector, matrix, texture and UAV
// parameters, the names of all constant buffers, then per buffer its vector and matrix members,
// the constant-buffer bindings and the buffer parameters; then the variant's keyword set becomes
// m_KeywordIndices (the index of each keyword's name, in keyword-index order). After every read
// (UnpackNameIndices) parameters whose index the table holds take its name (others keep theirs)
// and each keyword set is rebuilt from m_KeywordIndices (indices the table lacks are skipped).
// Programs whose bit is clear are read but left alone.
//
// None of these records holds a pointer. Thread rules: one thread transfers a shader at a time.
#include <cstdint>
#include <map>
#include "Runtime/Memory/DynamicArray.h"
#include "Runtime/Memory/EngineString.h"
#include "Runtime/Memory/StlAllocator.h"
#include "Runtime/Serialize/SerializeTraits.h"
#include "Runtime/Shaders/SerializedShaderState.h"
#include "Runtime/Shaders/SerializedSubProgram.h"

// Program types of a pass's program slots.
enum ShaderProgramSlot : int32_t
{
    kProgramSlotNone = 0,
    kProgramSlotVertex = 1,
    kProgramSlotFragment = 2,
    kProgramSlotGeometry = 3,
    kProgramSlotHull = 4,
    kProgramSlotDomain = 5,
    kProgramSlotCount = 6,
};

using ShaderNameIndexMap = std::map<EngineString, int32_t, std::less<EngineString>,
                                    StlAllocator<std::pair<const EngineString, int32_t>, kMemShader>>;

struct SerializedPass
{
    ShaderNameIndexMap m_NameIndices;
    int32_t m_Type = 0; // pass kind, read by the pass runtime
    SerializedShaderState m_State;
    uint32_t m_ProgramMask = 0; // bit t: the program of type t is present
    SerializedProgram m_Programs[kProgramSlotCount];
    bool m_HasInstancingVariant = false;
    EngineString m_UseName{kMemShader};
    EngineString m_Name{kMemShader};
    EngineString m_TextureName{kMemShader}; // of a grab pass
    SerializedTagMap m_Tags;

    SerializedProgram& GetProgram(int32_t type) { return m_Programs[type]; }
    // The table's index of the name, added with the next index when new.
    int32_t GetNameIndex(const EngineString& name);
    void PackNameIndices();
    void UnpackNameIndices();

    SK_DECLARE_SERIALIZE(SerializedPass)
    static constexpr bool MightContainPPtr() { return false; }
    friend bool operator==(const SerializedPass& a, const SerializedPass& b);
};

struct SerializedSubShader
{
    dynamic_array<SerializedPass> m_Passes{kMemShader};
    SerializedTagMap m_Tags;
    int32_t m_LOD = 0;

    SK_DECLARE_SERIALIZE(SerializedSubShader)
    static constexpr bool MightContainPPtr() { return false; }
    friend bool operator==(const SerializedSubShader& a, const SerializedSubShader& b);
};

struct SerializedTextureProperty
{
    EngineString m_DefaultName{kMemShader}; // the default texture ("white", ...)
    int32_t m_TexDim = 1;

    SK_DECLARE_SERIALIZE(SerializedTextureProperty)
    static constexpr bool MightContainPPtr() { return false; }
    friend bool operator==(const SerializedTextureProperty& a, const SerializedTextureProperty& b)
    {
        return a.m_DefaultName == b.m_DefaultName && a.m_TexDim == b.m_TexDim;
    }
};

struct SerializedProperty
{
    EngineString m_Name{kMemShader};
    EngineString m_Description{kMemShader};
    dynamic_array<EngineString> m_Attributes{kMemShader};
    int32_t m_Type = 0;
    uint32_t m_Flags = 0;
    float m_DefValue[4] = {0, 0, 0, 0}; // stored as m_DefValue[0] ... m_DefValue[3]
    SerializedTextureProperty m_DefTexture;

    SK_DECLARE_SERIALIZE(SerializedProperty)
    static constexpr bool MightContainPPtr() { return false; }
    friend bool operator==(const SerializedProperty& a, const SerializedProperty& b);
};

struct SerializedProperties
{
    dynamic_array<SerializedProperty> m_Props{kMemShader};

    SK_DECLARE_SERIALIZE(SerializedProperties)
    static constexpr bool MightContainPPtr() { return false; }
    friend bool operator==(const SerializedProperties& a, const SerializedProperties& b);
};

struct SerializedShaderDependency
{
    EngineString from{kMemShader}; // the dependency's name
    EngineString to{kMemShader};   // the shader it refers to

    SK_DECLARE_SERIALIZE(SerializedShaderDependency)
    static constexpr bool MightContainPPtr() { return false; }
    friend bool operator==(const SerializedShaderDependency& a, const SerializedShaderDependency& b)
    {
        return a.from == b.from && a.to == b.to;
    }
};

struct SerializedShader
{
    SerializedProperties m_PropInfo;
    dynamic_array<SerializedSubShader> m_SubShaders{kMemShader};
    EngineString m_Name{kMemShader};
    EngineString m_CustomEditorName{kMemShader};
    EngineString m_FallbackName{kMemShader};
    dynamic_array<SerializedShaderDependency> m_Dependencies{kMemShader};
    bool m_DisableNoSubshadersMessage = false;

    SK_DECLARE_SERIALIZE(SerializedShader)
    static constexpr bool MightContainPPtr() { return false; }
    friend bool operator==(const SerializedShader& a, const SerializedShader& b);
};
