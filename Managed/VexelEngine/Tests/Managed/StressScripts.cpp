// The bodies of StressScripts.decl: each Wrecker method runs WreckerHook() with its name.
#include "Managed/VexelEngine/Tests/Managed/StressScripts.h"
#include "EngineTests/StressScripts.usages.h"
#include "EngineTests/Wrecker.h"
#include "EngineTests/OpaqueWrecker.h"
#include "EngineTests/WreckerAwait.h"
#include "EngineTests/WreckerState.h"
#include "EngineTests/WreckerSteps.h"
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "VexelEngine/Collider2D.h"
#include "VexelEngine/Collision2D.h"
#include "VexelEngine/NetworkPlayer.h"
#include "VexelEngine/RenderTexture.h"

// Lets a test run its own code from inside engine callbacks. The test assigns one function, and
// callbacks on components, animator states and enumerators call it with a name and the managed
// object concerned. Callback arguments do not pass through the hook; the image filter's textures
// and the state's animator are put in process-wide slots just before it runs and emptied after it.
// Steps and Await return enumerators that keep their owner and call the hook from MoveNext, so
// test code also runs in the middle of an iteration. Without a hook the enumerators still advance.
std::function<void(const char* call, QorvObject* wrecker)>& WreckerHook()
{
    static std::function<void(const char*, QorvObject*)> s_Hook;
    return s_Hook;
}

// Holds the source and destination of the OnRenderImage call in progress. Outside such a call it
// is value-initialised, so a hook has to read it while it runs.
WreckerFilterTextures& WreckerFilterArguments()
{
    static WreckerFilterTextures s_Arguments;
    return s_Arguments;
}

// The animator whose state callback is in progress, null at other times. It is returned by
// reference so that RunState can set and clear it.
QorvObject*& WreckerStateOwner()
{
    static QorvObject* s_Owner = nullptr;
    return s_Owner;
}

namespace
{
void Run(const char* call, QorvObject* wrecker)
{
    // Calling an empty std::function throws std::bad_function_call, so an unset hook is skipped. A
    // hook that assigns a new function to WreckerHook() destroys the callable it is running in,
    // and must not use its captures afterwards.
    if (WreckerHook())
        WreckerHook()(call, wrecker);
}
void RunState(const char* call, EngineTests_WreckerState_t* self, VexelEngine_Animator_t* animator)
{
    // The hook is given the state object, which is not the animator, so the animator is published
    // here first. If the hook sets off another state callback, that inner call clears the slot on
    // its way out; a hook that needs the animator should read it at the start.
    WreckerStateOwner() = reinterpret_cast<QorvObject*>(animator);
    Run(call, &self->object);
    // Cleared so that a later hook call from a component callback does not see an animator left
    // over from this one.
    WreckerStateOwner() = nullptr;
}
} // namespace

extern "C" void EngineTests_Wrecker_Awake(EngineTests_Wrecker_t* self, const QorvMethod*)
{
    // The name is a string literal, so a hook may keep the pointer, but it should compare the text
    // and not the address.
    Run("Awake", &self->object);
}

extern "C" void EngineTests_Wrecker_OnEnable(EngineTests_Wrecker_t* self, const QorvMethod*)
{
    Run("OnEnable", &self->object);
}

extern "C" void EngineTests_Wrecker_Start(EngineTests_Wrecker_t* self, const QorvMethod*)
{
    Run("Start", &self->object);
}

extern "C" void EngineTests_Wrecker_Update(EngineTests_Wrecker_t* self, const QorvMethod*)
{
    Run("Update", &self->object);
}

extern "C" void EngineTests_Wrecker_LateUpdate(EngineTests_Wrecker_t* self, const QorvMethod*)
{
    Run("LateUpdate", &self->object);
}

extern "C" void EngineTests_Wrecker_FixedUpdate(EngineTests_Wrecker_t* self, const QorvMethod*)
{
    Run("FixedUpdate", &self->object);
}

extern "C" void EngineTests_Wrecker_OnDisable(EngineTests_Wrecker_t* self, const QorvMethod*)
{
    Run("OnDisable", &self->object);
}

extern "C" void EngineTests_Wrecker_OnAnimationEvent(EngineTests_Wrecker_t* self, const QorvMethod*)
{
    // Differs from the "OnClipEvent" name used further down, so a hook can tell the two event
    // handlers apart.
    Run("OnAnimationEvent", &self->object);
}

