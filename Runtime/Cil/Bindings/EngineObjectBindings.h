#pragma once
// The native bodies of the internal calls of VexelEngine.Object, Component, GameObject, Behaviour,
// ScriptableObject and UnhandledExceptionHandler.
//
// Each body is named after its call's full name ("VexelEngine.Object::get_name" is
// VexelEngine_Object_get_name), with C linkage; the generated internal-call table binds them.
//
// Receivers and engine-object arguments are read through their m_NativePtr; a null or dead one
// raises System.NullReferenceException where the body needs the object. A component without a game
// object raises the same from every body that needs the game object (searches, tags, messages).
//
// Texts the bodies log or raise:
//   kLayerRangeError, kUndefinedTagError ("Tag: %s is not defined."), kNullTagError,
//   kUndefinedTagIdError, kDetachedComponentError, kMainThreadError, the AddComponent refusals,
//   and the scriptable-object creation texts below.
//
// Thread rules: main thread, except EnsureRunningOnMainThread and
// NativeUnhandledExceptionHandler, whose purpose is to tell threads apart.
#include <cstdint>

struct Quaternionf;
struct QorvArray;
struct QorvObject;
struct QorvString;
struct Vector3f;

namespace EngineBindings
{
constexpr const char* kLayerRangeError =
    "A game object can only be in one layer. The layer needs to be in the range [0...31]";
constexpr const char* kNullTagError = "Tag: tag name is null.";
constexpr const char* kUndefinedTagError = "Tag: %s is not defined.";
constexpr const char* kUndefinedTagIdError = "GameObject has undefined tag!";
constexpr const char* kDetachedComponentError = "The component is not attached to any game object!";
constexpr const char* kMainThreadError = "EnsureRunningOnMainThread can only be called from the main thread";
constexpr const char* kAddInvalidTypeWarning = "AddComponent asking for invalid type";
constexpr const char* kAddScriptBaseError = "AddComponent with CilBehaviour is not allowed. Create a class "
                                            "that derives from CilBehaviour and add it instead.";
constexpr const char* kAddNotEngineTypeWarning =
    "AddComponent asking for \"%s\" which is not a Vexel engine type.";
constexpr const char* kScriptableObjectNewWarning =
    "%s%s%s must be instantiated using the ScriptableObject.CreateInstance method instead of new %s.";
constexpr const char* kNoScriptError =
    "Instance of %s couldn't be created because there is no script with that name.";
constexpr const char* kNotScriptableObjectError =
    "Instance of %s couldn't be created. The the script class needs to derive from ScriptableObject.";
constexpr const char* kScriptNotCompiledError =
    "Instance of %s couldn't be created. All script needs to successfully compile first!";

} // namespace EngineBindings

