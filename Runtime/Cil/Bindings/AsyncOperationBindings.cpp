// Bodies of the internal calls of VexelEngine.AsyncOperation, its request classes and
// VexelEngine.AssetBundle. A managed operation holds one reference to its native operation in
// m_Ptr until InternalDestroy (its finalizer) releases it; a managed operation whose m_Ptr is 0,
// and a null one, raise System.NullReferenceException "GetRef".
#include "Runtime/Cil/Bindings/AsyncOperationBindings.h"
#include <cstdint>
#include "Libraries/libqorv/vm/Class.h"
#include "Libraries/libqorv/vm/Object.h"
#include "Libraries/libqorv/vm/Reflection.h"
#include "Runtime/AssetBundles/AssetBundle.h"
#include "Runtime/AssetBundles/AssetBundleAssetRequest.h"
#include "Runtime/AssetBundles/AssetBundleLoadFromAsyncOperation.h"
#include "Runtime/AssetBundles/AssetBundleLoadFromFileAsyncOperation.h"
#include "Runtime/AssetBundles/AssetBundleManager.h"
#include "Runtime/AssetBundles/UnloadAssetBundle.h"
#include "Runtime/Cil/CoreScriptingClasses.h"
#include "Runtime/Cil/ScriptingBindings.h"
#include "Runtime/Cil/ScriptingObjects.h"
#include "Runtime/Objects/AsyncOperation.h"
#include "Runtime/Objects/PPtr.h"
#include "Runtime/SceneLoading/PreloadManager.h"

namespace
{
constexpr const char* kStreamedSceneBundleMessage =
    "This method cannot be used on a streamed scene AssetBundle.";

AsyncOperation*& OperationSlot(QorvObject* managed)
{
    return *reinterpret_cast<AsyncOperation**>(reinterpret_cast<char*>(managed) + kNativePointerOffset);
}

template <class T = AsyncOperation> T* GetRef(QorvObject* managed)
{
    AsyncOperation* operation = managed != nullptr ? OperationSlot(managed) : nullptr;
    if (operation == nullptr)
        Scripting::RaiseNullReferenceException("GetRef");
    return static_cast<T*>(operation);
}

AssetBundle& BundleOf(QorvObject* wrapper)
{
    Object* object = ScriptingWrapperToNativeObject(wrapper);
    if (!object->Is<AssetBundle>())
        ::RaiseNullReferenceException();
    return *static_cast<AssetBundle*>(object);
}

QorvClass* ClassOfType(QorvObject* systemType)
{
    return systemType != nullptr
               ? qorv::vm::Class::FromType(reinterpret_cast<QorvReflectionType*>(systemType)->type)
               : nullptr;
}
} // namespace

namespace Scripting
{
QorvObject* NewManagedAsyncOperation(AsyncOperation* operation, QorvClass* klass)
{
    if (operation == nullptr || klass == nullptr)
    {
        if (operation != nullptr)
            operation->Release();
        return nullptr;
    }
    QorvObject* managed = qorv::vm::Object::New(klass);
    OperationSlot(managed) = operation;
    return managed;
}
} // namespace Scripting

