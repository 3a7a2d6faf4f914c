// The message button, triggered action and property binding tests' behaviours (UIMessageProbes.decl).
#include <string>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Managed/Skarrow/Tests/Managed/Record.h"
#include "SkarrowTests/BindingProbe.h"
#include "SkarrowTests/FlagProbe.h"
#include "SkarrowTests/MessageReceiver.h"
#include "SkarrowTests/SelectionProbe.h"
#include "Skarrow/GenericInstances.h"
#include "mscorlib/GenericInstances.h"
#include "SkarrowTests/TriggeredProbe.h"
#include "VexelEngine/Component.h"
#include "VexelEngine/GameObject.h"
#include "VexelEngine/Object.h"
#include "SkarrowTests/UIMessageProbes.usages.h"

namespace SkarrowUIMessageProbes
{
// Takes void* so that callers can pass different engine types without a cast, but the pointer must
// refer to an engine Object, as it is cast to one unchecked.
std::string NameOf(void* object)
{
    // Tested before the engine is asked for a name, so a missing sender is recorded as the text
    // null.
    if (object == nullptr)
        return "null";
    QorvString* name =
        VexelEngine_Object_get_name_Wrapper(static_cast<VexelEngine_Object_t*>(object), nullptr);
    std::string out;
    // Keeps one char per UTF-16 unit, which is exact for ASCII names. Other characters lose their
    // upper bits: U+0141 becomes 0x41, the letter A.
    for (char16_t c : qorv::codegen::StringView(name))
        out += char(c);
    return out;
}
} // namespace SkarrowUIMessageProbes

// For a receiver on Button and a sender Hero this appends "Button:Poke(Hero);", or
// "Button:Poke(null);" without a sender.
extern "C" void SkarrowTests_MessageReceiver_Poke(SkarrowTests_MessageReceiver_t* self,
                                                  VexelEngine_GameObject_t* sender, const QorvMethod*)
{
    SkarrowTestRecord::Calls() +=
        SkarrowUIMessageProbes::NameOf(VexelEngine_Component_get_gameObject_Wrapper(
            reinterpret_cast<VexelEngine_Component_t*>(qorv::codegen::NullCheck(self)), nullptr)) +
        ":Poke(" + SkarrowUIMessageProbes::NameOf(sender) + ");";
}

// Writes the same entry as FlagProbe's Execute, so the record alone does not tell which probe ran.
extern "C" void SkarrowTests_TriggeredProbe_Execute(SkarrowTests_TriggeredProbe_t*, const QorvMethod*)
{
    SkarrowTestRecord::Calls() += "exec;";
}

extern "C" void SkarrowTests_FlagProbe_Execute(SkarrowTests_FlagProbe_t*, const QorvMethod*)
{
    SkarrowTestRecord::Calls() += "exec;";
}

// Appends "flag1;" for true and "flag0;" for false, so the argument's value can be checked too.
extern "C" void SkarrowTests_FlagProbe_ExecuteFlag(SkarrowTests_FlagProbe_t*, bool flag, const QorvMethod*)
{
    SkarrowTestRecord::Calls() += std::string("flag") + (flag ? "1" : "0") + ";";
}

extern "C" int32_t SkarrowTests_BindingProbe_get_level(SkarrowTests_BindingProbe_t* self, const QorvMethod*)
{
    return qorv::codegen::NullCheck(self)->mLevel;
}

// Stores the value without limits, so get_level returns exactly what was last set, negatives
// included.
extern "C" void SkarrowTests_BindingProbe_set_level(SkarrowTests_BindingProbe_t* self, int32_t value,
                                                    const QorvMethod*)
{
    qorv::codegen::NullCheck(self)->mLevel = value;
}

// A constant with no field behind it, so reading it works without touching self.
extern "C" int32_t SkarrowTests_BindingProbe_get_readOnly(SkarrowTests_BindingProbe_t*, const QorvMethod*)
{
    return 7;
}

// Names the receiver's game object, so that several receivers can be told apart: "Button:ended;".
extern "C" void SkarrowTests_MessageReceiver_OnCountdownEnded(SkarrowTests_MessageReceiver_t* self,
                                                              const QorvMethod*)
{
    SkarrowTestRecord::Calls() +=
        SkarrowUIMessageProbes::NameOf(VexelEngine_Component_get_gameObject_Wrapper(
            reinterpret_cast<VexelEngine_Component_t*>(qorv::codegen::NullCheck(self)), nullptr)) +
        ":ended;";
}

// The number is written in decimal with its sign: 4 gives "sel4;" and -1 gives "sel-1;".
extern "C" void SkarrowTests_SelectionProbe_Changed(SkarrowTests_SelectionProbe_t*, int32_t value,
                                                    const QorvMethod*)
{
    SkarrowTestRecord::Calls() += "sel" + std::to_string(value) + ";";
}

// Each call makes a new delegate.
extern "C" System_Action_1_Int32_t* SkarrowTests_SelectionProbe_Handler(SkarrowTests_SelectionProbe_t* self,
                                                                        const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(SkarrowTests_SelectionProbe_Handler);
    auto* made = qorv::codegen::New<System_Action_1_Int32_t>(QORV_CLASS("System.Action<System.Int32>"));
    // Binds self as the target and Changed as the method, so invoking the delegate with 4 records
    // "sel4;". Changed must keep its single int32_t parameter to fit this action type.
    System_Action_1_ctor_Int32(
        made, reinterpret_cast<QorvObject*>(self),
        reinterpret_cast<intptr_t>(QORV_METHOD("SkarrowTests.SelectionProbe::Changed")), nullptr);
    return made;
}
