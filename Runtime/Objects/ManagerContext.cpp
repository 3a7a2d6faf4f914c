/*
 * Keeps one static table of manager objects, a slot per class, and fills it from a data file.
 * InitializeManagerTypes has to run first: it resolves each slot's class by name, and both loaders
 * pass over slots without a type. A loader turns a slot number into an object of the managers
 * file, checks its class and stores it; the getters then read the table without loading anything.
 * LoadGlobalManagers ends by loading the assets that the preload object lists.
 */
#include "Runtime/Objects/ManagerContext.h"
#include "Runtime/Logging/Check.h"
#include "Runtime/Logging/FormatBuffer.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Memory/DynamicArray.h"
#include "Runtime/Objects/Object.h"
#include "Runtime/Objects/PersistentManagerInterface.h"
#include "Runtime/Objects/TypeManager.h"
#include "Runtime/Objects/PPtr.h"

namespace
{
// The position in this array is the slot number, and it also selects the object in the managers
// file: TimeManager at position 7 is read from local identifier 8. Moving or inserting a name
// therefore changes which object is loaded, and the order has to match the slot constants.
const char* const kManagerClassNames[ManagerContext::kManagerCount] = {
    "PlayerSettings",
    "InputManager",
    "TagManager",
    "AudioManager",
    "ScriptMapper",
    "CilManager",
    "GraphicsSettings",
    "TimeManager",
    "DelayedCallManager",
    "PhysicsManager",
    "BuildSettings",
    "QualitySettings",
    "ResourceManager",
    "NetworkManager",
    "MasterServerInterface",
    "NavMeshProjectSettings",
    "Physics2DSettings",
    "VexelAdsManager",
    "ClusterInputManager",
    "RuntimeInitializeOnLoadManager",
    "CloudWebServicesManager",
    "VexelAnalyticsManager",
    "VexelConnectSettings",
    "CrashReportManager",
    "OcclusionCullingSettings",
    "RenderSettings",
    "LightmapSettings",
    "NavMeshSettings",
};

// The managers the start-up without graphics needs, in loading order.
const int32_t kFirstGlobalManagers[] = {
    ManagerContext::kPlayerSettings,  ManagerContext::kInputManager,
    ManagerContext::kBuildSettings,   ManagerContext::kGraphicsSettings,
    ManagerContext::kQualitySettings, ManagerContext::kRuntimeInitializeOnLoadManager,
};

ManagerContext s_ManagerContext;

bool IsValidIndex(int32_t index)
{
    return index >= 0 && index < ManagerContext::kManagerCount;
}

// An object of the slot's class; a slot whose class the build lacks accepts nothing.
bool FitsSlot(const Object& object, int32_t index)
{
    const RTTI* type = s_ManagerContext.m_ManagerTypes[index];
    return type != nullptr && object.IsDerivedFrom(*type);
}

void FormatFailedLoad(EngineString& error, int32_t index)
{
    FormatBuffer text(
        "Failed to load %s (internal index #%i).\r\nMost likely data file is corrupted, or built "
        "with mismatching\r\neditor and platform support versions.",
        kManagerClassNames[index], index);
    error.assign(text.Text());
}

// The object at local identifier index + 1 of the managers file, loading it.
Object* LoadManagerObject(const char* path, int32_t index)
{
    IPersistentManager* manager = GetPersistentManager();
    if (manager == nullptr)
        return nullptr;
    const int32_t id = manager->GetInstanceIDFromPathAndLocalIdentifier(path, int64_t(index) + 1);
    return DereferencePPtr(id);
}
} // namespace

// A bad index gives an empty string, not null, so the result can be printed unchecked.
const char* GetManagerClassName(int32_t index)
{
    return IsValidIndex(index) ? kManagerClassNames[index] : "";
}

ManagerContext& GetManagerContext()
{
    return s_ManagerContext;
}

// Null stands for both an index out of range and a slot that holds nothing.
Object* GetManagerFromContext(int32_t index)
{
    return IsValidIndex(index) ? s_ManagerContext.m_Managers[index] : nullptr;
}

Object* GetManagerPtrFromContext(int32_t index)
{
    return IsValidIndex(index) ? s_ManagerContext.m_Managers[index] : nullptr;
}

bool ManagerContextHasManager(int32_t index)
{
    return GetManagerPtrFromContext(index) != nullptr;
}

