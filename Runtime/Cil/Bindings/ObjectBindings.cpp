// The internal calls of VexelEngine.Object.
#include "Runtime/Cil/Bindings/EngineObjectBindings.h"
#include "Runtime/Cil/ScriptingBindings.h"
#include "Runtime/Cil/ScriptingObjects.h"
#include "Runtime/Engine/EngineServices.h"
#include "Runtime/Objects/Object.h"
#include "Runtime/Objects/PersistentManagerInterface.h"
#include "Runtime/Threads/CurrentThread.h"
#include "Runtime/Transform/CloneObject.h"
#include "Runtime/Transform/GameObjectUtility.h"
#include "Runtime/Transform/Transform.h"

namespace
{
// Resolves the parent argument of the two WithParent calls. It returns a reference, so callers
// need no null test: anything but a Transform raises first.
Transform& TransformOfWrapper(QorvObject* wrapper)
{
    Object* object = ScriptingWrapperToNativeObject(wrapper);
    // static_cast does no run-time check, so this test is what keeps an object of another type
    // from being used as a Transform.
    if (!object->Is<Transform>())
        RaiseNullReferenceException();
    return static_cast<Transform&>(*object);
}

// Gives 0 for a wrapper without a native object, and callers treat 0 as no object. Nothing is
// raised here.
int32_t InstanceIDOfWrapper(QorvObject* wrapper)
{
    Object* object = ScriptingWrapper::GetCachedPointer(wrapper);
    return object != nullptr ? object->GetInstanceID() : 0;
}
} // namespace

using namespace EngineBindings;

