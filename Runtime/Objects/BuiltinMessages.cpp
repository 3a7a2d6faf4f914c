/*
 * Defines the built-in messages as global records and publishes them through one heap-allocated
 * list. Each record pairs a name with the type record of the value sent, or null when there is
 * none, and with option flags. InitializeBuiltinMessageList copies the record addresses from a
 * fixed table into the list, GetRegisteredMessageIdentifiers hands the list out, and
 * CleanupBuiltinMessageList frees it. RegisterMessageParameterTypes enters the non-object
 * parameter types in a TypeManager, using the same type records the messages point to. A new
 * message needs its definition, a table entry, an extern declaration and a higher
 * kBuiltinMessageCount.
 */
#include "Runtime/Objects/BuiltinMessages.h"
#include "Runtime/Math/Vector3f.h"
#include "Runtime/Memory/DynamicArray.h"
#include "Runtime/Objects/RTTI.h"
#include "Runtime/Objects/TypeManager.h"

// Classes of other modules whose records the messages name, and the non-object parameter types.
class Collider;
class Collider2D;
class GameObject;
class Mesh;
class Joint2D;
namespace Vexel
{
// Must be declared inside Vexel: a global Component would be a different class, and TypeContainer
// would then give a different type record.
class Component;
}
// These types serve only as template arguments whose static rtti record has its address taken, so
// a declaration without the definition is enough here.
struct CilObject;
class Collision;
class Collision2D;
struct RootMotionData;
struct AudioMixerLiveUpdateFloat;
struct AudioMixerLiveUpdateBool;
class Polygon2D;

// constinit makes the compiler reject a record that needs run-time construction. The records are
// therefore complete before any dynamic initializer runs, and code in other translation units can
// use them during start-up without depending on initialization order.
constinit MessageIdentifier kOnTriggerEnter("OnTriggerEnter", &TypeContainer<Collider>::rtti, kSendToScripts);
constinit MessageIdentifier kOnTriggerExit("OnTriggerExit", &TypeContainer<Collider>::rtti, kSendToScripts);
constinit MessageIdentifier kOnTriggerStay("OnTriggerStay", &TypeContainer<Collider>::rtti, kSendToScripts);
// Collision messages carry a Collision, which RegisterMessageParameterTypes registers as a
// non-object type, whereas the trigger messages above carry the Collider class itself.
constinit MessageIdentifier kOnCollisionEnter("OnCollisionEnter", &TypeContainer<Collision>::rtti,
                                              kSendToScripts);
constinit MessageIdentifier kOnCollisionExit("OnCollisionExit", &TypeContainer<Collision>::rtti,
                                             kSendToScripts);
constinit MessageIdentifier kOnCollisionStay("OnCollisionStay", &TypeContainer<Collision>::rtti,
                                             kSendToScripts);
// The 2D messages are separate records with their own parameter types, so a handler for the 3D
// message of similar name does not share a type with them.
constinit MessageIdentifier kOnCollisionEnter2D("OnCollisionEnter2D", &TypeContainer<Collision2D>::rtti,
                                                kSendToScripts);
constinit MessageIdentifier kOnCollisionExit2D("OnCollisionExit2D", &TypeContainer<Collision2D>::rtti,
                                               kSendToScripts);
constinit MessageIdentifier kOnCollisionStay2D("OnCollisionStay2D", &TypeContainer<Collision2D>::rtti,
                                               kSendToScripts);
constinit MessageIdentifier kOnTriggerEnter2D("OnTriggerEnter2D", &TypeContainer<Collider2D>::rtti,
                                              kSendToScripts);
constinit MessageIdentifier kOnTriggerExit2D("OnTriggerExit2D", &TypeContainer<Collider2D>::rtti,
                                             kSendToScripts);
constinit MessageIdentifier kOnTriggerStay2D("OnTriggerStay2D", &TypeContainer<Collider2D>::rtti,
                                             kSendToScripts);
constinit MessageIdentifier kOnJointBreak2D("OnJointBreak2D", &TypeContainer<Joint2D>::rtti, kSendToScripts);
// Unlike its 2D counterpart, which names a joint class, this message carries a plain float.
constinit MessageIdentifier kOnJointBreak("OnJointBreak", &TypeContainer<float>::rtti, kSendToScripts);
// Carries an int and has no kSendToScripts, in contrast to the three hierarchy messages that
// follow, which have the script flag and carry no value.
constinit MessageIdentifier kOnTransformChanged("OnTransformChanged", &TypeContainer<int>::rtti,
                                                kMessageOptionsNone);
