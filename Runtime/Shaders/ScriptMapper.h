#pragma once
// ScriptMapper: the project-wide registry of the player's shaders by name (class "ScriptMapper",
// persistent id 94, global manager slot 4, GetScriptMapper). Scripts, the built-in materials and
// fallbacks find shaders through it; names older projects used for built-in shaders are renamed
// (Shader::GetRenamedShaderName).
//
// Two maps: object to name (by shader instance id, unique; the stored one) and name to object (by
// name in byte order; equal names follow each other in ascending instance-id order, rebuilt from
// the first after every read). Stored form: "m_Shaders" ("NameToObjectMap" holding
// "m_ObjectToName", a "map" of "pair" {"first": "PPtr<Shader>", "second": "string"}; a pair whose
// shader is already a key is dropped), then "m_PreloadShaders" ("bool"). A transfer with the option
// kSkipShadersUnlessPreloaded while m_PreloadShaders is false leaves "m_Shaders" out.
//
// Lookups (FindShaderByExactName): of the existing shaders of a name, the first, replaced by every
// later one unless that one's hide flags hold all the bits of 61; so a shader that is not hidden
// that way wins over one that is, and of several such the last one wins. FindShader tries the
// renamed name when the exact name finds nothing.
//
// Thread rules: main thread.
#include <cstdint>
#include <map>
#include "Runtime/Memory/EngineString.h"
#include "Runtime/Memory/StlAllocator.h"
#include "Runtime/Objects/GameManager.h"
#include "Runtime/Objects/PPtr.h"
#include "Runtime/Serialize/SerializeTraits.h"

class Shader;

// The transfer option that leaves the shader maps out unless shaders are preloaded.
constexpr uint32_t kSkipShadersUnlessPreloaded = 0x2000000u;
// Hide flags that make a shader lose a name lookup against one without them.
constexpr uint32_t kHiddenShaderFlags = 61;

struct NameToObjectMap
{
    using ObjectToName = std::map<PPtr<Shader>, EngineString, std::less<PPtr<Shader>>,
                                  StlAllocator<std::pair<const PPtr<Shader>, EngineString>, kMemShader>>;
    using NameToObject = std::multimap<EngineString, PPtr<Shader>, std::less<EngineString>,
                                       StlAllocator<std::pair<const EngineString, PPtr<Shader>>, kMemShader>>;

    ObjectToName m_ObjectToName;
    NameToObject m_NameToObject;

    // Empties the name map and fills it from the object map, in object order.
    void RebuildNameToObject();
    // Adds a shader under a name (a shader already in the map keeps its first name).
    void Add(const PPtr<Shader>& shader, const char* name);

    SK_DECLARE_SERIALIZE(NameToObjectMap)
};

class ScriptMapper : public GlobalGameManager
{
    SK_DECLARE_OBJECT_CLASS(ScriptMapper, GlobalGameManager)
public:
    ScriptMapper(MemLabelId label, ObjectCreationMode mode);

    void Reset() override {}

    Shader* FindShader(const char* name);
    Shader* FindShaderByExactName(const char* name);
    // Registers a shader under its name.
    void AddShader(Shader& shader);

    bool GetPreloadShaders() const { return m_PreloadShaders; }
    void SetPreloadShaders(bool preload) { m_PreloadShaders = preload; }
    const NameToObjectMap& GetShaders() const { return m_Shaders; }

protected:
    ~ScriptMapper() override = default;

private:
    bool m_PreloadShaders = false;
    NameToObjectMap m_Shaders;
};

// Null when the build has no ScriptMapper or it is not loaded.
ScriptMapper* GetScriptMapper();

void RegisterClass_ScriptMapper();