extern "C" void EngineTests_Wrecker_OnDestroy(EngineTests_Wrecker_t* self, const QorvMethod*)
{
    // The hook still receives the managed object here, so a test can act on an object from within
    // its own destruction message.
    Run("OnDestroy", &self->object);
}

extern "C" void EngineTests_Wrecker_OnPreCull(EngineTests_Wrecker_t* self, const QorvMethod*)
{
    Run("OnPreCull", &self->object);
}

extern "C" void EngineTests_Wrecker_OnPreRender(EngineTests_Wrecker_t* self, const QorvMethod*)
{
    Run("OnPreRender", &self->object);
}

extern "C" void EngineTests_Wrecker_OnPostRender(EngineTests_Wrecker_t* self, const QorvMethod*)
{
    Run("OnPostRender", &self->object);
}

extern "C" void EngineTests_Wrecker_OnRenderObject(EngineTests_Wrecker_t* self, const QorvMethod*)
{
    Run("OnRenderObject", &self->object);
}

extern "C" void EngineTests_Wrecker_OnWillRenderObject(EngineTests_Wrecker_t* self, const QorvMethod*)
{
    Run("OnWillRenderObject", &self->object);
}

extern "C" void EngineTests_Wrecker_OnBecameVisible(EngineTests_Wrecker_t* self, const QorvMethod*)
{
    Run("OnBecameVisible", &self->object);
}

extern "C" void EngineTests_Wrecker_OnBecameInvisible(EngineTests_Wrecker_t* self, const QorvMethod*)
{
    Run("OnBecameInvisible", &self->object);
}

extern "C" void EngineTests_Wrecker_OnGUI(EngineTests_Wrecker_t* self, const QorvMethod*)
{
    Run("OnGUI", &self->object);
}

extern "C" void EngineTests_Wrecker_OnAnimatorMove(EngineTests_Wrecker_t* self, const QorvMethod*)
{
    Run("OnAnimatorMove", &self->object);
}

extern "C" void EngineTests_Wrecker_OnAnimatorIK(EngineTests_Wrecker_t* self, int32_t, const QorvMethod*)
{
    // The integer argument is dropped, so calls that differ only in it look the same to the hook.
    Run("OnAnimatorIK", &self->object);
}

extern "C" void EngineTests_Wrecker_OnTransformParentChanged(EngineTests_Wrecker_t* self, const QorvMethod*)
{
    Run("OnTransformParentChanged", &self->object);
}

extern "C" void EngineTests_Wrecker_OnTransformChildrenChanged(EngineTests_Wrecker_t* self, const QorvMethod*)
{
    Run("OnTransformChildrenChanged", &self->object);
}

extern "C" void EngineTests_Wrecker_OnRectTransformDimensionsChange(EngineTests_Wrecker_t* self, const QorvMethod*)
{
    Run("OnRectTransformDimensionsChange", &self->object);
}

extern "C" void EngineTests_Wrecker_OnLevelWasLoaded(EngineTests_Wrecker_t* self, int32_t, const QorvMethod*)
{
    // The integer is not passed on; a hook that needs to know the level has to find out by other
    // means.
    Run("OnLevelWasLoaded", &self->object);
}

extern "C" void EngineTests_Wrecker_OnApplicationPause(EngineTests_Wrecker_t* self, bool, const QorvMethod*)
{
    // Both values of the flag run the hook with the same name, so a hook cannot tell them apart
    // from its arguments.
    Run("OnApplicationPause", &self->object);
}

extern "C" void EngineTests_Wrecker_OnApplicationFocus(EngineTests_Wrecker_t* self, bool, const QorvMethod*)
{
    // As with the pause message, the flag is dropped and both values report the same name.
    Run("OnApplicationFocus", &self->object);
}

extern "C" void EngineTests_Wrecker_OnApplicationQuit(EngineTests_Wrecker_t* self, const QorvMethod*)
{
    Run("OnApplicationQuit", &self->object);
}

extern "C" void EngineTests_Wrecker_OnClipEvent(EngineTests_Wrecker_t* self, const QorvMethod*)
{
    Run("OnClipEvent", &self->object);
}

extern "C" void EngineTests_WreckerState_OnStateEnter(EngineTests_WreckerState_t* self, VexelEngine_Animator_t* animator,
                                                      AnimatorStateInfoWords, int32_t, const QorvMethod*)
{
    // Of the arguments only the animator is kept, by way of WreckerStateOwner(); the state info
    // and the integer are dropped. The other state callbacks do the same.
    RunState("OnStateEnter", self, animator);
}

