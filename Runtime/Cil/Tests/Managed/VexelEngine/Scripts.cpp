// The methods of the Cil tests' script classes (Scripts.decl): the script method cache only looks
// at their signatures, so each body does nothing (a coroutine answers no enumerator).
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "VexelEngine/AudioFilter.h"
#include "VexelEngine/AudioFilterArrayOnly.h"
#include "VexelEngine/AudioFilterDoubles.h"
#include "VexelEngine/AudioFilterObjects.h"
#include "VexelEngine/BaseUpdate.h"
#include "VexelEngine/CoroutineStart.h"
#include "VexelEngine/CoroutineUpdate.h"
#include "VexelEngine/DerivedUpdate.h"
#include "VexelEngine/LevelLoaded.h"
#include "VexelEngine/MessageShapes.h"
#include "VexelEngine/NetworkViewInfoOnly.h"
#include "VexelEngine/NetworkViewStream.h"
#include "VexelEngine/NetworkViewStreamAndInfo.h"
#include "VexelEngine/NotAScript.h"
#include "VexelEngine/ObjectMessages.h"
#include "VexelEngine/PlainStart.h"
#include "VexelEngine/RemoteCalls.h"
#include "VexelEngine/StaticUpdate.h"
#include "VexelEngine/UpdateWithParameter.h"

// Defines C-linkage bodies for managed script methods, with signatures that vary in the ways that
// matter to message lookup: parameter count, parameter type, return type, and instance or static.
// An instance method takes its receiver first, then its managed parameters, then a trailing
// QorvMethod pointer; a static one starts without a receiver. The functions share no state, call
// nothing and can run in any order. Parameters stay unnamed because no body reads them. Since C
// linkage allows no overloads, the class name inside each symbol is what keeps equal message names
// apart, as with the several Update and OnAudioFilterRead functions.
extern "C" void Scripts_AudioFilter_OnAudioFilterRead(Scripts_AudioFilter_t*, QorvArray*, int32_t,
                                                      const QorvMethod*)
{
}

// Takes the array without the int32_t that AudioFilter's method has after it, so the same message
// name is present with one parameter fewer.
extern "C" void Scripts_AudioFilterArrayOnly_OnAudioFilterRead(Scripts_AudioFilterArrayOnly_t*, QorvArray*,
                                                               const QorvMethod*)
{
}

// Apart from the receiver, this is the same C signature as AudioFilter's. QorvArray* says nothing
// about the element type, so a difference in elements can only be seen in the class's metadata,
// not in this function.
extern "C" void Scripts_AudioFilterDoubles_OnAudioFilterRead(Scripts_AudioFilterDoubles_t*, QorvArray*,
                                                             int32_t, const QorvMethod*)
{
}

// Has two parameters, as AudioFilter's method does, but both are plain object references. A check
// that only counted parameters could not tell the two apart; one that compares types can.
extern "C" void Scripts_AudioFilterObjects_OnAudioFilterRead(Scripts_AudioFilterObjects_t*, QorvObject*,
                                                             QorvObject*, const QorvMethod*)
{
}

// BaseUpdate has bodies for both Update and LateUpdate, while DerivedUpdate below has one for
// Update alone. A LateUpdate found for DerivedUpdate therefore has to come from somewhere other
// than a body of its own.
extern "C" void Scripts_BaseUpdate_Update(Scripts_BaseUpdate_t*, const QorvMethod*) {}

extern "C" void Scripts_BaseUpdate_LateUpdate(Scripts_BaseUpdate_t*, const QorvMethod*) {}

// Returns an object reference where PlainStart's Start returns void; that return type is the whole
// difference between the two signatures.
extern "C" QorvObject* Scripts_CoroutineStart_Start(Scripts_CoroutineStart_t*, const QorvMethod*)
{
    // Null is a valid value for a reference return, so a caller gets a well-formed answer but no
    // enumerator to step through.
    return nullptr;
}

// Pairs the reference return with Update instead of Start, so the same return type can be looked
// at under two message names.
extern "C" QorvObject* Scripts_CoroutineUpdate_Update(Scripts_CoroutineUpdate_t*, const QorvMethod*)
{
    return nullptr;
}

extern "C" void Scripts_DerivedUpdate_Update(Scripts_DerivedUpdate_t*, const QorvMethod*) {}

// The int32_t form of this message; ObjectMessages below declares the same name with an object
// reference instead.
extern "C" void Scripts_LevelLoaded_OnLevelWasLoaded(Scripts_LevelLoaded_t*, int32_t, const QorvMethod*) {}

// The MessageShapes methods each have a different parameter list: one int here, then none, a bool
// with an int, a string, and a GameObject. Changing one to match another would lose a distinct
// shape.
extern "C" void Scripts_MessageShapes_OnBecameVisible(Scripts_MessageShapes_t*, int32_t, const QorvMethod*) {}

