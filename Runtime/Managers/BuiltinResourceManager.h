#pragma once
// BuiltinResourceManager: the resources compiled into the engine's own resource file (fonts,
// shaders, meshes, textures, the immediate-mode GUI skin), found by (type, name). The render,
// text, GUI and shader systems fetch their defaults here, for example the error shader and the
// default font "Arial.ttf" as a Font.
//
// One manager per process (label Resource): created empty by the start-up registry's
// initialisation pass, filled by InitializeBuiltinResources during the start-up with graphics,
// its objects deleted by DestroyAllResources at engine clean-up, freed by the registry's clean-up.
// The objects themselves are loaded from the resource file only when first asked for.
//
// Thread rules: main thread.
#include <cstdint>
#include "Runtime/Memory/DynamicArray.h"
#include "Runtime/Memory/EngineString.h"

class Object;
struct RTTI;

class BuiltinResourceManager
{
public:
    // The path under which the persistent manager knows the engine's resource file.
    static constexpr const char* kResourceFilePath = "Library/vexel default resources";

    struct Resource
    {
        const char* name;        // a literal of the built-in table
        const RTTI* type;        // the class's record (it may be unregistered)
        int64_t localIdentifier; // in the resource file
        int32_t instanceID;      // assigned by the persistent manager at registration
    };

    BuiltinResourceManager();
    BuiltinResourceManager(const BuiltinResourceManager&) = delete;
    BuiltinResourceManager& operator=(const BuiltinResourceManager&) = delete;

    // The object of (type, name), loaded when needed, provided its class is `type` or derives
    // from it. Otherwise logs "The resource <name> could not be loaded from the resource file!"
    // and answers null. Before the table is filled every name but "Soft.psd" answers null silently.
    Object* GetResource(const RTTI& type, const char* name);
    template <class T> T* GetResource(const char* name)
    {
        return static_cast<T*>(GetResource(*T::GetTypeStatic(), name));
    }
    // The instance id of the entry with exactly this name and type, or 0; nothing is loaded.
    int32_t GetResourceInstanceID(const RTTI& type, const char* name) const;

    // Fills the table from the built-in list (ids from the persistent manager) and sorts it.
    void InitializeResources();
    // Deletes every built-in object that is loaded, then empties the table.
    void DestroyAllResources();

    bool IsReady() const { return m_Ready; }
    const dynamic_array<Resource>& GetResources() const { return m_Resources; }

private:
    const Resource* Find(const RTTI& type, const char* name) const;

    dynamic_array<Resource> m_Resources;
    EngineString m_ResourcePath;
    bool m_Ready = false;
};

// Null before the start-up registry's initialisation and after its clean-up.
BuiltinResourceManager* GetBuiltinResourceManager();
// Fills the manager's table; called once by the start-up with graphics.
void InitializeBuiltinResources();
// The registry's initialise and clean-up pair (creating twice keeps the first manager).
void CreateBuiltinResourceManager();
void DestroyBuiltinResourceManager();