extern "C" void EngineTests_WreckerState_OnStateUpdate(EngineTests_WreckerState_t* self,
                                                       VexelEngine_Animator_t* animator, AnimatorStateInfoWords,
                                                       int32_t, const QorvMethod*)
{
    RunState("OnStateUpdate", self, animator);
}

extern "C" void EngineTests_WreckerState_OnStateExit(EngineTests_WreckerState_t* self, VexelEngine_Animator_t* animator,
                                                     AnimatorStateInfoWords, int32_t, const QorvMethod*)
{
    RunState("OnStateExit", self, animator);
}

extern "C" void EngineTests_WreckerState_OnStateMove(EngineTests_WreckerState_t* self, VexelEngine_Animator_t* animator,
                                                     AnimatorStateInfoWords, int32_t, const QorvMethod*)
{
    RunState("OnStateMove", self, animator);
}

extern "C" void EngineTests_WreckerState_OnStateIK(EngineTests_WreckerState_t* self, VexelEngine_Animator_t* animator,
                                                   AnimatorStateInfoWords, int32_t, const QorvMethod*)
{
    RunState("OnStateIK", self, animator);
}

extern "C" void EngineTests_Wrecker_OnCollisionEnter2D(EngineTests_Wrecker_t* self, VexelEngine_Collision2D_t*, const QorvMethod*)
{
    // The collision object is not passed on, so the hook knows which object got the message but
    // not what it touched. The same holds for the other 2D collision and trigger messages.
    Run("OnCollisionEnter2D", &self->object);
}

extern "C" void EngineTests_Wrecker_OnCollisionStay2D(EngineTests_Wrecker_t* self, VexelEngine_Collision2D_t*, const QorvMethod*)
{
    Run("OnCollisionStay2D", &self->object);
}

extern "C" void EngineTests_Wrecker_OnCollisionExit2D(EngineTests_Wrecker_t* self, VexelEngine_Collision2D_t*, const QorvMethod*)
{
    Run("OnCollisionExit2D", &self->object);
}

extern "C" void EngineTests_Wrecker_OnTriggerEnter2D(EngineTests_Wrecker_t* self, VexelEngine_Collider2D_t*, const QorvMethod*)
{
    Run("OnTriggerEnter2D", &self->object);
}

extern "C" void EngineTests_Wrecker_OnTriggerStay2D(EngineTests_Wrecker_t* self, VexelEngine_Collider2D_t*, const QorvMethod*)
{
    Run("OnTriggerStay2D", &self->object);
}

extern "C" void EngineTests_Wrecker_OnTriggerExit2D(EngineTests_Wrecker_t* self, VexelEngine_Collider2D_t*, const QorvMethod*)
{
    Run("OnTriggerExit2D", &self->object);
}

extern "C" void EngineTests_Wrecker_OnPlayerConnected(EngineTests_Wrecker_t* self, VexelEngine_NetworkPlayer_t,
                                                      const QorvMethod*)
{
    // The player argument is ignored; connecting and disconnecting are told apart by name only.
    Run("OnPlayerConnected", &self->object);
}

extern "C" void EngineTests_Wrecker_OnConnectedToServer(EngineTests_Wrecker_t* self, const QorvMethod*)
{
    Run("OnConnectedToServer", &self->object);
}

extern "C" void EngineTests_Wrecker_OnPlayerDisconnected(EngineTests_Wrecker_t* self, VexelEngine_NetworkPlayer_t,
                                                         const QorvMethod*)
{
    Run("OnPlayerDisconnected", &self->object);
}

extern "C" void EngineTests_Wrecker_OnDisconnectedFromServer(EngineTests_Wrecker_t* self, int32_t, const QorvMethod*)
{
    // The integer argument is dropped, so the hook sees only that a disconnection was reported.
    Run("OnDisconnectedFromServer", &self->object);
}

extern "C" void EngineTests_Wrecker_Receive(EngineTests_Wrecker_t* self, const QorvMethod*)
{
    Run("Receive", &self->object);
}