constinit MessageIdentifier kOnBeforeTransformParentChanged("OnBeforeTransformParentChanged", nullptr,
                                                            kSendToScripts);
constinit MessageIdentifier kOnTransformParentChanged("OnTransformParentChanged", nullptr, kSendToScripts);
constinit MessageIdentifier kOnTransformChildrenChanged("OnTransformChildrenChanged", nullptr,
                                                        kSendToScripts);
// The parameter is the GameObject class, while OnParticleTrigger below sends no value at all.
constinit MessageIdentifier kOnParticleCollision("OnParticleCollision", &TypeContainer<GameObject>::rtti,
                                                 kSendToScripts);
constinit MessageIdentifier kOnParticleTrigger("OnParticleTrigger", nullptr, kSendToScripts);
constinit MessageIdentifier kOnDidModifyMeshValidity("OnDidModifyMeshValidity", nullptr, kMessageOptionsNone);
// Of the four mesh messages in this group, only the delete message names the Mesh; the validity,
// bounds and general change messages have a null type.
constinit MessageIdentifier kOnDidModifyMeshDelete("OnDidModifyMeshDelete", &TypeContainer<Mesh>::rtti,
                                                   kMessageOptionsNone);
constinit MessageIdentifier kOnDidModifyMeshBounds("OnDidModifyMeshBounds", nullptr, kMessageOptionsNone);
constinit MessageIdentifier kOnDidModifyMesh("OnDidModifyMesh", nullptr, kMessageOptionsNone);
constinit MessageIdentifier kOnLayersChanged("OnLayersChanged", nullptr, kMessageOptionsNone);
// The one record with kExcludeFromMessageTable. It still has an entry in kBuiltinMessages and
// counts towards the 71, so the exclusion depends on the flag and not on absence from the list.
constinit MessageIdentifier kOnDestroyedComponent("OnDestroyedComponent", nullptr, kExcludeFromMessageTable);
// The add and remove messages both carry the component concerned, typed as the base class
// Vexel::Component.
constinit MessageIdentifier kOnDidAddComponent("OnDidAddComponent", &TypeContainer<Vexel::Component>::rtti,
                                               kMessageOptionsNone);
constinit MessageIdentifier kOnDidRemoveComponent("OnDidRemoveComponent",
                                                  &TypeContainer<Vexel::Component>::rtti,
                                                  kMessageOptionsNone);
// The two visibility messages lack kDontSendToDisabledScripts, which the four rendering messages
// after them combine with kSendToScripts.
constinit MessageIdentifier kOnBecameVisible("OnBecameVisible", nullptr, kSendToScripts);
constinit MessageIdentifier kOnBecameInvisible("OnBecameInvisible", nullptr, kSendToScripts);
constinit MessageIdentifier kOnWillRenderObject("OnWillRenderObject", nullptr,
                                                kSendToScripts | kDontSendToDisabledScripts);
constinit MessageIdentifier kOnPreCull("OnPreCull", nullptr, kSendToScripts | kDontSendToDisabledScripts);
constinit MessageIdentifier kOnPostRender("OnPostRender", nullptr,
                                          kSendToScripts | kDontSendToDisabledScripts);
constinit MessageIdentifier kOnPreRender("OnPreRender", nullptr, kSendToScripts | kDontSendToDisabledScripts);
// The value is typed as CilObject, a managed object, so this record names no native collision
// class as its parameter.
constinit MessageIdentifier kOnControllerColliderHit("OnControllerColliderHit",
                                                     &TypeContainer<CilObject>::rtti, kSendToScripts);
constinit MessageIdentifier kOnAnimatorMove("OnAnimatorMove", nullptr,
                                            kSendToScripts | kDontSendToDisabledScripts);
// Separate from OnAnimatorMove: this one carries RootMotionData and has no script flag, while the
// script message above sends no value.
constinit MessageIdentifier kOnAnimatorMoveBuiltin("OnAnimatorMoveBuiltin",
                                                   &TypeContainer<RootMotionData>::rtti, kMessageOptionsNone);
constinit MessageIdentifier kOnAnimatorIK("OnAnimatorIK", &TypeContainer<int>::rtti,
                                          kSendToScripts | kDontSendToDisabledScripts);
