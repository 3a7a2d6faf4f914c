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
Transform& TransformOfWrapper(QorvObject* wrapper)
{
    Object* object = ScriptingWrapperToNativeObject(wrapper);
    if (!object->Is<Transform>())
        RaiseNullReferenceException();
    return static_cast<Transform&>(*object);
}

int32_t InstanceIDOfWrapper(QorvObject* wrapper)
{
    Object* object = ScriptingWrapper::GetCachedPointer(wrapper);
    return object != nullptr ? object->GetInstanceID() : 0;
}
} // namespace

using namespace EngineBindings;

extern "C" {
QorvObject* VexelEngine_Object_Internal_CloneSingle(QorvObject* data)
{
    Object& source = *ScriptingWrapperToNativeObject(data);
    return Scripting::GetOrCreateManagedObject(CloneObject(source));
}

QorvObject* VexelEngine_Object_Internal_CloneSingleWithParent(QorvObject* data, QorvObject* parent,
                                                              bool worldPositionStays)
{
    Object& source = *ScriptingWrapperToNativeObject(data);
    Transform& father = TransformOfWrapper(parent);
    return Scripting::GetOrCreateManagedObject(CloneObjectWithParent(source, father, worldPositionStays));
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

void VexelEngine_Object_Destroy(QorvObject* object, float delay)
{
    const int32_t instanceID = InstanceIDOfWrapper(object);
    if (instanceID != 0)
        Scripting::DestroyObjectFromScripting(instanceID, delay);
}

void VexelEngine_Object_DestroyObject(QorvObject* object, float delay)
{
    VexelEngine_Object_Destroy(object, delay);
}

void VexelEngine_Object_DestroyImmediate(QorvObject* object, bool allowDestroyingAssets)
{
    Scripting::DestroyObjectImmediateFromScripting(ScriptingWrapper::GetCachedPointer(object),
                                                   allowDestroyingAssets);
}

QorvArray* VexelEngine_Object_FindObjectsOfType(QorvObject* type)
{
    return Scripting::FindObjectsOfType(type, Scripting::kFindObjectsSceneObjects);
}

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
    object->SetName(Scripting::StringToNative(value).c_str());
}

int32_t VexelEngine_Object_get_hideFlags(QorvObject* self)
{
    return static_cast<int32_t>(ScriptingWrapperToNativeObject(self)->GetHideFlags());
}

void VexelEngine_Object_set_hideFlags(QorvObject* self, int32_t value)
{
    ScriptingWrapperToNativeObject(self)->SetHideFlags(static_cast<uint32_t>(value));
}

QorvString* VexelEngine_Object_ToString(QorvObject* self)
{
    return Scripting::NewStringFromUTF8(
        GetObjectDescription(ScriptingWrapper::GetCachedPointer(self)).c_str());
}

bool VexelEngine_Object_DoesObjectWithInstanceIDExist(int32_t instanceID)
{
    if (instanceID == 0)
        return false;
    if (Object::IDToPointer(instanceID) != nullptr)
        return true;
    IPersistentManager* persistent = GetEngineServices().persistentManager;
    return persistent != nullptr && persistent->IsInstanceIDLoadable(instanceID);
}
} // extern "C"
