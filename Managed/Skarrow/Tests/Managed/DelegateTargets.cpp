// The callback list tests' behaviour (DelegateTargets.decl).
#include <string>
#include "Libraries/libqorv/codegen/DelegateCalls.h"
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Libraries/libqorv/vm/Exception.h"
#include "Libraries/libqorv/vm/Defaults.h"
#include "Managed/Skarrow/Tests/Managed/Record.h"
#include "Managed/mscorlib/GenericCollections.h"
#include "Skarrow/EventDelegate.h"
#include "Skarrow/GenericInstances.h"
#include "Skarrow/Localization.h"
#include "Skarrow/SpringPanel.h"
#include "Skarrow/UIButton.h"
#include "Skarrow/UIPlayTween.h"
#include "Skarrow/UITweener.h"
#include "Skarrow/SpringPosition.h"
#include "SkarrowTests/DelegateBase.h"
#include "SkarrowTests/DelegateTarget.h"
#include "SkarrowTests/DelegateTargets.usages.h"

namespace
{
using Target = SkarrowTests_DelegateTarget_t;
using Callback = Skarrow_EventDelegate_Callback_t;

// Narrows each UTF-16 unit to one char, so ASCII text comes out unchanged and the result has as
// many bytes as the string has units.
std::string Utf8(QorvString* text)
{
    std::string out;
    for (char16_t c : qorv::codegen::StringView(text))
        out += char(c);
    return out;
}

// Shared last step of the Callback factories below. The class and method arrive already resolved,
// because the metadata lookups are done in the callers, after their method prologue. A null target
// is passed for a static method.
Callback* Over(QorvClass* callbackClass, QorvObject* target, const QorvMethod* method)
{
    auto* made = qorv::codegen::New<Callback>(callbackClass);
    Skarrow_EventDelegate_Callback_ctor(made, target, reinterpret_cast<intptr_t>(method), nullptr);
    return made;
}
} // namespace

// Declared on the base class and logs its own word, so the log shows when a call made on a derived
// target ended up in the inherited method.
extern "C" void SkarrowTests_DelegateBase_Inherited(SkarrowTests_DelegateBase_t*, const QorvMethod*)
{
    SkarrowTestRecord::Calls() += "base;";
}

extern "C" void SkarrowTests_DelegateTarget_A(Target*, const QorvMethod*)
{
    SkarrowTestRecord::Calls() += "A;";
}

extern "C" void SkarrowTests_DelegateTarget_B(Target*, const QorvMethod*)
{
    SkarrowTestRecord::Calls() += "B;";
}

// Takes the first entry out of the running list, whichever entry the call came from, so it removes
// itself only when its own entry stands at index 0. This lets a list shrink while its callbacks
// are being run.
extern "C" void SkarrowTests_DelegateTarget_RemoveSelf(Target*, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(SkarrowTests_DelegateTarget_RemoveSelf);
    SkarrowTestRecord::Calls() += "R;";
    // This is the list most recently made by NewList, since that function stores each new list
    // here.
    auto* list = SkarrowTests_DelegateTarget_Statics(QORV_CLASS("SkarrowTests.DelegateTarget"))->running;
    // With no list or an empty one, only the "R;" entry remains as an effect, and the size cannot
    // drop below zero.
    if (list == nullptr || list->_size == 0)
        return;
    // Moves every later entry one place down. For three entries R, A, B the loop runs for i = 0
    // and 1 and leaves A, B, B; the duplicate at the end is cleared next.
    for (int32_t i = 0; i + 1 < list->_size; ++i)
        qorv::codegen::ArrayElement<Skarrow_EventDelegate_t*>(list->_items, i) =
            qorv::codegen::ArrayElement<Skarrow_EventDelegate_t*>(list->_items, i + 1);
    // The size is lowered first, so the index is that of the freed slot: from size 3 it clears
    // slot 2. Without the null, the backing array would keep a reference to an entry that is no
    // longer in the list.
    qorv::codegen::ArrayElement<Skarrow_EventDelegate_t*>(list->_items, --list->_size) = nullptr;
    // List enumerators compare this number with the one they started from, so a change made by
    // hand has to raise it just as the list's own methods do.
    ++list->_version;
}