constinit MessageIdentifier kForceRecreateCollider("ForceRecreateCollider", nullptr, kMessageOptionsNone);
// The value travels as an int, and the fourth argument adds a type name beside it. The name
// belongs to the single message: other records with an int use a different name or none, although
// all of them share the same int type record.
constinit MessageIdentifier kOnServerInitialized("OnServerInitialized", &TypeContainer<int>::rtti,
                                                 kSendToScripts, "NetworkPlayer");
constinit MessageIdentifier kOnPlayerConnected("OnPlayerConnected", &TypeContainer<int>::rtti, kSendToScripts,
                                               "NetworkPlayer");
constinit MessageIdentifier kOnConnectedToServer("OnConnectedToServer", nullptr, kSendToScripts);
constinit MessageIdentifier kOnPlayerDisconnected("OnPlayerDisconnected", &TypeContainer<int>::rtti,
                                                  kSendToScripts, "NetworkPlayer");
// Same int parameter as the player messages but a different type name.
// OnDisconnectedFromMasterServer repeats this name, just as the two failed-connection messages
// share theirs.
constinit MessageIdentifier kOnDisconnectedFromServer("OnDisconnectedFromServer", &TypeContainer<int>::rtti,
                                                      kSendToScripts, "NetworkDisconnection");
constinit MessageIdentifier kOnFailedToConnect("OnFailedToConnect", &TypeContainer<int>::rtti, kSendToScripts,
                                               "NetworkConnectionError");
constinit MessageIdentifier kOnFailedToConnectToMasterServer("OnFailedToConnectToMasterServer",
                                                             &TypeContainer<int>::rtti, kSendToScripts,
                                                             "NetworkConnectionError");
constinit MessageIdentifier kOnDisconnectedFromMasterServer("OnDisconnectedFromMasterServer",
                                                            &TypeContainer<int>::rtti, kSendToScripts,
                                                            "NetworkDisconnection");
constinit MessageIdentifier kOnMasterServerEvent("OnMasterServerEvent", &TypeContainer<int>::rtti,
                                                 kSendToScripts, "MasterServerEvent");
// A plain int with no fourth argument, unlike the network messages before it.
constinit MessageIdentifier kOnLevelWasLoaded("OnLevelWasLoaded", &TypeContainer<int>::rtti, kSendToScripts);
// One message covers both directions, since the bool tells them apart; the focus message works the
// same way, and the quit message needs no value.
constinit MessageIdentifier kOnApplicationPause("OnApplicationPause", &TypeContainer<bool>::rtti,
                                                kSendToScripts);
constinit MessageIdentifier kOnApplicationFocus("OnApplicationFocus", &TypeContainer<bool>::rtti,
                                                kSendToScripts);
constinit MessageIdentifier kOnApplicationQuit("OnApplicationQuit", nullptr, kSendToScripts);
// The only record outside the network group that gives a type name along with its int.
constinit MessageIdentifier kOnTerrainChanged("OnTerrainChanged", &TypeContainer<int>::rtti, kSendToScripts,
                                              "TerrainChangedFlags");
constinit MessageIdentifier kOnDidModifyAnimatorController("OnDidModifyAnimatorController", nullptr,
                                                           kMessageOptionsNone);
constinit MessageIdentifier kOnDidModifyMotion("OnDidModifyMotion", nullptr, kMessageOptionsNone);
constinit MessageIdentifier kOnDidDeleteMotion("OnDidDeleteMotion", nullptr, kMessageOptionsNone);
// Carries a Vector3f, registered below under id 100005 so that this type record is known to the
// TypeManager.
constinit MessageIdentifier kOnDidVelocityChange("OnDidVelocityChange", &TypeContainer<Vector3f>::rtti,
                                                 kDontSendToDisabledScripts);
constinit MessageIdentifier kOnDidModifyAvatar("OnDidModifyAvatar", nullptr, kMessageOptionsNone);
constinit MessageIdentifier kOnRectTransformRemoved("OnRectTransformRemoved", nullptr, kSendToScripts);
constinit MessageIdentifier kOnDidModifyAudioMixer("OnDidModifyAudioMixer", nullptr, kMessageOptionsNone);
// A float change has its own parameter type; the mute, solo and two bypass messages below all
// share AudioMixerLiveUpdateBool and are told apart by message alone.
constinit MessageIdentifier kOnChangeAudioMixerFloat("OnChangeAudioMixerFloat",
                                                     &TypeContainer<AudioMixerLiveUpdateFloat>::rtti,
                                                     kMessageOptionsNone);
constinit MessageIdentifier kOnChangeAudioMixerMute("OnChangeAudioMixerMute",
                                                    &TypeContainer<AudioMixerLiveUpdateBool>::rtti,
                                                    kMessageOptionsNone);