// Bodies named after their internal calls; the generated registrar binds them.
extern "C"
{
    void VexelEngine_AsyncOperation_InternalDestroy(QorvObject* self)
    {
        if (self == nullptr || OperationSlot(self) == nullptr)
            return;
        AsyncOperation* operation = OperationSlot(self);
        OperationSlot(self) = nullptr;
        operation->Release();
    }

    bool VexelEngine_AsyncOperation_get_isDone(QorvObject* self)
    {
        return GetRef(self)->IsDone();
    }

    float VexelEngine_AsyncOperation_get_progress(QorvObject* self)
    {
        return GetRef(self)->GetProgress();
    }

    int32_t VexelEngine_AsyncOperation_get_priority(QorvObject* self)
    {
        return GetRef(self)->GetPriority();
    }

    // A negative priority logs "Priority can't be set to negative value" and 0 is set.
    void VexelEngine_AsyncOperation_set_priority(QorvObject* self, int32_t priority)
    {
        SetAsyncOperationPriorityFromScript(*GetRef(self), priority);
    }

    bool VexelEngine_AsyncOperation_get_allowSceneActivation(QorvObject* self)
    {
        return GetRef(self)->GetAllowSceneActivation();
    }

    void VexelEngine_AsyncOperation_set_allowSceneActivation(QorvObject* self, bool allow)
    {
        GetRef(self)->SetAllowSceneActivation(allow);
    }

    // Waits for the load, running the preload manager's steps; null when the load failed.
    QorvObject* VexelEngine_AssetBundleCreateRequest_get_assetBundle(QorvObject* self)
    {
        auto* operation = GetRef<AssetBundleLoadFromAsyncOperation>(self);
        while (!operation->IsDone())
            GetPreloadManager().UpdatePreloadingSingleStep(0, PreloadManager::kNoLimit);
        return Scripting::InstanceIDToManagedObject(operation->GetAssetBundleInstanceID());
    }

    void VexelEngine_AssetBundleCreateRequest_DisableCompatibilityChecks(QorvObject* self)
    {
        GetRef<AssetBundleLoadFromAsyncOperation>(self)->DisableCompatibilityChecks();
    }

    QorvObject* VexelEngine_AssetBundleRequest_get_asset(QorvObject* self)
    {
        return Scripting::GetOrCreateManagedObject(GetRef<AssetBundleAssetRequest>(self)->GetAsset());
    }

    // Every loaded asset in request order, in an array of VexelEngine.Object.
    QorvArray* VexelEngine_AssetBundleRequest_get_allAssets(QorvObject* self)
    {
        dynamic_array<Object*> assets(kMemTempAlloc);
        GetRef<AssetBundleAssetRequest>(self)->GetAllAssets(assets);
        QorvArray* array = Scripting::NewArray(Scripting::ClassForNativeType(Object::GetTypeStatic()),
                                               int32_t(assets.size()));
        for (size_t i = 0; i < assets.size(); ++i)
            Scripting::SetArrayElement(array, int32_t(i), Scripting::GetOrCreateManagedObject(assets[i]));
        return array;
    }

    // Loaded at once on the calling thread; null when the load failed (the reason is logged).
    QorvObject* VexelEngine_AssetBundle_LoadFromFile(QorvString* path, uint32_t crc, uint64_t offset)
    {
        return Scripting::InstanceIDToManagedObject(
            LoadAssetBundleFromFile(Scripting::StringToNative(path).c_str(), crc, offset));
    }

    // The first asset of the name whose class is the type's (or derives from it); null when none.
    QorvObject* VexelEngine_AssetBundle_LoadAsset_Internal(QorvObject* self, QorvString* name,
                                                           QorvObject* type)
    {
        AssetBundle& bundle = BundleOf(self);
        if (bundle.IsStreamedSceneAssetBundle())
            Scripting::RaiseInvalidOperationException("%s", kStreamedSceneBundleMessage);
        QorvClass* klass = ClassOfType(type);
        const RTTI* native = klass != nullptr ? Scripting::NativeTypeForClass(klass) : nullptr;
        Object* asset = LoadAssetFromBundle(bundle, Scripting::StringToNative(name).c_str(),
                                            native != nullptr ? *native : *Object::GetTypeStatic());
        QorvObject* wrapper = Scripting::GetOrCreateManagedObject(asset);
        if (wrapper != nullptr && klass != nullptr &&
            !qorv::vm::Class::IsAssignableFrom(klass, wrapper->klass))
            return nullptr;
        return wrapper;
    }

    void VexelEngine_AssetBundle_Unload(QorvObject* self, bool unloadAllLoadedObjects)
    {
        UnloadAssetBundle(BundleOf(self), unloadAllLoadedObjects);
    }
} // extern "C"
