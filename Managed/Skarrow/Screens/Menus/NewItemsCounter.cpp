// Skarrow.NewItemsCounter and the NewItemsNeighbours stand-in (NewItemsCounter.decl).
#include <cstdint>
#include <string>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Libraries/libqorv/utils/StringUtils.h"
#include "Managed/Skarrow/UI/UIEngineCalls.h"
#include "Skarrow/NewItemsCounter.h"
#include "Skarrow/NewItemsNeighbours.h"
#include "Skarrow/ScreenController.h"
#include "Skarrow/UILabel.h"
#include "VexelEngine/Behaviour.h"
#include "VexelEngine/Time.h"
#include "Skarrow/NewItemsCounter.usages.h"

using qorv::codegen::NullCheck;

namespace
{
// NewItemsCounter.ShownScreen.
constexpr const char* kNewItemsShownScreen = "MainScreen";
// The time between two refreshes while the screen is on top.
constexpr float kNewItemsRefreshSeconds = 0.1f;

// The guard lets Refresh pass an icon or label that was never assigned or has already been
// destroyed, without a test at each call.
void NewItemsShow(VexelEngine_Behaviour_t* behaviour, bool shown)
{
    if (SkarrowUI::Alive(behaviour))
        VexelEngine_Behaviour_set_enabled_Wrapper(behaviour, shown, nullptr);
}
} // namespace

extern "C" void Skarrow_NewItemsCounter_ctor(Skarrow_NewItemsCounter_t*, const QorvMethod*) {}

extern "C" void Skarrow_NewItemsCounter_Start(Skarrow_NewItemsCounter_t* self, const QorvMethod*)
{
    Skarrow_NewItemsCounter_Refresh(NullCheck(self), nullptr);
}

extern "C" void Skarrow_NewItemsCounter_Refresh(Skarrow_NewItemsCounter_t* self, const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_NewItemsCounter_Refresh);
    NullCheck(self);
    const int32_t count = Skarrow_NewItemsNeighbours_get_Count(nullptr);
    auto* label = reinterpret_cast<VexelEngine_Behaviour_t*>(self->countLabel);
    if (count < 1)
    {
        NewItemsShow(self->icon, false);
        NewItemsShow(label, false);
        // Refresh sets finished as soon as the count is below 1, and Update then returns at its
        // first test, so the polling ends. A count raised later is shown only if Refresh is called
        // directly.
        self->finished = true;
        return;
    }
    NewItemsShow(self->icon, true);
    NewItemsShow(label, true);
    // The text needs its own test because NewItemsShow guards only its own call and does not tell
    // the caller whether the label was alive.
    if (SkarrowUI::Alive(self->countLabel))
        Skarrow_UILabel_set_text(self->countLabel, qorv::codegen::NewString(std::to_string(count).c_str()), nullptr);
}

extern "C" void Skarrow_NewItemsCounter_Update(Skarrow_NewItemsCounter_t* self, const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_NewItemsCounter_Update);
    // InstanceExists is asked before get_Instance, so the controller is not fetched when none
    // exists.
    if (NullCheck(self)->finished || !Skarrow_ScreenController_get_InstanceExists(nullptr))
        return;
    Skarrow_ScreenController_t* controller = Skarrow_ScreenController_get_Instance(nullptr);
    if (!SkarrowUI::Alive(controller))
        return;
    QorvString* top = Skarrow_ScreenController_get_TopScreen(controller, nullptr);
    // The managed name is UTF-16, so it is converted before the comparison with the narrow
    // constant. A null name counts as another screen.
    if (top == nullptr || qorv::utils::StringUtils::Utf16ToUtf8(top->chars, top->length) != kNewItemsShownScreen)
        return;
    // The interval is added, not assigned, so an overshoot shortens the next wait. With frames of
    // 0.04 s the timer goes 0.1, 0.06, 0.02, -0.02; the next frame refreshes and leaves 0.08.
    // While another screen is on top the timer stands still.
    if (self->timer <= 0.0f)
    {
        self->timer += kNewItemsRefreshSeconds;
        Skarrow_NewItemsCounter_Refresh(self, nullptr);
    }
    else
        self->timer -= VexelEngine_Time_get_deltaTime_Wrapper(nullptr);
}

extern "C" int32_t Skarrow_NewItemsNeighbours_get_Count(const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_NewItemsNeighbours_get_Count);
    // The count lives in the class's static fields, so every counter reads the same number.
    return static_cast<Skarrow_NewItemsNeighbours_StaticFields*>(
               qorv::codegen::StaticFields(QORV_CLASS("Skarrow.NewItemsNeighbours")))
        ->count;
}

extern "C" void Skarrow_NewItemsNeighbours_set_Count(int32_t value, const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_NewItemsNeighbours_set_Count);
    // The value is stored as given, negatives included; Refresh treats anything below 1 as nothing
    // to show.
    static_cast<Skarrow_NewItemsNeighbours_StaticFields*>(
        qorv::codegen::StaticFields(QORV_CLASS("Skarrow.NewItemsNeighbours")))
        ->count = value;
}