constinit MessageIdentifier kOnChangeAudioMixerSolo("OnChangeAudioMixerSolo",
                                                    &TypeContainer<AudioMixerLiveUpdateBool>::rtti,
                                                    kMessageOptionsNone);
constinit MessageIdentifier
    kOnChangeAudioMixerBypassGroupEffects("OnChangeAudioMixerBypassGroupEffects",
                                          &TypeContainer<AudioMixerLiveUpdateBool>::rtti,
                                          kMessageOptionsNone);
constinit MessageIdentifier
    kOnChangeAudioMixerBypassSingleEffect("OnChangeAudioMixerBypassSingleEffect",
                                          &TypeContainer<AudioMixerLiveUpdateBool>::rtti,
                                          kMessageOptionsNone);
constinit MessageIdentifier kOnRectTransformDimensionsChange("OnRectTransformDimensionsChange", nullptr,
                                                             kSendToScripts);
constinit MessageIdentifier kOnMovieEvent("OnMovieEvent", &TypeContainer<int>::rtti, kSendToScripts);
constinit MessageIdentifier kOnCanvasGroupChanged("OnCanvasGroupChanged", nullptr, kSendToScripts);
constinit MessageIdentifier kOnCanvasHierarchyChanged("OnCanvasHierarchyChanged", nullptr, kSendToScripts);
// Polygon2D is a non-object parameter type, registered below under id 100010.
constinit MessageIdentifier kOnSetPolygon2D("OnSetPolygon2D", &TypeContainer<Polygon2D>::rtti,
                                            kMessageOptionsNone);
constinit MessageIdentifier kOnMeshFilterChanged("OnMeshFilterChanged", nullptr, kMessageOptionsNone);

namespace
{
// The order here is the order of the published list. The pointers are const but the records are
// not, so code that walks the list can still write to them. An entry holds an address only, which
// keeps every record a single shared instance.
MessageIdentifier* const kBuiltinMessages[] = {
    &kOnTriggerEnter,
    &kOnTriggerExit,
    &kOnTriggerStay,
    &kOnCollisionEnter,
    &kOnCollisionExit,
    &kOnCollisionStay,
    &kOnCollisionEnter2D,
    &kOnCollisionExit2D,
    &kOnCollisionStay2D,
    &kOnTriggerEnter2D,
    &kOnTriggerExit2D,
    &kOnTriggerStay2D,
    &kOnJointBreak2D,
    &kOnJointBreak,
    &kOnTransformChanged,
    &kOnBeforeTransformParentChanged,
    &kOnTransformParentChanged,
    &kOnTransformChildrenChanged,
    &kOnParticleCollision,
    &kOnParticleTrigger,
    &kOnDidModifyMeshValidity,
    &kOnDidModifyMeshDelete,
    &kOnDidModifyMeshBounds,
    &kOnDidModifyMesh,
    &kOnLayersChanged,
    &kOnDestroyedComponent,
    &kOnDidAddComponent,
    &kOnDidRemoveComponent,
    &kOnBecameVisible,
    &kOnBecameInvisible,
    &kOnWillRenderObject,
    &kOnPreCull,
    &kOnPostRender,
    &kOnPreRender,
    &kOnControllerColliderHit,
    &kOnAnimatorMove,
    &kOnAnimatorMoveBuiltin,
    &kOnAnimatorIK,
    &kForceRecreateCollider,
    &kOnServerInitialized,
    &kOnPlayerConnected,
    &kOnConnectedToServer,
    &kOnPlayerDisconnected,
    &kOnDisconnectedFromServer,
    &kOnFailedToConnect,
    &kOnFailedToConnectToMasterServer,
    &kOnDisconnectedFromMasterServer,
    &kOnMasterServerEvent,
    &kOnLevelWasLoaded,
    &kOnApplicationPause,
    &kOnApplicationFocus,
    &kOnApplicationQuit,
    &kOnTerrainChanged,
    &kOnDidModifyAnimatorController,
    &kOnDidModifyMotion,
    &kOnDidDeleteMotion,
    &kOnDidVelocityChange,
    &kOnDidModifyAvatar,
    &kOnRectTransformRemoved,
    &kOnDidModifyAudioMixer,
    &kOnChangeAudioMixerFloat,
    &kOnChangeAudioMixerMute,
    &kOnChangeAudioMixerSolo,
    &kOnChangeAudioMixerBypassGroupEffects,
    &kOnChangeAudioMixerBypassSingleEffect,
    &kOnRectTransformDimensionsChange,
    &kOnMovieEvent,
    &kOnCanvasGroupChanged,
    &kOnCanvasHierarchyChanged,
    &kOnSetPolygon2D,
    &kOnMeshFilterChanged,
};
// Stops the build when an entry is added or dropped without changing kBuiltinMessageCount. With
// 8-byte pointers the division is 568 / 8 = 71. It checks the number only: a message listed twice
// in place of another would still pass.
static_assert(sizeof(kBuiltinMessages) / sizeof(kBuiltinMessages[0]) == kBuiltinMessageCount);

// Null before InitializeBuiltinMessageList and again after CleanupBuiltinMessageList; this file's
// functions use null as the sign that no list exists.
dynamic_array<MessageIdentifier*>* s_RegisteredMessages = nullptr;

} // namespace