// Destroys the object that carries this component while the callback is still on the stack.
// Nothing touches self after the destroy call, and the log entry is written before it.
extern "C" void SkarrowTests_DelegateTarget_DestroySelf(Target* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(SkarrowTests_DelegateTarget_DestroySelf);
    SkarrowTestRecord::Calls() += "D;";
    // The game object is fetched and destroyed rather than the component, so other components on
    // the same object go with it.
    QorvObject* host = qorv::codegen::CallMethod<QorvObject*>(QORV_METHOD("VexelEngine.Component::get_gameObject"), self);
    qorv::codegen::CallMethod<void>(QORV_METHOD("VexelEngine.Object::DestroyImmediate(VexelEngine.Object)"), host);
}

// Exercises arguments of different kinds, including one that is written back. Text "x" with n = 3
// logs "Tx3;" and stores 6 through doubled; there is no separator between text and number.
extern "C" void SkarrowTests_DelegateTarget_Take(Target*, QorvString* text, int32_t n, int32_t* doubled,
                                                 const QorvMethod*)
{
    SkarrowTestRecord::Calls() += "T" + Utf8(text) + std::to_string(n) + ";";
    *doubled = n * 2;
}

// Returns a value, unlike the void callbacks around it, and logs its call, so a test can tell
// whether a method with this signature was run.
extern "C" int32_t SkarrowTests_DelegateTarget_NotVoid(Target*, const QorvMethod*)
{
    SkarrowTestRecord::Calls() += "notvoid;";
    return 1;
}

// Worked out from number on each read and not stored, so a later change of number shows at once: 4
// gives 8, and 5 then gives 10.
extern "C" int32_t SkarrowTests_DelegateTarget_get_Doubled(Target* self, const QorvMethod*)
{
    return qorv::codegen::NullCheck(self)->number * 2;
}

// The entry is logged before the exception is raised, so the log proves that the callback was
// reached even though it does not return normally.
extern "C" void SkarrowTests_DelegateTarget_Throw(Target*, const QorvMethod*)
{
    SkarrowTestRecord::Calls() += "throw;";
    qorv::vm::Exception::Raise(qorv::vm::Exception::FromNameAndMessage(qorv_defaults.corlib, "System",
                                                                        "InvalidOperationException", "thrown on purpose"));
}

// A loader that finds nothing: it logs the requested path and returns null in place of a byte
// array. The path "ab" gives "Nab;", and a null path skips the loop and gives "N;".
extern "C" QorvArray* SkarrowTests_DelegateTarget_NoBytes(Target*, QorvString* path, const QorvMethod*)
{
    std::string text;
    for (int32_t i = 0; path != nullptr && i < path->length; ++i)
        text += char(path->chars[i]);
    SkarrowTestRecord::Calls() += "N" + text + ";";
    return nullptr;
}

extern "C" Skarrow_Localization_LoaderCallbackType_t*
SkarrowTests_DelegateTarget_NoBytesLoader(Target* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(SkarrowTests_DelegateTarget_NoBytesLoader);
    auto* made = qorv::codegen::New<Skarrow_Localization_LoaderCallbackType_t>(
        QORV_CLASS("Skarrow.Localization/LoaderCallbackType"));
    // Binds NoBytes to self through the runtime helper, which takes the general delegate type,
    // hence the casts of both the new delegate and the target.
    qorv::codegen::ConstructDelegate(reinterpret_cast<QorvDelegate*>(made),
                                     reinterpret_cast<QorvObject*>(self),
                                     QORV_METHOD("SkarrowTests.DelegateTarget::NoBytes"));
    return made;
}

// Makes a new delegate object on each call, bound to self, so two calls give two separate objects
// for the same target and method.
extern "C" Callback* SkarrowTests_DelegateTarget_CallbackA(Target* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(SkarrowTests_DelegateTarget_CallbackA);
    return Over(QORV_CLASS("Skarrow.EventDelegate/Callback"), reinterpret_cast<QorvObject*>(self), QORV_METHOD("SkarrowTests.DelegateTarget::A"));
}

