#pragma once
// The manager table: one process-wide slot per game manager, so that any code finds a manager
// with one indexed load. Slots 0-23 hold project-wide managers, filled at start-up from
// "globalgamemanagers" (where the manager of slot i is the object with local identifier i + 1);
// slots 24-27 hold the active scene's level managers, set by the scene code.
//
// Every slot also records the class it must hold (filled by InitializeManagerTypes from the class
// names); the loaders refuse an object of any other class, so a corrupt data file cannot make a
// slot hold an object of the wrong type.
//
// Thread rules: main thread; the table is read without a lock throughout the frame.
#include <cstdint>
#include "Runtime/Memory/EngineString.h"

class Object;
struct RTTI;

struct ManagerContext
{
    enum Index : int32_t
    {
        kPlayerSettings = 0,
        kInputManager = 1,
        kTagManager = 2,
        kAudioManager = 3,
        kScriptMapper = 4,
        kCilManager = 5,
        kGraphicsSettings = 6,
        kTimeManager = 7,
        kDelayedCallManager = 8,
        kPhysicsManager = 9,
        kBuildSettings = 10,
        kQualitySettings = 11,
        kResourceManager = 12,
        kNetworkManager = 13,
        kMasterServerInterface = 14,
        kNavMeshProjectSettings = 15,
        kPhysics2DSettings = 16,
        kVexelAdsManager = 17,
        kClusterInputManager = 18,
        kRuntimeInitializeOnLoadManager = 19,
        kCloudWebServicesManager = 20,
        kVexelAnalyticsManager = 21,
        kVexelConnectSettings = 22,
        kCrashReportManager = 23,
        kGlobalManagerCount = 24,
        kOcclusionCullingSettings = 24,
        kRenderSettings = 25,
        kLightmapSettings = 26,
        kNavMeshSettings = 27,
        kManagerCount = 28,
    };

    Object* m_Managers[kManagerCount] = {};
    // The class each slot must hold; null when the build does not register it.
    const RTTI* m_ManagerTypes[kManagerCount] = {};
};

// The class name a slot must hold ("PlayerSettings" for 0 ... "NavMeshSettings" for 27); "" out
// of range.
const char* GetManagerClassName(int32_t index);

ManagerContext& GetManagerContext();
// The manager of a slot, for callers that require it (the build has it); null out of range.
Object* GetManagerFromContext(int32_t index);
// The same load, for callers that test for absence.
Object* GetManagerPtrFromContext(int32_t index);
bool ManagerContextHasManager(int32_t index);
// Stores a manager (null clears the slot). A manager whose class does not derive from the slot's
// class is refused with an error.
void SetManagerPtrInContext(int32_t index, Object* manager);

// Fills the slots' classes by class name (case-sensitive), after TypeManager::InitializeAllTypes.
void InitializeManagerTypes();

// Loads the six managers the start-up needs first (PlayerSettings, InputManager, BuildSettings,
// GraphicsSettings, QualitySettings, RuntimeInitializeOnLoadManager, in this order) from the
// managers file. On success `error` is empty; otherwise it holds the failed-load text of the
// first manager that is missing or of the wrong class, whose slot stays empty, and loading stops.
// A slot whose class the build does not register is passed over: nothing could use its manager.
void LoadFirstGlobalManagers(EngineString& error, const char* path);

// Fills every slot 0-23 whose bit is set in `indexMask` and whose class is registered with the
// object at local identifier index + 1 of the managers file: a missing object leaves the slot
// empty without a message, an object of the wrong class leaves it empty with an error. Then reads
// the assets file's PreloadData (local identifier 1), loads its assets as one batch and finishes
// loading the assets file. `error` is empty on success. The preload data's list is read through
// EngineServices::preloadAssets; without it the preload data counts as missing.
void LoadGlobalManagers(EngineString& error, const char* managersPath, const char* assetsPath,
                        uint32_t indexMask);