extern "C" void Scripts_MessageShapes_OnApplicationQuit(Scripts_MessageShapes_t*, const QorvMethod*) {}

// Carries an int32_t after the bool, so the first parameter alone does not describe this
// signature.
extern "C" void Scripts_MessageShapes_OnApplicationPause(Scripts_MessageShapes_t*, bool, int32_t,
                                                         const QorvMethod*)
{
}

// A string is a reference type with its own C type here, which keeps this shape distinct from the
// plain object that ObjectMessages takes for the same message.
extern "C" void Scripts_MessageShapes_OnApplicationFocus(Scripts_MessageShapes_t*, QorvString*,
                                                         const QorvMethod*)
{
}

// Takes the concrete GameObject type, where the ObjectMessages method of the same name takes any
// object.
extern "C" void Scripts_MessageShapes_OnParticleCollision(Scripts_MessageShapes_t*, VexelEngine_GameObject_t*,
                                                          const QorvMethod*)
{
}

// The three network view classes cover the info alone, the stream alone, and the stream followed
// by the info. Here the info stands in the first parameter position, which the stream takes in the
// other two.
extern "C" void Scripts_NetworkViewInfoOnly_OnSerializeNetworkView(Scripts_NetworkViewInfoOnly_t*,
                                                                   VexelEngine_NetworkMessageInfo_t*,
                                                                   const QorvMethod*)
{
}

extern "C" void Scripts_NetworkViewStream_OnSerializeNetworkView(Scripts_NetworkViewStream_t*,
                                                                 VexelEngine_BitStream_t*, const QorvMethod*)
{
}

// The two-parameter form: the stream comes first and the info second, and that order is part of
// the signature.
extern "C" void Scripts_NetworkViewStreamAndInfo_OnSerializeNetworkView(Scripts_NetworkViewStreamAndInfo_t*,
                                                                        VexelEngine_BitStream_t*,
                                                                        VexelEngine_NetworkMessageInfo_t*,
                                                                        const QorvMethod*)
{
}

// Has the same shape as BaseUpdate's Update, so nothing in the signature sets this class apart;
// any difference has to come from the class itself.
extern "C" void Scripts_NotAScript_Update(Scripts_NotAScript_t*, const QorvMethod*) {}

// Each ObjectMessages method takes exactly one plain object reference, whatever its message is
// about. With the parameter held constant, only the message name varies from one method to the
// next, so a new message added here should keep the same parameter.
extern "C" void Scripts_ObjectMessages_OnTriggerEnter(Scripts_ObjectMessages_t*, QorvObject*,
                                                      const QorvMethod*)
{
}

extern "C" void Scripts_ObjectMessages_OnTriggerExit(Scripts_ObjectMessages_t*, QorvObject*,
                                                     const QorvMethod*)
{
}

extern "C" void Scripts_ObjectMessages_OnTriggerStay(Scripts_ObjectMessages_t*, QorvObject*,
                                                     const QorvMethod*)
{
}

extern "C" void Scripts_ObjectMessages_OnCollisionEnter(Scripts_ObjectMessages_t*, QorvObject*,
                                                        const QorvMethod*)
{
}

extern "C" void Scripts_ObjectMessages_OnCollisionExit(Scripts_ObjectMessages_t*, QorvObject*,
                                                       const QorvMethod*)
{
}

extern "C" void Scripts_ObjectMessages_OnCollisionStay(Scripts_ObjectMessages_t*, QorvObject*,
                                                       const QorvMethod*)
{
}

// The 2D messages are separate names with separate symbols, not variants of the 3D ones, so each
// needs its own body.
extern "C" void Scripts_ObjectMessages_OnCollisionEnter2D(Scripts_ObjectMessages_t*, QorvObject*,
                                                          const QorvMethod*)
{
}

extern "C" void Scripts_ObjectMessages_OnCollisionExit2D(Scripts_ObjectMessages_t*, QorvObject*,
                                                         const QorvMethod*)
{
}

extern "C" void Scripts_ObjectMessages_OnCollisionStay2D(Scripts_ObjectMessages_t*, QorvObject*,
                                                         const QorvMethod*)
{
}

extern "C" void Scripts_ObjectMessages_OnTriggerEnter2D(Scripts_ObjectMessages_t*, QorvObject*,
                                                        const QorvMethod*)
{
}

extern "C" void Scripts_ObjectMessages_OnTriggerExit2D(Scripts_ObjectMessages_t*, QorvObject*,
                                                       const QorvMethod*)
{
}

extern "C" void Scripts_ObjectMessages_OnTriggerStay2D(Scripts_ObjectMessages_t*, QorvObject*,
                                                       const QorvMethod*)
{
}