// Call once per start, paired with CleanupBuiltinMessageList. The null test guards only the
// allocation, while the loop appends each time, so a second call without clean-up in between would
// leave 142 entries.
void InitializeBuiltinMessageList()
{
    // The label appears twice for two purposes: the first places the array object itself, the
    // second goes to its constructor.
    if (s_RegisteredMessages == nullptr)
        s_RegisteredMessages = SK_NEW(dynamic_array<MessageIdentifier*>, kMemBaseObject)(kMemBaseObject);
    for (MessageIdentifier* message : kBuiltinMessages)
        s_RegisteredMessages->push_back(message);
}

// Frees the array of pointers only. The records are globals and outlive it, so the list can be
// built again by another InitializeBuiltinMessageList call.
void CleanupBuiltinMessageList()
{
    // The label has to match the one given to SK_NEW above.
    SK_DELETE(s_RegisteredMessages, kMemBaseObject);
    // Resetting to null makes later reads fall back to the empty list and lets the next
    // initialization allocate afresh.
    s_RegisteredMessages = nullptr;
}


// Returns a reference, not a copy. One taken while the list exists dangles after
// CleanupBuiltinMessageList, and one taken before initialization keeps referring to the empty
// array, so fetch it again after either call.
const dynamic_array<MessageIdentifier*>& GetRegisteredMessageIdentifiers()
{
    // Built on the first call, whether or not the real list exists, and kept until the program
    // exits, so callers get a valid reference at any stage and can loop over it without a null
    // test.
    static const dynamic_array<MessageIdentifier*> s_Empty(kMemBaseObject);
    return s_RegisteredMessages != nullptr ? *s_RegisteredMessages : s_Empty;
}

// Covers the types that are not object classes. Collider, Collider2D, GameObject, Mesh and
// Vexel::Component also appear as message parameters but are not registered here.
void RegisterMessageParameterTypes(TypeManager& types)
{
    // The ids run without gaps from 100000 to 100011. Each call passes the address of the same
    // static record the messages hold, so a message's type pointer and the registered type are one
    // object and can be matched by address.
    types.RegisterNonObjectType(100000, &TypeContainer<int>::rtti, "int", "");
    types.RegisterNonObjectType(100001, &TypeContainer<bool>::rtti, "bool", "");
    types.RegisterNonObjectType(100002, &TypeContainer<float>::rtti, "float", "");
    types.RegisterNonObjectType(100003, &TypeContainer<CilObject>::rtti, "CilObject", "");
    types.RegisterNonObjectType(100004, &TypeContainer<Collision>::rtti, "Collision", "");
    types.RegisterNonObjectType(100005, &TypeContainer<Vector3f>::rtti, "Vector3f", "");
    types.RegisterNonObjectType(100006, &TypeContainer<RootMotionData>::rtti, "RootMotionData", "");
    types.RegisterNonObjectType(100007, &TypeContainer<Collision2D>::rtti, "Collision2D", "");
    types.RegisterNonObjectType(100008, &TypeContainer<AudioMixerLiveUpdateFloat>::rtti,
                                "AudioMixerLiveUpdateFloat", "");
    types.RegisterNonObjectType(100009, &TypeContainer<AudioMixerLiveUpdateBool>::rtti,
                                "AudioMixerLiveUpdateBool", "");
    types.RegisterNonObjectType(100010, &TypeContainer<Polygon2D>::rtti, "Polygon2D", "");
    // No message above uses this record: those without a value hold a null type pointer instead,
    // so void and null are distinct here.
    types.RegisterNonObjectType(100011, &TypeContainer<void>::rtti, "void", "");
}