extern "C" Callback* SkarrowTests_DelegateTarget_CallbackB(Target* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(SkarrowTests_DelegateTarget_CallbackB);
    return Over(QORV_CLASS("Skarrow.EventDelegate/Callback"), reinterpret_cast<QorvObject*>(self), QORV_METHOD("SkarrowTests.DelegateTarget::B"));
}

// Logs its own entry before passing the click on, so in a nested run "C;" stands ahead of whatever
// the other button's callbacks log. If other is null, the click stops here.
extern "C" void SkarrowTests_DelegateTarget_ClickOther(Target* self, const QorvMethod*)
{
    SkarrowTestRecord::Calls() += "C;";
    // The call goes through the virtual slot, so a button class that overrides OnClick runs its
    // own version. The null check on self comes first, as self->other is read right after it.
    if (qorv::codegen::NullCheck(self)->other != nullptr)
        qorv::codegen::CallVirtual<void>(self->other, Skarrow_UIButton_OnClick_Slot);
}

extern "C" Callback* SkarrowTests_DelegateTarget_CallbackClickOther(Target* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(SkarrowTests_DelegateTarget_CallbackClickOther);
    return Over(QORV_CLASS("Skarrow.EventDelegate/Callback"), reinterpret_cast<QorvObject*>(self),
                QORV_METHOD("SkarrowTests.DelegateTarget::ClickOther"));
}

// Starts a second tween from inside a callback, which lets a test cover one tween's callbacks
// setting off another. "P;" is logged first, and a null chained tween leaves it at that.
extern "C" void SkarrowTests_DelegateTarget_PlayChained(Target* self, const QorvMethod*)
{
    SkarrowTestRecord::Calls() += "P;";
    if (qorv::codegen::NullCheck(self)->chained != nullptr)
        Skarrow_UITweener_PlayForward(self->chained, nullptr);
}

extern "C" Callback* SkarrowTests_DelegateTarget_CallbackPlayChained(Target* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(SkarrowTests_DelegateTarget_CallbackPlayChained);
    return Over(QORV_CLASS("Skarrow.EventDelegate/Callback"), reinterpret_cast<QorvObject*>(self),
                QORV_METHOD("SkarrowTests.DelegateTarget::PlayChained"));
}

// Same pattern as PlayChained, but it restarts a whole play component, so the nested call may run
// through another component's callback list. "O;" comes before anything the nested call logs.
extern "C" void SkarrowTests_DelegateTarget_PlayOtherPlayer(Target* self, const QorvMethod*)
{
    SkarrowTestRecord::Calls() += "O;";
    if (qorv::codegen::NullCheck(self)->otherPlayer != nullptr)
        Skarrow_UIPlayTween_Play(self->otherPlayer, true, nullptr);
}

extern "C" Callback* SkarrowTests_DelegateTarget_CallbackPlayOtherPlayer(Target* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(SkarrowTests_DelegateTarget_CallbackPlayOtherPlayer);
    return Over(QORV_CLASS("Skarrow.EventDelegate/Callback"), reinterpret_cast<QorvObject*>(self),
                QORV_METHOD("SkarrowTests.DelegateTarget::PlayOtherPlayer"));
}

// Wraps method A in the panel spring's own delegate type. It logs the same "A;" as a Callback made
// by CallbackA, so the log alone does not tell which kind of delegate ran.
extern "C" Skarrow_SpringPanel_OnFinished_t* SkarrowTests_DelegateTarget_PanelFinishedA(Target* self,
                                                                                   const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(SkarrowTests_DelegateTarget_PanelFinishedA);
    auto* made = qorv::codegen::New<Skarrow_SpringPanel_OnFinished_t>(QORV_CLASS("Skarrow.SpringPanel/OnFinished"));
    Skarrow_SpringPanel_OnFinished_ctor(made, reinterpret_cast<QorvObject*>(self),
                                        reinterpret_cast<intptr_t>(QORV_METHOD("SkarrowTests.DelegateTarget::A")), nullptr);
    return made;
}