extern "C"
{
    // --- VexelEngine.Object ----------------------------------------------------------------------
    QorvObject* VexelEngine_Object_Internal_CloneSingle(QorvObject* data);
    QorvObject* VexelEngine_Object_Internal_CloneSingleWithParent(QorvObject* data, QorvObject* parent,
                                                                  bool worldPositionStays);
    QorvObject* VexelEngine_Object_INTERNAL_CALL_Internal_InstantiateSingle(QorvObject* data,
                                                                            const Vector3f* position,
                                                                            const Quaternionf* rotation);
    QorvObject* VexelEngine_Object_INTERNAL_CALL_Internal_InstantiateSingleWithParent(
        QorvObject* data, QorvObject* parent, const Vector3f* position, const Quaternionf* rotation);
    // The byte offset of the instance id inside every engine object.
    int32_t VexelEngine_Object_GetOffsetOfInstanceIDInCPlusPlusObject();
    void VexelEngine_Object_EnsureRunningOnMainThread();
    void VexelEngine_Object_Destroy(QorvObject* object, float delay);
    void VexelEngine_Object_DestroyObject(QorvObject* object, float delay);
    void VexelEngine_Object_DestroyImmediate(QorvObject* object, bool allowDestroyingAssets);
    QorvArray* VexelEngine_Object_FindObjectsOfType(QorvObject* type);
    QorvArray* VexelEngine_Object_FindSceneObjectsOfType(QorvObject* type);
    QorvArray* VexelEngine_Object_FindObjectsOfTypeIncludingAssets(QorvObject* type);
    QorvString* VexelEngine_Object_get_name(QorvObject* self);
    void VexelEngine_Object_set_name(QorvObject* self, QorvString* value);
    int32_t VexelEngine_Object_get_hideFlags(QorvObject* self);
    void VexelEngine_Object_set_hideFlags(QorvObject* self, int32_t value);
    // "null" for a null or dead wrapper, else "<name> (<class>)".
    QorvString* VexelEngine_Object_ToString(QorvObject* self);
    void VexelEngine_Object_DontDestroyOnLoad(QorvObject* target);
    bool VexelEngine_Object_DoesObjectWithInstanceIDExist(int32_t instanceID);

    // --- VexelEngine.Component -------------------------------------------------------------------
    QorvObject* VexelEngine_Component_get_transform(QorvObject* self);
    QorvObject* VexelEngine_Component_get_gameObject(QorvObject* self);
    // Writes the component (or null) into the word before `oneFurtherThanResult`.
    void VexelEngine_Component_GetComponentFastPath(QorvObject* self, QorvObject* type,
                                                    intptr_t oneFurtherThanResult);
    QorvObject* VexelEngine_Component_GetComponent(QorvObject* self, QorvString* typeName);
    void VexelEngine_Component_GetComponentsForListInternal(QorvObject* self, QorvObject* type,
                                                            QorvObject* list);
    bool VexelEngine_Component_CompareTag(QorvObject* self, QorvString* tag);
    void VexelEngine_Component_SendMessageUpwards(QorvObject* self, QorvString* name, QorvObject* value,
                                                  int32_t options);
    void VexelEngine_Component_SendMessage(QorvObject* self, QorvString* name, QorvObject* value,
                                           int32_t options);
    void VexelEngine_Component_BroadcastMessage(QorvObject* self, QorvString* name, QorvObject* value,
                                                int32_t options);

    // --- VexelEngine.GameObject ------------------------------------------------------------------
    QorvObject* VexelEngine_GameObject_GetComponent(QorvObject* self, QorvObject* type);
    void VexelEngine_GameObject_GetComponentFastPath(QorvObject* self, QorvObject* type,
                                                     intptr_t oneFurtherThanResult);
    QorvObject* VexelEngine_GameObject_GetComponentInChildren(QorvObject* self, QorvObject* type,
                                                              bool includeInactive);
    QorvObject* VexelEngine_GameObject_GetComponentInParent(QorvObject* self, QorvObject* type);
    QorvObject* VexelEngine_GameObject_GetComponentsInternal(QorvObject* self, QorvObject* type,
                                                             bool useSearchTypeAsArrayReturnType,
                                                             bool recursive, bool includeInactive,
                                                             bool reverse, QorvObject* list);
    QorvObject* VexelEngine_GameObject_get_transform(QorvObject* self);
    int32_t VexelEngine_GameObject_get_layer(QorvObject* self);
    void VexelEngine_GameObject_set_layer(QorvObject* self, int32_t layer);
    void VexelEngine_GameObject_SetActive(QorvObject* self, bool value);
    bool VexelEngine_GameObject_get_activeSelf(QorvObject* self);
    bool VexelEngine_GameObject_get_activeInHierarchy(QorvObject* self);
    QorvString* VexelEngine_GameObject_get_tag(QorvObject* self);
    void VexelEngine_GameObject_set_tag(QorvObject* self, QorvString* tag);
    bool VexelEngine_GameObject_CompareTag(QorvObject* self, QorvString* tag);
    void VexelEngine_GameObject_SendMessage(QorvObject* self, QorvString* name, QorvObject* value,
                                            int32_t options);
    void VexelEngine_GameObject_BroadcastMessage(QorvObject* self, QorvString* name, QorvObject* value,
                                                 int32_t options);
    QorvObject* VexelEngine_GameObject_Internal_AddComponentWithType(QorvObject* self, QorvObject* type);
    void VexelEngine_GameObject_Internal_CreateGameObject(QorvObject* self, QorvString* name);
    QorvObject* VexelEngine_GameObject_Find(QorvString* name);

    // --- VexelEngine.Behaviour -------------------------------------------------------------------
    bool VexelEngine_Behaviour_get_enabled(QorvObject* self);
    void VexelEngine_Behaviour_set_enabled(QorvObject* self, bool value);

    // --- VexelEngine.ScriptableObject and VexelEngine.UnhandledExceptionHandler -------------------
    void VexelEngine_ScriptableObject_Internal_CreateScriptableObject(QorvObject* self);
    QorvObject* VexelEngine_ScriptableObject_CreateInstance(QorvString* className);
    QorvObject* VexelEngine_ScriptableObject_CreateInstanceFromType(QorvObject* type);
    void VexelEngine_UnhandledExceptionHandler_NativeUnhandledExceptionHandler();
} // extern "C"
