// The toggle tests' callback behaviour (ToggleProbes.decl).
#include <string>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Managed/Skarrow/Tests/Managed/Record.h"
#include "Skarrow/EventDelegate.h"
#include "Skarrow/UIToggle.h"
#include "SkarrowTests/ToggleProbe.h"
#include "VexelEngine/Object.h"
#include "SkarrowTests/ToggleProbes.usages.h"

namespace SkarrowToggleProbes
{
std::string Utf8(QorvString* text)
{
    std::string out;
    if (text != nullptr)
        for (char16_t c : qorv::codegen::StringView(text))
            out += char(c);
    return out;
}
} // namespace SkarrowToggleProbes

extern "C" void SkarrowTests_ToggleProbe_Changed(SkarrowTests_ToggleProbe_t* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(SkarrowTests_ToggleProbe_Changed);
    Skarrow_UIToggle_t* current = Skarrow_UIToggle_Statics(QORV_CLASS("Skarrow.UIToggle"))->current;
    std::string entry = SkarrowToggleProbes::Utf8(qorv::codegen::NullCheck(self)->label) + ":";
    if (current != nullptr)
        entry += SkarrowToggleProbes::Utf8(
                     VexelEngine_Object_get_name_Wrapper(reinterpret_cast<VexelEngine_Object_t*>(current), nullptr)) +
                 "=" + (Skarrow_UIToggle_get_value(current, nullptr) ? "1" : "0");
    SkarrowTestRecord::Calls() += entry + ";";
    if (self->other != nullptr)
        Skarrow_UIToggle_set_value(self->other, true, nullptr);
}

extern "C" Skarrow_EventDelegate_Callback_t* SkarrowTests_ToggleProbe_CallbackChanged(SkarrowTests_ToggleProbe_t* self,
                                                                                      const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(SkarrowTests_ToggleProbe_CallbackChanged);
    auto* made = qorv::codegen::New<Skarrow_EventDelegate_Callback_t>(QORV_CLASS("Skarrow.EventDelegate/Callback"));
    Skarrow_EventDelegate_Callback_ctor(made, reinterpret_cast<QorvObject*>(self),
                                        reinterpret_cast<intptr_t>(QORV_METHOD("SkarrowTests.ToggleProbe::Changed")),
                                        nullptr);
    return made;
}

extern "C" void SkarrowTests_ToggleProbe_OnActivate(SkarrowTests_ToggleProbe_t*, bool state, const QorvMethod*)
{
    SkarrowTestRecord::Calls() += std::string("msg") + (state ? "1" : "0") + ";";
}
