// The bodies of the life-cycle test scripts (Lifecycle.decl): every method appends
// "<class>.<method>" to LifecycleCalls(); ThrowingAwake.Awake throws after recording, and
// DestroyingOnDestroy.OnDestroy runs LifecycleOnDestroyHook when a test set it. The update-pass
// scripts hand their calls to PassHook(). StoredSettings' constructor gives its fields values of its
// own and its Awake notes the values it finds.
#include <functional>
#include <string>
#include <vector>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Libraries/libqorv/utils/StringUtils.h"
#include "Libraries/libqorv/vm/String.h"
#include "VexelEngine/DestroyingOnDestroy.h"
#include "VexelEngine/GUIScript.h"
#include "VexelEngine/HitReceiver.h"
#include "VexelEngine/LifecycleScript.h"
#include "VexelEngine/MachineState.h"
#include "VexelEngine/PassScript.h"
#include "VexelEngine/PassScriptWithResult.h"
#include "VexelEngine/RenderObjectScript.h"
#include "VexelEngine/StoredSettings.h"
#include "VexelEngine/TakesAnInt.h"
#include "VexelEngine/ThrowingAwake.h"

// Turns script callbacks into a single ordered log that tests compare as strings, plus hooks that
// let a test act inside a callback. Most bodies go through Record, while those with values to
// report build their line themselves. The pass scripts write no log line and report to PassHook,
// whose answer can make them throw. The log is a function-local static shared by all these
// scripts; nothing here empties it, so entries add up until a test clears them.
std::vector<std::string>& LifecycleCalls()
{
    static std::vector<std::string> s_Calls;
    return s_Calls;
}

// Null means that OnDestroy just records. The pointer stays set across calls, so a test that sets
// it has to put it back to null itself.
void (*LifecycleOnDestroyHook)() = nullptr;

namespace
{
// push_back makes a std::string of the text, so the log does not depend on the lifetime of the
// pointer.
void Record(const char* call)
{
    LifecycleCalls().push_back(call);
}
} // namespace

// The methods of LifecycleScript record the bare method name, without the class prefix that the
// other scripts write. An expected log for this class reads "Awake", "OnEnable" and so on.
extern "C" void Scripts_LifecycleScript_Awake(Scripts_LifecycleScript_t*, const QorvMethod*)
{
    Record("Awake");
}
extern "C" void Scripts_LifecycleScript_OnEnable(Scripts_LifecycleScript_t*, const QorvMethod*)
{
    Record("OnEnable");
}
extern "C" void Scripts_LifecycleScript_Main(Scripts_LifecycleScript_t*, const QorvMethod*)
{
    Record("Main");
}
extern "C" void Scripts_LifecycleScript_Start(Scripts_LifecycleScript_t*, const QorvMethod*)
{
    Record("Start");
}
extern "C" void Scripts_LifecycleScript_Update(Scripts_LifecycleScript_t*, const QorvMethod*)
{
    Record("Update");
}
extern "C" void Scripts_LifecycleScript_LateUpdate(Scripts_LifecycleScript_t*, const QorvMethod*)
{
    Record("LateUpdate");
}
extern "C" void Scripts_LifecycleScript_OnDisable(Scripts_LifecycleScript_t*, const QorvMethod*)
{
    Record("OnDisable");
}
extern "C" void Scripts_LifecycleScript_OnDestroy(Scripts_LifecycleScript_t*, const QorvMethod*)
{
    Record("OnDestroy");
}

namespace StoredSettingsText
{
// Spells a null reference as "null", which keeps the number of words in the Awake line the same
// whether or not a title is present.
std::string Utf8(QorvString* string)
{
    return string != nullptr ? qorv::utils::StringUtils::Utf16ToUtf8(qorv::codegen::StringView(string))
                             : std::string("null");
}
} // namespace StoredSettingsText

extern "C" void Scripts_StoredSettings_ctor(Scripts_StoredSettings_t* self, const QorvMethod*)
{
    // These values are recognisable defaults. If nothing overwrites title before Awake, the logged
    // line contains "constructed"; stored data applied after the constructor shows up in its
    // place.
    self->speed = 1;
    self->title = qorv::vm::String::New("constructed");
}
extern "C" void Scripts_StoredSettings_Awake(Scripts_StoredSettings_t* self, const QorvMethod*)
{
    std::string laps;
    // Joins the elements with commas, the separator going before all but the first: 3, 1 and 4
    // give "3,1,4". A null array and an empty one both leave the text empty and are logged as
    // "none".
    if (self->laps != nullptr)
        for (int32_t i = 0; i < self->laps->maxLength; ++i)
            laps += (i != 0 ? "," : "") + std::to_string(qorv::codegen::ArrayElement<int32_t>(self->laps, i));
    // Counts the slots that hold a reference, not the length of the array: three slots with one
    // null give 2. A null array gives 0, as does one filled with nulls.
    int32_t marks = 0;
    if (self->marks != nullptr)
        for (int32_t i = 0; i < self->marks->maxLength; ++i)
            marks += qorv::codegen::ArrayElement<QorvObject*>(self->marks, i) != nullptr ? 1 : 0;
    // Puts the state into one entry, in the order speed, title, target, laps, marks. With the
    // constructor's title and the other references null, the entry ends in "constructed null none
    // 0".
    LifecycleCalls().push_back("StoredSettings.Awake " + std::to_string(self->speed) + " " +
                               StoredSettingsText::Utf8(self->title) + " " +
                               (self->target != nullptr ? "target" : "null") + " " +
                               (laps.empty() ? std::string("none") : laps) + " " + std::to_string(marks));
}