extern "C"
{
    QorvObject* VexelEngine_Object_Internal_CloneSingle(QorvObject* data)
    {
        Object& source = *ScriptingWrapperToNativeObject(data);
        return Scripting::GetOrCreateManagedObject(CloneObject(source));
    }

    QorvObject* VexelEngine_Object_Internal_CloneSingleWithParent(QorvObject* data, QorvObject* parent,
                                                                  bool worldPositionStays)
    {
        Object& source = *ScriptingWrapperToNativeObject(data);
        // Both wrappers are resolved before the clone is made, so a bad parent raises while there
        // is no half-placed clone to clean up.
        Transform& father = TransformOfWrapper(parent);
        return Scripting::GetOrCreateManagedObject(CloneObjectWithParent(source, father, worldPositionStays));
    }

    // The clone at the world position and then the world rotation (an object without a transform is
    // not placed).
    QorvObject* VexelEngine_Object_INTERNAL_CALL_Internal_InstantiateSingle(QorvObject* data,
                                                                            const Vector3f* position,
                                                                            const Quaternionf* rotation)
    {
        Object& source = *ScriptingWrapperToNativeObject(data);
        return Scripting::GetOrCreateManagedObject(InstantiateObject(source, *position, *rotation));
    }

    // Position and rotation are dereferenced without a null test, so the managed side has to pass
    // valid addresses.
    QorvObject* VexelEngine_Object_INTERNAL_CALL_Internal_InstantiateSingleWithParent(
        QorvObject* data, QorvObject* parent, const Vector3f* position, const Quaternionf* rotation)
    {
        Object& source = *ScriptingWrapperToNativeObject(data);
        Transform& father = TransformOfWrapper(parent);
        return Scripting::GetOrCreateManagedObject(
            InstantiateObjectWithParent(source, father, *position, *rotation));
    }

    int32_t VexelEngine_Object_GetOffsetOfInstanceIDInCPlusPlusObject()
    {
        return Object::GetOffsetOfInstanceIDInNativeObject();
    }

    void VexelEngine_Object_EnsureRunningOnMainThread()
    {
        if (!CurrentThread::IsMainThread())
            Scripting::RaiseVexelException("%s", kMainThreadError);
    }

    // Destruction touches the object model and the delayed-call queue: off the main thread (a
    // script audio filter on the mixer thread) it raises instead.
    void VexelEngine_Object_Destroy(QorvObject* object, float delay)
    {
        if (!CurrentThread::IsMainThread())
            Scripting::RaiseVexelException("%s can only be called from the main thread", "Object.Destroy");
        // Destruction is requested by instance ID, not by pointer. A wrapper whose native object
        // is gone yields 0, and the call ends without an error.
        const int32_t instanceID = InstanceIDOfWrapper(object);
        if (instanceID != 0)
            Scripting::DestroyObjectFromScripting(instanceID, delay);
    }

    // Forwards to Destroy, so the thread check and the skip of a missing object are the same, and
    // the message raised names Object.Destroy here too.
    void VexelEngine_Object_DestroyObject(QorvObject* object, float delay)
    {
        VexelEngine_Object_Destroy(object, delay);
    }

    void VexelEngine_Object_DestroyImmediate(QorvObject* object, bool allowDestroyingAssets)
    {
        if (!CurrentThread::IsMainThread())
            Scripting::RaiseVexelException("%s can only be called from the main thread",
                                           "Object.DestroyImmediate");
        // Unlike Destroy, this hands on the cached pointer without a test, so the callee may
        // receive null and has to deal with it.
        Scripting::DestroyObjectImmediateFromScripting(ScriptingWrapper::GetCachedPointer(object),
                                                       allowDestroyingAssets);
    }

    QorvArray* VexelEngine_Object_FindObjectsOfType(QorvObject* type)
    {
        return Scripting::FindObjectsOfType(type, Scripting::kFindObjectsSceneObjects);
    }

    // Passes the same filter as FindObjectsOfType, so a change to one has to be repeated in the
    // other to keep them alike.
    QorvArray* VexelEngine_Object_FindSceneObjectsOfType(QorvObject* type)
    {
        return Scripting::FindObjectsOfType(type, Scripting::kFindObjectsSceneObjects);
    }

    QorvArray* VexelEngine_Object_FindObjectsOfTypeIncludingAssets(QorvObject* type)
    {
        return Scripting::FindObjectsOfType(type, Scripting::kFindObjectsIncludingAssets);
    }

    QorvString* VexelEngine_Object_get_name(QorvObject* self)
    {
        return Scripting::NewStringFromUTF8(ScriptingWrapperToNativeObject(self)->GetName());
    }

    void VexelEngine_Object_set_name(QorvObject* self, QorvString* value)
    {
        Object* object = ScriptingWrapperToNativeObject(self);
        // The converted string is a temporary that lives until the end of this statement, so the
        // pointer is valid only during SetName.
        object->SetName(Scripting::StringToNative(value).c_str());
    }

    int32_t VexelEngine_Object_get_hideFlags(QorvObject* self)
    {
        return static_cast<int32_t>(ScriptingWrapperToNativeObject(self)->GetHideFlags());
    }

    // Flags cross the boundary as a signed integer. The casts keep the bit pattern: -1 from script
    // arrives as 0xFFFFFFFF, and get_hideFlags turns that value back into -1.
    void VexelEngine_Object_set_hideFlags(QorvObject* self, int32_t value)
    {
        ScriptingWrapperToNativeObject(self)->SetHideFlags(static_cast<uint32_t>(value));
    }

    // Uses the cached pointer and not the raising lookup of get_name, so GetObjectDescription has
    // to answer for a null pointer as well.
    QorvString* VexelEngine_Object_ToString(QorvObject* self)
    {
        return Scripting::NewStringFromUTF8(
            GetObjectDescription(ScriptingWrapper::GetCachedPointer(self)).c_str());
    }

    // The scene manager keeps a root game object, or the game object of a component on one, across
    // scene loads and warns about anything else. A null or dead target does nothing; so does every
    // call while no scene manager runs.
    void VexelEngine_Object_DontDestroyOnLoad(QorvObject* target)
    {
        Object* object = ScriptingWrapper::GetCachedPointer(target);
        bool (*keep)(Object&) = GetEngineServices().dontDestroyOnLoad;
        // The result is dropped, so the script is not told whether the object was accepted.
        if (object != nullptr && keep != nullptr)
            keep(*object);
    }

    // True for an object in memory and also for one that could still be loaded, so a true result
    // does not promise that IDToPointer finds it. 0 is ruled out first, as the ID of no object.
    bool VexelEngine_Object_DoesObjectWithInstanceIDExist(int32_t instanceID)
    {
        if (instanceID == 0)
            return false;
        if (Object::IDToPointer(instanceID) != nullptr)
            return true;
        // Reached only for an ID with no object in memory. Without a persistent manager nothing
        // can be loaded, so the answer is false.
        IPersistentManager* persistent = GetEngineServices().persistentManager;
        return persistent != nullptr && persistent->IsInstanceIDLoadable(instanceID);
    }
} // extern "C"
