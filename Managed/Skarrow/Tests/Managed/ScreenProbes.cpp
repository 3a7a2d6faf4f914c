// The screen of the screen tests (ScreenProbes.decl).
#include <string>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Managed/Skarrow/Tests/Managed/Record.h"
#include "Skarrow/UIScreen.h"
#include "SkarrowTests/ProbeScreen.h"
#include "Libraries/libqorv/codegen/DelegateCalls.h"
#include "mscorlib/Action.h"
#include "SkarrowTests/ScreenProbes.usages.h"

namespace
{
using Probe = SkarrowTests_ProbeScreen_t;

// Views the probe as its base screen, which relies on the probe's layout starting with that of
// UIScreen. The NullCheck here serves Note and the base calls alike.
Skarrow_UIScreen_t* Base(Probe* self)
{
    return reinterpret_cast<Skarrow_UIScreen_t*>(qorv::codegen::NullCheck(self));
}

void Note(Probe* self, const char* call)
{
    std::u16string_view name = qorv::codegen::StringView(Base(self)->ScreenName);
    // The entry is the call and the screen's name, so showing a screen named Shop gives
    // "Show:Shop;".
    SkarrowTestRecord::Calls() += std::string(call) + ":" + std::string(name.begin(), name.end()) + ";";
}
} // namespace

extern "C" void SkarrowTests_ProbeScreen_Setup(Probe* self, const QorvMethod*)
{
    // Noted before the base method runs, so anything recorded from within that method comes after
    // this entry. Show and Hide keep the same order.
    Note(self, "Setup");
    Skarrow_UIScreen_Setup(Base(self), nullptr);
}

extern "C" void SkarrowTests_ProbeScreen_Show(Probe* self, const QorvMethod*)
{
    Note(self, "Show");
    Skarrow_UIScreen_Show(Base(self), nullptr);
}

extern "C" void SkarrowTests_ProbeScreen_Hide(Probe* self, const QorvMethod*)
{
    Note(self, "Hide");
    Skarrow_UIScreen_Hide(Base(self), nullptr);
}

extern "C" void SkarrowTests_ProbeScreen_OnCoveredByPopup(Probe* self, const QorvMethod*)
{
    // Unlike Setup, Show and Hide, this only records and does not go on to UIScreen; OnShownAgain
    // and ApplyLayout do likewise.
    Note(self, "Covered");
}

extern "C" void SkarrowTests_ProbeScreen_OnShownAgain(Probe* self, const QorvMethod*)
{
    Note(self, "Again");
}

extern "C" void SkarrowTests_ProbeScreen_ApplyLayout(Probe* self, const QorvMethod*)
{
    Note(self, "Layout");
}

extern "C" void SkarrowTests_ProbeScreen_RecordCreated(const QorvMethod*)
{
    // Static, so there is no screen to name; the part after the colon stays empty.
    SkarrowTestRecord::Calls() += "Created:;";
}

extern "C" System_Action_t* SkarrowTests_ProbeScreen_CreatedHandler(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(SkarrowTests_ProbeScreen_CreatedHandler);
    auto* handler = qorv::codegen::New<System_Action_t>(QORV_CLASS("System.Action"));
    // The null target matches the static RecordCreated.
    qorv::codegen::ConstructDelegate(reinterpret_cast<QorvDelegate*>(handler), nullptr,
                                     QORV_METHOD("SkarrowTests.ProbeScreen::RecordCreated"));
    return handler;
}
