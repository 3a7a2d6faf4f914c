// Bodies of the internal calls of VexelEngine.Resources over the resource manager (global manager
// slot 12): loads by path, where a path is compared after its backslashes become slashes and its
// ASCII capitals lower case; every object, whatever it is; unloading one asset; and unloading
// what nothing uses.
#include <cstdint>
#include "Libraries/libqorv/vm/Class.h"
#include "Libraries/libqorv/vm/Reflection.h"
#include "Runtime/Cil/Bindings/AsyncOperationBindings.h"
#include "Runtime/Cil/CoreScriptingClasses.h"
#include "Runtime/Cil/ScriptingBindings.h"
#include "Runtime/Cil/ScriptingObjects.h"
#include "Runtime/Engine/EngineServices.h"
#include "Runtime/Managers/ResourceManager.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/SceneLoading/LoadingServices.h"
#include "Runtime/SceneLoading/PreloadManager.h"
#include "Runtime/SceneLoading/UnloadUnusedAssetsOperation.h"

namespace
{
// What a script's path names in the resource manager's table.
EngineString NormalizeResourcePath(QorvString* path)
{
    EngineString text = Scripting::StringToNative(path);
    for (size_t i = 0; i < text.size(); ++i)
    {
        char& c = text[i];
        if (c == '\\')
            c = '/';
        else if (c >= 'A' && c <= 'Z')
            c = char(c - 'A' + 'a');
    }
    return text;
}

// The entry's object when its class derives from the requested one; else, for a game object, its
// first component of the type.
QorvObject* MatchResource(Object* object, QorvObject* systemType, QorvClass* requested)
{
    QorvObject* wrapper = Scripting::GetOrCreateManagedObject(object);
    if (wrapper != nullptr && qorv::vm::Class::IsAssignableFrom(requested, wrapper->klass))
        return wrapper;
    if (object == nullptr || !object->Is<GameObject>())
        return nullptr;
    Scripting::ComponentSearchRequest search;
    search.gameObject = static_cast<GameObject*>(object);
    search.systemType = systemType;
    search.singleResult = true;
    search.includeInactive = true;
    search.elementTypeIsSearchType = true;
    return Scripting::SearchComponents(search);
}

// Procedural materials the load brought in go on with their pending textures.
void StepProceduralMaterials()
{
    IProceduralMaterials* materials = GetEngineServices().proceduralMaterials;
    if (materials != nullptr && materials->HasPendingWork())
        materials->Step(false);
}
} // namespace

// Bodies named after their internal calls; the generated registrar binds them.
extern "C"
{
    QorvArray* VexelEngine_Resources_FindObjectsOfTypeAll(QorvObject* type)
    {
        return Scripting::FindObjectsOfType(type, Scripting::kFindObjectsEverything);
    }

    // The entries of the path in table order: the first that is of the type, or a game object
    // with a component of it; null when none is. A null type raises NullReferenceException.
    QorvObject* VexelEngine_Resources_Load(QorvString* path, QorvObject* systemTypeInstance)
    {
        Scripting::RaiseIfNull(systemTypeInstance);
        QorvClass* requested =
            qorv::vm::Class::FromType(reinterpret_cast<QorvReflectionType*>(systemTypeInstance)->type);
        QorvObject* result = nullptr;
        if (ResourceManager* resources = GetResourceManagerPtr();
            resources != nullptr && requested != nullptr)
        {
            const EngineString normalized = NormalizeResourcePath(path);
            const ResourceManager::Range range = resources->GetPathRange(normalized.c_str());
            for (const ResourceManager::ContainerEntry* entry = range.first;
                 entry != range.second && result == nullptr; ++entry)
            {
                const int32_t instanceID = entry->second.GetInstanceID();
                resources->PreloadDependencies(instanceID);
                result = MatchResource(entry->second.Dereference(), systemTypeInstance, requested);
            }
        }
        StepProceduralMaterials();
        return result;
    }

    // Null and dead wrappers stand for no object; the refusals are logged.
    void VexelEngine_Resources_UnloadAsset(QorvObject* assetToUnload)
    {
        Scripting::UnloadAssetFromScripting(ScriptingWrapper::GetCachedPointer(assetToUnload));
    }

    QorvObject* VexelEngine_Resources_UnloadUnusedAssets()
    {
        const CoreScriptingClasses* classes = GetCoreScriptingClasses();
        return Scripting::NewManagedAsyncOperation(UnloadUnusedAssets(1),
                                                   classes != nullptr ? classes->asyncOperation : nullptr);
    }
} // extern "C"