// A null manager passes the class check and empties the slot. The check also needs a resolved
// type, so a slot without one takes the object as it is.
void SetManagerPtrInContext(int32_t index, Object* manager)
{
    if (!IsValidIndex(index))
        return;
    const RTTI* type = s_ManagerContext.m_ManagerTypes[index];
    SK_REFUSE_IF_OBJ_VOID(manager != nullptr && type != nullptr && !manager->IsDerivedFrom(*type),
                          manager->GetInstanceID(), "A %s cannot be stored as the %s (internal index #%i).",
                          manager->GetClassName(), kManagerClassNames[index], index);
    s_ManagerContext.m_Managers[index] = manager;
}

void InitializeManagerTypes()
{
    const TypeManager* types = GetTypeManagerPtr();
    // Without a type manager every type becomes null, and the loaders then skip all slots.
    for (int32_t i = 0; i < ManagerContext::kManagerCount; ++i)
        s_ManagerContext.m_ManagerTypes[i] =
            types != nullptr ? types->FindTypeByName(kManagerClassNames[i]) : nullptr;
}

void LoadFirstGlobalManagers(EngineString& error, const char* path)
{
    // The first failure ends the loop. If the second entry, InputManager, fails, PlayerSettings
    // stays stored and BuildSettings is not tried.
    for (int32_t index : kFirstGlobalManagers)
    {
        // A class missing from the build is not an error; its slot is left as it was.
        if (s_ManagerContext.m_ManagerTypes[index] == nullptr)
            continue;
        Object* object = LoadManagerObject(path, index);
        // Not an object of a numbered class, or not of the slot's class: the slot stays empty,
        // so nothing can later use it as the manager it is not.
        if (object == nullptr || !object->IsDerivedFrom(*Object::GetTypeStatic()) ||
            !FitsSlot(*object, index))
        {
            s_ManagerContext.m_Managers[index] = nullptr;
            FormatFailedLoad(error, index);
            return;
        }
        s_ManagerContext.m_Managers[index] = object;
    }
    // Reached only when no slot failed, so an empty error means success.
    error.clear();
}

void LoadGlobalManagers(EngineString& error, const char* managersPath, const char* assetsPath,
                        uint32_t indexMask)
{
    for (int32_t index = 0; index < ManagerContext::kGlobalManagerCount; ++index)
    {
        // Bit n of the mask selects slot n: a mask of 5 loads slots 0 and 2. Slots left out keep
        // the object they already hold. The shift needs slot numbers below 32.
        if ((indexMask & (1u << index)) == 0 || s_ManagerContext.m_ManagerTypes[index] == nullptr)
            continue;
        Object* object = LoadManagerObject(managersPath, index);
        // An object of the wrong class is logged and dropped, but the loop goes on; an absent
        // object leaves its slot null without a message.
        if (object != nullptr && !FitsSlot(*object, index))
        {
            FormatBuffer text(
                "The data file holds a %s where the %s belongs (internal index #%i); it is not used. "
                "Most likely data file is corrupted.",
                object->GetClassName(), kManagerClassNames[index], index);
            LogMessage(text.Text(), 0, __FILE__, __LINE__, kLogModeErrorAndScript, object->GetInstanceID());
            object = nullptr;
        }
        s_ManagerContext.m_Managers[index] = object;
    }

    IPersistentManager* manager = GetPersistentManager();
    const TypeManager* types = GetTypeManagerPtr();
    const RTTI* preloadType = types != nullptr ? types->FindTypeByName("PreloadData") : nullptr;
    Object* preload = nullptr;
    if (manager != nullptr)
        preload = DereferencePPtr(manager->GetInstanceIDFromPathAndLocalIdentifier(assetsPath, 1));
    auto readPreloadAssets = GetEngineServices().preloadAssets;
    // A null persistent manager also ends here, since preload then stays null; the code below can
    // use manager unchecked. The managers stored above remain in place.
    if (preload == nullptr || preloadType == nullptr || !preload->IsDerivedFrom(*preloadType) ||
        readPreloadAssets == nullptr)
    {
        error.assign("PreloadData is missing. It should always be there.");
        return;
    }

    dynamic_array<int32_t> assets(kMemTempJobAlloc);
    readPreloadAssets(*preload, assets);
    manager->LoadObjectsBatch(assets.data(), assets.size());
    // A true result counts as the failure here.
    if (manager->FinishLoadingFile(assetsPath))
        error.assign("PlayerInitEngineGraphics: Loading game manager assets failed");
    else
        error.clear();
}