extern "C" void Scripts_ObjectMessages_OnJointBreak2D(Scripts_ObjectMessages_t*, QorvObject*,
                                                      const QorvMethod*)
{
}

extern "C" void Scripts_ObjectMessages_OnJointBreak(Scripts_ObjectMessages_t*, QorvObject*, const QorvMethod*)
{
}

// Contrasts with MessageShapes, whose method of this name takes a GameObject pointer.
extern "C" void Scripts_ObjectMessages_OnParticleCollision(Scripts_ObjectMessages_t*, QorvObject*,
                                                           const QorvMethod*)
{
}

extern "C" void Scripts_ObjectMessages_OnControllerColliderHit(Scripts_ObjectMessages_t*, QorvObject*,
                                                               const QorvMethod*)
{
}

extern "C" void Scripts_ObjectMessages_OnAnimatorIK(Scripts_ObjectMessages_t*, QorvObject*, const QorvMethod*)
{
}

extern "C" void Scripts_ObjectMessages_OnServerInitialized(Scripts_ObjectMessages_t*, QorvObject*,
                                                           const QorvMethod*)
{
}

extern "C" void Scripts_ObjectMessages_OnPlayerConnected(Scripts_ObjectMessages_t*, QorvObject*,
                                                         const QorvMethod*)
{
}

extern "C" void Scripts_ObjectMessages_OnPlayerDisconnected(Scripts_ObjectMessages_t*, QorvObject*,
                                                            const QorvMethod*)
{
}

extern "C" void Scripts_ObjectMessages_OnDisconnectedFromServer(Scripts_ObjectMessages_t*, QorvObject*,
                                                                const QorvMethod*)
{
}

extern "C" void Scripts_ObjectMessages_OnFailedToConnect(Scripts_ObjectMessages_t*, QorvObject*,
                                                         const QorvMethod*)
{
}

extern "C" void Scripts_ObjectMessages_OnFailedToConnectToMasterServer(Scripts_ObjectMessages_t*, QorvObject*,
                                                                       const QorvMethod*)
{
}

extern "C" void Scripts_ObjectMessages_OnDisconnectedFromMasterServer(Scripts_ObjectMessages_t*, QorvObject*,
                                                                      const QorvMethod*)
{
}

extern "C" void Scripts_ObjectMessages_OnMasterServerEvent(Scripts_ObjectMessages_t*, QorvObject*,
                                                           const QorvMethod*)
{
}

// Contrasts with LevelLoaded, where this message carries an int32_t; here the parameter is a
// reference.
extern "C" void Scripts_ObjectMessages_OnLevelWasLoaded(Scripts_ObjectMessages_t*, QorvObject*,
                                                        const QorvMethod*)
{
}

// MessageShapes has this message with a bool and an int32_t, so the two classes differ in both
// parameter count and type.
extern "C" void Scripts_ObjectMessages_OnApplicationPause(Scripts_ObjectMessages_t*, QorvObject*,
                                                          const QorvMethod*)
{
}

// MessageShapes has this message with a string; both parameters are references, so only the exact
// type separates them.
extern "C" void Scripts_ObjectMessages_OnApplicationFocus(Scripts_ObjectMessages_t*, QorvObject*,
                                                          const QorvMethod*)
{
}

extern "C" void Scripts_ObjectMessages_OnTerrainChanged(Scripts_ObjectMessages_t*, QorvObject*,
                                                        const QorvMethod*)
{
}

extern "C" void Scripts_ObjectMessages_OnMovieEvent(Scripts_ObjectMessages_t*, QorvObject*, const QorvMethod*)
{
}

// The plain counterpart of CoroutineStart's Start: same name and parameters, but nothing is
// returned.
extern "C" void Scripts_PlainStart_Start(Scripts_PlainStart_t*, const QorvMethod*) {}

extern "C" void Scripts_RemoteCalls_Ping(Scripts_RemoteCalls_t*, const QorvMethod*) {}

extern "C" void Scripts_RemoteCalls_Pong(Scripts_RemoteCalls_t*, const QorvMethod*) {}

// Static, so there is no receiver and the QorvMethod pointer becomes the first argument. Ping and
// Pong in the same class are instance methods.
extern "C" void Scripts_RemoteCalls_Quiet(const QorvMethod*) {}

// Without a receiver this differs from BaseUpdate's Update in the instance part only; neither has
// a managed parameter.
extern "C" void Scripts_StaticUpdate_Update(const QorvMethod*) {}

// An instance Update with one int32_t, the counterpart to the Update methods that take none.
extern "C" void Scripts_UpdateWithParameter_Update(Scripts_UpdateWithParameter_t*, int32_t, const QorvMethod*)
{
}
