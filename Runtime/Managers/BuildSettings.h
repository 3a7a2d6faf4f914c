#pragma once
// BuildSettings: what the build wrote about the player (global manager slot 10, persistent type
// id 141): the scenes in build order (the player loads scene i from "level<i>"), build-time
// switches other systems read, the version of the engine that wrote the data, and the hashes
// asset bundles are checked against.
//
// Loading data older than the oldest supported version ends the process (error "Incompatible
// build settings.", exit code 1): nothing in such data can be read correctly.
//
// m_AuthToken is a secret of the build: it is stored and written back, never logged or printed.
//
// Thread rules: read on the loading thread while the global managers load, then main thread.
#include <cstdint>
#include <utility>
#include "Runtime/Utilities/Hash128.h"
#include "Runtime/Memory/DynamicArray.h"
#include "Runtime/Memory/EngineString.h"
#include "Runtime/Objects/GameManager.h"
#include "Runtime/Engine/ClassIDs.h"

class BuildSettings : public GlobalGameManager
{
    SK_DECLARE_OBJECT_CLASS(BuildSettings, GlobalGameManager)
public:
    static constexpr int32_t kPersistentTypeID = ClassID::BuildSettings;
    static constexpr int32_t kSerializationVersion = 2;
    // Data written by an engine older than this cannot be loaded.
    static constexpr const char* kOldestSupportedVersion = "5.0.0a1";

    BuildSettings(MemLabelId label, ObjectCreationMode mode);

    // Builds levelNames: "level0", "level1", ... one per scene.
    void AwakeFromLoad(int32_t mode) override;

    // The scene path at a build index; the empty text for any index outside the list (negative
    // indices included).
    const EngineString& GetScenePathAt(int32_t index) const;
    int32_t GetSceneCount() const { return int32_t(scenes.size()); }
    // The build index of a scene given by name ("Main") or path ("Levels/Main",
    // "Assets/Levels/Main.vexel"), ASCII case ignored; -1 when no scene matches.
    int32_t GetSceneIndex(const char* name) const;
    const EngineString& GetLevelName(int32_t index) const;

    // The stored hash, or 16 zero bytes.
    Hash128 GetRuntimeClassHash(const RTTI* type) const;
    Hash128 GetScriptHash(const Hash128& scriptHash) const;
    // Replace the tables (the build side; kept sorted for the lookups).
    void SetRuntimeClassHashes(const dynamic_array<std::pair<const RTTI*, Hash128>>& hashes);
    void SetScriptHashes(const dynamic_array<std::pair<Hash128, Hash128>>& hashes);
    const dynamic_array<std::pair<const RTTI*, Hash128>>& GetRuntimeClassHashes() const
    {
        return m_RuntimeClassHashes;
    }
    const dynamic_array<std::pair<Hash128, Hash128>>& GetScriptHashes() const { return m_ScriptHashes; }

    const EngineString& GetVersion() const { return m_Version; }
    void SetVersion(const char* version) { m_Version.assign(version); }
    void SetAuthToken(const char* token) { m_AuthToken.assign(token); }
    bool HasAuthToken() const { return !m_AuthToken.empty(); }

    // --- Serialized fields. Transfer order: scenes, preloadedPlugins, enabledVRDevices, the seven
    // switches, m_Version, m_AuthToken, runtimeClassHashes, scriptHashes, m_GraphicsAPIs. -------
    dynamic_array<EngineString> scenes{kMemDynamicArray}; // "Assets/....vexel" paths in build order
    dynamic_array<EngineString> preloadedPlugins{kMemDynamicArray};
    dynamic_array<EngineString> enabledVRDevices{kMemDynamicArray};
    bool hasShadows = true;
    bool hasSoftShadows = true;
    bool hasLocalLightShadows = true;
    bool enableDynamicBatching = true;
    bool isDebugBuild = true;
    bool usesOnMouseEvents = true;
    bool hasClusterRendering = false;
    dynamic_array<int32_t> m_GraphicsAPIs{kMemDynamicArray};

    // Not serialized: "level<i>" for each scene, built by AwakeFromLoad.
    dynamic_array<EngineString> levelNames{kMemDynamicArray};

protected:
    ~BuildSettings() override = default;

private:
    // Checks m_Version after a read; data older than kOldestSupportedVersion ends the process.
    void CheckVersionAfterRead();

    EngineString m_Version{kMemString};
    EngineString m_AuthToken{kMemString};
    // Sorted by type record address; a null type is a stored id of -1.
    dynamic_array<std::pair<const RTTI*, Hash128>> m_RuntimeClassHashes{kMemDynamicArray};
    // Sorted by key (first 64-bit half, then second).
    dynamic_array<std::pair<Hash128, Hash128>> m_ScriptHashes{kMemDynamicArray};
};

// Manager slot 10; only after the global managers are loaded.
BuildSettings& GetBuildSettings();
BuildSettings* GetBuildSettingsPtr();

// The scene path form of a name: "Assets/" in front unless it starts with it, ".vexel" appended
// unless it ends with it (ASCII case ignored in both tests).
EngineString MakeScenePath(const char* name);

// How the process ends when the build settings are incompatible; exit by default. Returns the
// function installed before. A replacement that returns lets the read finish (tests).
using BuildSettingsExitFunction = void (*)(int exitCode);
BuildSettingsExitFunction SetBuildSettingsExitFunction(BuildSettingsExitFunction function);

void RegisterClass_BuildSettings();