// The position spring has a delegate type of its own although the bound method is again A; the two
// OnFinished types are separate classes and each needs its own constructor.
extern "C" Skarrow_SpringPosition_OnFinished_t* SkarrowTests_DelegateTarget_PositionFinishedA(Target* self,
                                                                                         const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(SkarrowTests_DelegateTarget_PositionFinishedA);
    auto* made =
        qorv::codegen::New<Skarrow_SpringPosition_OnFinished_t>(QORV_CLASS("Skarrow.SpringPosition/OnFinished"));
    Skarrow_SpringPosition_OnFinished_ctor(made, reinterpret_cast<QorvObject*>(self),
                                           reinterpret_cast<intptr_t>(QORV_METHOD("SkarrowTests.DelegateTarget::A")),
                                           nullptr);
    return made;
}

extern "C" void SkarrowTests_DelegateTarget_StaticTarget(const QorvMethod*)
{
    SkarrowTestRecord::Calls() += "static;";
}

extern "C" Callback* SkarrowTests_DelegateTarget_StaticCallback(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(SkarrowTests_DelegateTarget_StaticCallback);
    // StaticTarget takes no instance, so the target is null; the other callbacks built through
    // Over pass self.
    return Over(QORV_CLASS("Skarrow.EventDelegate/Callback"), nullptr, QORV_METHOD("SkarrowTests.DelegateTarget::StaticTarget"));
}

// Creates an empty list and also records it as the running one. A later call replaces that record,
// so a test that relies on RemoveSelf has to run the list it made last.
extern "C" System_Collections_Generic_List_1_Skarrow_EventDelegate_t* SkarrowTests_DelegateTarget_NewList(
    const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(SkarrowTests_DelegateTarget_NewList);
    using List = System_Collections_Generic_List_1_Skarrow_EventDelegate_t;
    List* made = qorv::corlib::ListOps<List, Skarrow_EventDelegate_t*>::New(
        QORV_CLASS("System.Collections.Generic.List<Skarrow.EventDelegate>"));
    SkarrowTests_DelegateTarget_Statics(QORV_CLASS("SkarrowTests.DelegateTarget"))->running = made;
    return made;
}

// Names the method by text instead of handing over a delegate, which is the other way to set up an
// entry besides the Callback factories above.
extern "C" Skarrow_EventDelegate_t* SkarrowTests_DelegateTarget_NewEntry(VexelEngine_CilBehaviour_t* target,
                                                                       QorvString* name, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(SkarrowTests_DelegateTarget_NewEntry);
    auto* made = qorv::codegen::New<Skarrow_EventDelegate_t>(QORV_CLASS("Skarrow.EventDelegate"));
    Skarrow_EventDelegate_ctor_VexelEngine_CilBehaviour_String(made, target, name, nullptr);
    return made;
}

// Builds a parameter from a value given directly; value types have to be boxed by the caller, as
// the argument is an object reference.
extern "C" Skarrow_EventDelegate_Parameter_t* SkarrowTests_DelegateTarget_NewValueParameter(QorvObject* value,
                                                                                          const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(SkarrowTests_DelegateTarget_NewValueParameter);
    auto* made = qorv::codegen::New<Skarrow_EventDelegate_Parameter_t>(QORV_CLASS("Skarrow.EventDelegate/Parameter"));
    Skarrow_EventDelegate_Parameter_ctor_Object(made, value, nullptr);
    return made;
}

// Builds a parameter from an object and the name of a member on it, in contrast to
// NewValueParameter, which is given the value itself.
extern "C" Skarrow_EventDelegate_Parameter_t* SkarrowTests_DelegateTarget_NewFieldParameter(VexelEngine_Object_t* obj,
                                                                                          QorvString* field,
                                                                                          const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(SkarrowTests_DelegateTarget_NewFieldParameter);
    auto* made = qorv::codegen::New<Skarrow_EventDelegate_Parameter_t>(QORV_CLASS("Skarrow.EventDelegate/Parameter"));
    Skarrow_EventDelegate_Parameter_ctor_VexelEngine_Object_String(made, obj, field, nullptr);
    return made;
}