extern "C" void Scripts_ThrowingAwake_Awake(Scripts_ThrowingAwake_t*, const QorvMethod*)
{
    // Recorded before the throw, since nothing after it runs. The log thus proves that Awake was
    // entered although it failed.
    Record("ThrowingAwake.Awake");
    qorv::codegen::Throw(qorv::vm::Exception::GetInvalidOperationException("Awake failed"));
}
// OnEnable and Update do nothing but record, so their entries, or the lack of them, show what the
// caller still runs after Awake has thrown.
extern "C" void Scripts_ThrowingAwake_OnEnable(Scripts_ThrowingAwake_t*, const QorvMethod*)
{
    Record("ThrowingAwake.OnEnable");
}
extern "C" void Scripts_ThrowingAwake_Update(Scripts_ThrowingAwake_t*, const QorvMethod*)
{
    Record("ThrowingAwake.Update");
}

extern "C" void Scripts_DestroyingOnDestroy_Awake(Scripts_DestroyingOnDestroy_t*, const QorvMethod*)
{
    Record("DestroyingOnDestroy.Awake");
}
extern "C" void Scripts_DestroyingOnDestroy_OnDestroy(Scripts_DestroyingOnDestroy_t*, const QorvMethod*)
{
    Record("DestroyingOnDestroy.OnDestroy");
    // The hook follows the record, so anything it causes to be logged comes after
    // "DestroyingOnDestroy.OnDestroy".
    if (LifecycleOnDestroyHook != nullptr)
        LifecycleOnDestroyHook();
}

extern "C" void Scripts_GUIScript_OnGUI(Scripts_GUIScript_t*, const QorvMethod*)
{
    Record("GUIScript.OnGUI");
}

extern "C" void Scripts_MachineState_Awake(Scripts_MachineState_t*, const QorvMethod*)
{
    Record("MachineState.Awake");
}
extern "C" void Scripts_MachineState_Update(Scripts_MachineState_t*, const QorvMethod*)
{
    Record("MachineState.Update");
}

extern "C" void Scripts_TakesAnInt_OnLevelWasLoaded(Scripts_TakesAnInt_t*, int32_t level, const QorvMethod*)
{
    // The argument becomes part of the entry, so a wrongly passed level is noticed: level 3 gives
    // "TakesAnInt.OnLevelWasLoaded 3".
    LifecycleCalls().push_back("TakesAnInt.OnLevelWasLoaded " + std::to_string(level));
}

extern "C" void Scripts_HitReceiver_OnControllerColliderHit(Scripts_HitReceiver_t*,
                                                            VexelEngine_GameObject_t* hit, const QorvMethod*)
{
    // A null hit gets an entry of its own, which separates a call without an object from a proper
    // one.
    Record(hit != nullptr ? "HitReceiver.OnControllerColliderHit"
                          : "HitReceiver.OnControllerColliderHit null");
}
extern "C" void Scripts_HitReceiver_OnWillRenderObject(Scripts_HitReceiver_t*, const QorvMethod*)
{
    Record("HitReceiver.OnWillRenderObject");
}

extern "C" void Scripts_RenderObjectScript_Start(Scripts_RenderObjectScript_t*, const QorvMethod*)
{
    Record("RenderObjectScript.Start");
}
extern "C" void Scripts_RenderObjectScript_OnRenderObject(Scripts_RenderObjectScript_t*, const QorvMethod*)
{
    Record("RenderObjectScript.OnRenderObject");
}

// The hook's answer is a request to fail: true makes the calling script method throw, false lets
// it return normally. A test assigns through the returned reference, and the setting lasts until
// it is replaced.
std::function<bool(const char* pass, QorvObject* self)>& PassHook()
{
    static std::function<bool(const char*, QorvObject*)> s_Hook;
    return s_Hook;
}

namespace
{
// The hook's call; an InvalidOperationException "<pass> failed" when it answers true.
void Pass(const char* pass, QorvObject* self)
{
    // The first operand guards against calling an empty std::function, so without a hook the pass
    // does nothing. The temporary string behind c_str() lives until the whole throw expression has
    // been evaluated, long enough for the exception to be built from it.
    if (PassHook() && PassHook()(pass, self))
        qorv::codegen::Throw(
            qorv::vm::Exception::GetInvalidOperationException((std::string(pass) + " failed").c_str()));
}
} // namespace

extern "C" void Scripts_PassScript_Update(Scripts_PassScript_t* self, const QorvMethod*)
{
    // Passes the script object along with the pass name, because several objects and both pass
    // script classes report to the same hook. self is what tells them apart.
    Pass("Update", &self->object);
}
extern "C" void Scripts_PassScript_LateUpdate(Scripts_PassScript_t* self, const QorvMethod*)
{
    Pass("LateUpdate", &self->object);
}
extern "C" void Scripts_PassScript_FixedUpdate(Scripts_PassScript_t* self, const QorvMethod*)
{
    Pass("FixedUpdate", &self->object);
}

// Uses the same pass names as PassScript but returns an int32_t, so the caller meets a method with
// a result. The 1 is reached when Pass has not thrown.
extern "C" int32_t Scripts_PassScriptWithResult_Update(Scripts_PassScriptWithResult_t* self,
                                                       const QorvMethod*)
{
    Pass("Update", &self->object);
    return 1;
}
extern "C" int32_t Scripts_PassScriptWithResult_LateUpdate(Scripts_PassScriptWithResult_t* self,
                                                           const QorvMethod*)
{
    Pass("LateUpdate", &self->object);
    return 1;
}
extern "C" int32_t Scripts_PassScriptWithResult_FixedUpdate(Scripts_PassScriptWithResult_t* self,
                                                            const QorvMethod*)
{
    Pass("FixedUpdate", &self->object);
    return 1;
}
