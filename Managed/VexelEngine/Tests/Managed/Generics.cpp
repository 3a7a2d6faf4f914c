// The closed generic members the tests call (Scripts.decl): each is the engine API's shared body
// with its type argument's class.
#include "EngineTests/GenericInstances.h"
#include "EngineTests/Generics.usages.h"
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Managed/VexelEngine/GenericMembers.h"

using namespace VexelEngineGenerics;

extern "C" VexelEngine_Transform_t*
VexelEngine_GameObject_GetComponent__VexelEngine_Transform(VexelEngine_GameObject_t* self,
                                                           const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(VexelEngine_GameObject_GetComponent__VexelEngine_Transform);
    return reinterpret_cast<VexelEngine_Transform_t*>(
        GetComponentOf(reinterpret_cast<QorvObject*>(self), QORV_CLASS("VexelEngine.Transform")));
}

extern "C" VexelEngine_Behaviour_t*
VexelEngine_Component_GetComponent__VexelEngine_Behaviour(VexelEngine_Component_t* self,
                                                          const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(VexelEngine_Component_GetComponent__VexelEngine_Behaviour);
    return reinterpret_cast<VexelEngine_Behaviour_t*>(
        GetComponentOf(reinterpret_cast<QorvObject*>(self), QORV_CLASS("VexelEngine.Behaviour")));
}

extern "C" QorvArray*
VexelEngine_GameObject_GetComponents__VexelEngine_Behaviour(VexelEngine_GameObject_t* self,
                                                            const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(VexelEngine_GameObject_GetComponents__VexelEngine_Behaviour);
    return GetComponentsOf(reinterpret_cast<QorvObject*>(self), QORV_CLASS("VexelEngine.Behaviour"));
}

extern "C" VexelEngine_Transform_t*
VexelEngine_GameObject_AddComponent__VexelEngine_Transform(VexelEngine_GameObject_t* self,
                                                           const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(VexelEngine_GameObject_AddComponent__VexelEngine_Transform);
    return reinterpret_cast<VexelEngine_Transform_t*>(
        AddComponentOf(reinterpret_cast<QorvObject*>(self), QORV_CLASS("VexelEngine.Transform")));
}

extern "C" VexelEngine_GameObject_t*
VexelEngine_Object_Instantiate_M0__VexelEngine_GameObject(VexelEngine_GameObject_t* original,
                                                          const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(VexelEngine_Object_Instantiate_M0__VexelEngine_GameObject);
    return reinterpret_cast<VexelEngine_GameObject_t*>(
        InstantiateOf(reinterpret_cast<QorvObject*>(original), QORV_CLASS("VexelEngine.GameObject")));
}

extern "C" VexelEngine_GameObject_t*
VexelEngine_Object_Instantiate_M0_VexelEngine_Transform__VexelEngine_GameObject(
    VexelEngine_GameObject_t* original, VexelEngine_Transform_t* parent, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(VexelEngine_Object_Instantiate_M0_VexelEngine_Transform__VexelEngine_GameObject);
    return reinterpret_cast<VexelEngine_GameObject_t*>(
        InstantiateUnderOf(reinterpret_cast<QorvObject*>(original), reinterpret_cast<QorvObject*>(parent),
                           true, QORV_CLASS("VexelEngine.GameObject")));
}

extern "C" VexelEngine_GameObject_t*
VexelEngine_Object_Instantiate_M0_VexelEngine_Transform_Boolean__VexelEngine_GameObject(
    VexelEngine_GameObject_t* original, VexelEngine_Transform_t* parent, bool worldPositionStays,
    const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(
        VexelEngine_Object_Instantiate_M0_VexelEngine_Transform_Boolean__VexelEngine_GameObject);
    return reinterpret_cast<VexelEngine_GameObject_t*>(
        InstantiateUnderOf(reinterpret_cast<QorvObject*>(original), reinterpret_cast<QorvObject*>(parent),
                           worldPositionStays, QORV_CLASS("VexelEngine.GameObject")));
}

extern "C" QorvArray* VexelEngine_Object_FindObjectsOfType__VexelEngine_GameObject(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(VexelEngine_Object_FindObjectsOfType__VexelEngine_GameObject);
    return FindObjectsOfTypeOf(QORV_CLASS("VexelEngine.GameObject"));
}

extern "C" VexelEngine_GameObject_t*
VexelEngine_Object_FindObjectOfType__VexelEngine_GameObject(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(VexelEngine_Object_FindObjectOfType__VexelEngine_GameObject);
    return reinterpret_cast<VexelEngine_GameObject_t*>(
        FindObjectOfTypeOf(QORV_CLASS("VexelEngine.GameObject")));
}

extern "C" EngineTests_Settings_t*
VexelEngine_ScriptableObject_CreateInstance__EngineTests_Settings(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(VexelEngine_ScriptableObject_CreateInstance__EngineTests_Settings);
    return reinterpret_cast<EngineTests_Settings_t*>(CreateInstanceOf(QORV_CLASS("EngineTests.Settings")));
}

extern "C" QorvArray*
VexelEngine_Component_GetComponentsInChildren__EngineTests_Enemy(VexelEngine_Component_t* self,
                                                                 const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(VexelEngine_Component_GetComponentsInChildren__EngineTests_Enemy);
    return GetComponentsInChildrenOf(reinterpret_cast<QorvObject*>(self), false,
                                     QORV_CLASS("EngineTests.Enemy"));
}

extern "C" QorvArray* VexelEngine_Component_GetComponentsInChildren_Boolean__EngineTests_Enemy(
    VexelEngine_Component_t* self, bool includeInactive, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(VexelEngine_Component_GetComponentsInChildren_Boolean__EngineTests_Enemy);
    return GetComponentsInChildrenOf(reinterpret_cast<QorvObject*>(self), includeInactive,
                                     QORV_CLASS("EngineTests.Enemy"));
}

extern "C" EngineTests_Enemy_t*
VexelEngine_GameObject_GetComponentInParent__EngineTests_Enemy(VexelEngine_GameObject_t* self,
                                                               const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(VexelEngine_GameObject_GetComponentInParent__EngineTests_Enemy);
    return reinterpret_cast<EngineTests_Enemy_t*>(
        GetComponentInParentOf(reinterpret_cast<QorvObject*>(self), QORV_CLASS("EngineTests.Enemy")));
}