extern "C" void EngineTests_Wrecker_OnRenderImage(EngineTests_Wrecker_t* self, VexelEngine_RenderTexture_t* source,
                                                  VexelEngine_RenderTexture_t* destination, const QorvMethod*)
{
    // The textures are stored before the hook runs because its signature has no room for them.
    // This method itself does not copy source to destination, so anything drawn there must come
    // from the hook.
    WreckerFilterArguments() = {reinterpret_cast<QorvObject*>(source), reinterpret_cast<QorvObject*>(destination)};
    Run("OnRenderImage", &self->object);
    // Emptied after the hook so that no texture pointer stays in the static slot once the call is
    // over.
    WreckerFilterArguments() = {};
}

extern "C" void EngineTests_OpaqueWrecker_OnRenderImage(EngineTests_OpaqueWrecker_t* self,
                                                        VexelEngine_RenderTexture_t* source,
                                                        VexelEngine_RenderTexture_t* destination, const QorvMethod*)
{
    WreckerFilterArguments() = {reinterpret_cast<QorvObject*>(source), reinterpret_cast<QorvObject*>(destination)};
    // Reports the same name as the Wrecker version, so a hook that must tell the two apart has to
    // look at the object it is given.
    Run("OnRenderImage", &self->object);
    WreckerFilterArguments() = {};
}

extern "C" QorvObject* EngineTests_Wrecker_Steps(EngineTests_Wrecker_t* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(EngineTests_Wrecker_Steps);
    auto* steps = qorv::codegen::New<EngineTests_WreckerSteps_t>(QORV_CLASS("EngineTests.WreckerSteps"));
    // Only builds the enumerator; the hook first runs when MoveNext is called. The owner is kept
    // because the hook is given the Wrecker, not the enumerator.
    steps->owner = self;
    return &steps->object;
}

extern "C" QorvObject* EngineTests_Wrecker_Await(EngineTests_Wrecker_t* self, QorvObject* awaited,
                                                 const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(EngineTests_Wrecker_Await);
    auto* await = qorv::codegen::New<EngineTests_WreckerAwait_t>(QORV_CLASS("EngineTests.WreckerAwait"));
    await->owner = self;
    // The awaited object is only stored here and is handed out later by Current, after the first
    // MoveNext.
    await->awaited = awaited;
    return &await->object;
}

extern "C" QorvObject* EngineTests_WreckerAwait_get_Current(EngineTests_WreckerAwait_t* self, const QorvMethod*)
{
    // Gives the awaited object only between the first and second MoveNext; before and after that
    // it gives null.
    return qorv::codegen::NullCheck(self)->moves == 1 ? self->awaited : nullptr;
}

extern "C" bool EngineTests_WreckerAwait_MoveNext(EngineTests_WreckerAwait_t* self, const QorvMethod*)
{
    // The first call makes moves 1 and returns true, so Current offers the awaited object. The
    // second makes it 2, runs the hook as "Resumed" and returns false. Further calls return false
    // without running the hook, so a full run reports "Resumed" once. With a null owner the hook
    // is skipped but the sequence ends the same way.
    if (++qorv::codegen::NullCheck(self)->moves == 2 && self->owner != nullptr)
        Run("Resumed", &self->owner->object);
    return self->moves == 1;
}

extern "C" void EngineTests_WreckerAwait_Reset(EngineTests_WreckerAwait_t* self, const QorvMethod*)
{
    // Back to the state before the first move, so another run hands out the awaited object and
    // reports "Resumed" again.
    qorv::codegen::NullCheck(self)->moves = 0;
}

extern "C" QorvObject* EngineTests_WreckerSteps_get_Current(EngineTests_WreckerSteps_t*, const QorvMethod*)
{
    // There is nothing to wait for at any step; the steps exist to run the hook.
    return nullptr;
}

extern "C" bool EngineTests_WreckerSteps_MoveNext(EngineTests_WreckerSteps_t* self, const QorvMethod*)
{
    // Counted before the hook runs, so the hook already sees the new number of moves. Calls one to
    // three return true and the fourth returns false, yet the hook runs in all four, including the
    // one that ends the sequence.
    ++qorv::codegen::NullCheck(self)->moves;
    if (self->owner != nullptr)
        Run("MoveNext", &self->owner->object);
    // Read after the hook, so a Reset made by the hook counts: moves is then 0 and the result is
    // true. The enumerator must therefore stay alive while the hook runs.
    return self->moves <= 3;
}

extern "C" void EngineTests_WreckerSteps_Reset(EngineTests_WreckerSteps_t* self, const QorvMethod*)
{
    // After a reset the sequence again gives three true results before it ends.
    qorv::codegen::NullCheck(self)->moves = 0;
}
