#pragma once
// The 71 built-in engine messages, in their registration order. Each record names the message,
// the type of the value sent with it and its options (MessageIdentifier.h); the message handler
// numbers them by name at start-up ("ForceRecreateCollider" 0, "OnAnimatorIK" 1, ...,
// "OnWillRenderObject" 69); "OnDestroyedComponent" stays out of the table (id -1).
//
// The parameter types are the static records of their classes (Collider, Mesh, GameObject,
// Vexel::Component, ...) and of the non-object types registered by RegisterMessageParameterTypes
// ("int", "bool", "Collision", ...). The 2D joint class of "OnJointBreak2D" is not part of this
// build: its record stays unregistered.
#include <cstddef>
#include "Runtime/Objects/MessageIdentifier.h"

template <class T> class dynamic_array;
class TypeManager;

constexpr size_t kBuiltinMessageCount = 71;

extern MessageIdentifier kOnTriggerEnter;
extern MessageIdentifier kOnTriggerExit;
extern MessageIdentifier kOnTriggerStay;
extern MessageIdentifier kOnCollisionEnter;
extern MessageIdentifier kOnCollisionExit;
extern MessageIdentifier kOnCollisionStay;
extern MessageIdentifier kOnCollisionEnter2D;
extern MessageIdentifier kOnCollisionExit2D;
extern MessageIdentifier kOnCollisionStay2D;
extern MessageIdentifier kOnTriggerEnter2D;
extern MessageIdentifier kOnTriggerExit2D;
extern MessageIdentifier kOnTriggerStay2D;
extern MessageIdentifier kOnJointBreak2D;
extern MessageIdentifier kOnJointBreak;
extern MessageIdentifier kOnTransformChanged;
extern MessageIdentifier kOnBeforeTransformParentChanged;
extern MessageIdentifier kOnTransformParentChanged;
extern MessageIdentifier kOnTransformChildrenChanged;
extern MessageIdentifier kOnParticleCollision;
extern MessageIdentifier kOnParticleTrigger;
extern MessageIdentifier kOnDidModifyMeshValidity;
extern MessageIdentifier kOnDidModifyMeshDelete;
extern MessageIdentifier kOnDidModifyMeshBounds;
extern MessageIdentifier kOnDidModifyMesh;
extern MessageIdentifier kOnLayersChanged;
extern MessageIdentifier kOnDestroyedComponent;
extern MessageIdentifier kOnDidAddComponent;
extern MessageIdentifier kOnDidRemoveComponent;
extern MessageIdentifier kOnBecameVisible;
extern MessageIdentifier kOnBecameInvisible;
extern MessageIdentifier kOnWillRenderObject;
extern MessageIdentifier kOnPreCull;
extern MessageIdentifier kOnPostRender;
extern MessageIdentifier kOnPreRender;
extern MessageIdentifier kOnControllerColliderHit;
extern MessageIdentifier kOnAnimatorMove;
extern MessageIdentifier kOnAnimatorMoveBuiltin;
extern MessageIdentifier kOnAnimatorIK;
extern MessageIdentifier kForceRecreateCollider;
extern MessageIdentifier kOnServerInitialized;
extern MessageIdentifier kOnPlayerConnected;
extern MessageIdentifier kOnConnectedToServer;
extern MessageIdentifier kOnPlayerDisconnected;
extern MessageIdentifier kOnDisconnectedFromServer;
extern MessageIdentifier kOnFailedToConnect;
extern MessageIdentifier kOnFailedToConnectToMasterServer;
extern MessageIdentifier kOnDisconnectedFromMasterServer;
extern MessageIdentifier kOnMasterServerEvent;
extern MessageIdentifier kOnLevelWasLoaded;
extern MessageIdentifier kOnApplicationPause;
extern MessageIdentifier kOnApplicationFocus;
extern MessageIdentifier kOnApplicationQuit;
extern MessageIdentifier kOnTerrainChanged;
extern MessageIdentifier kOnDidModifyAnimatorController;
extern MessageIdentifier kOnDidModifyMotion;
extern MessageIdentifier kOnDidDeleteMotion;
extern MessageIdentifier kOnDidVelocityChange;
extern MessageIdentifier kOnDidModifyAvatar;
extern MessageIdentifier kOnRectTransformRemoved;
extern MessageIdentifier kOnDidModifyAudioMixer;
extern MessageIdentifier kOnChangeAudioMixerFloat;
extern MessageIdentifier kOnChangeAudioMixerMute;
extern MessageIdentifier kOnChangeAudioMixerSolo;
extern MessageIdentifier kOnChangeAudioMixerBypassGroupEffects;
extern MessageIdentifier kOnChangeAudioMixerBypassSingleEffect;
extern MessageIdentifier kOnRectTransformDimensionsChange;
extern MessageIdentifier kOnMovieEvent;
extern MessageIdentifier kOnCanvasGroupChanged;
extern MessageIdentifier kOnCanvasHierarchyChanged;
extern MessageIdentifier kOnSetPolygon2D;
extern MessageIdentifier kOnMeshFilterChanged;

// The registration list: the built-in records in table order. It exists between the start-up
// registry's initialisation and clean-up passes; empty outside them.
const dynamic_array<MessageIdentifier*>& GetRegisteredMessageIdentifiers();
// The list of registered messages, filled with the built-in ones when the object model starts and
// freed when it stops.
void InitializeBuiltinMessageList();
void CleanupBuiltinMessageList();

// Registers the non-object types that messages carry: "int" 100000, "bool" 100001, "float"
// 100002, "CilObject" 100003 (a managed object), "Collision" 100004, "Vector3f" 100005,
// "RootMotionData" 100006, "Collision2D" 100007, "AudioMixerLiveUpdateFloat" 100008,
// "AudioMixerLiveUpdateBool" 100009, "Polygon2D" 100010, "void" 100011.
void RegisterMessageParameterTypes(TypeManager& types);
