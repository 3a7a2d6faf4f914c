// Skarrow.NavigationBar.RefreshForTopScreen (UIScreen.decl): the bar's badges and palette colours
// for the screen on top of the screen controller's stack.
#include <cstdint>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Managed/Skarrow/UI/UIEngineCalls.h"
#include "Runtime/Math/ColorRGBA32.h"
#include "Runtime/Math/ColorRGBAf.h"
#include "Skarrow/ColorPalette.h"
#include "Skarrow/ITimedEvent.h"
#include "Skarrow/NavigationBar.h"
#include "Skarrow/NoticeManager.h"
#include "Skarrow/ScreenController.h"
#include "Skarrow/TimedEventManager.h"
#include "Skarrow/UIWidget.h"
#include "VexelEngine/GameObject.h"
#include "Skarrow/NavigationBarRefresh.usages.h"

using qorv::codegen::ArrayElement;
using qorv::codegen::ArrayLength;
using qorv::codegen::NullCheck;
using SkarrowUI::Alive;

namespace SkarrowNavigationBarRefresh
{
// Repaints the navigation bar's two widget groups from the palette and decides which of its two
// badges to show for the top screen. The screen name is read first, then both groups are painted,
// then both badge answers are worked out and applied. Painting and activating can run scripts, so
// the bar and its badges are checked again between the steps.
constexpr int32_t kBlockingEventKind = 4;
constexpr int32_t kPrimaryColour = 8;
constexpr int32_t kSecondaryColour = 9;

// A null name matches nothing, so without a controller or a top screen both badges end up off.
bool NamedIs(QorvString* name, QorvString* fixed)
{
    return name != nullptr && fixed != nullptr && qorv::codegen::StringView(name) == qorv::codegen::StringView(fixed);
}

// Colours every live widget of the array; the array is read again after each call, which may run
// scripts that replace it.
void PaintAll(Skarrow_NavigationBar_t* bar, bool primary, int32_t colour)
{
    const ColorRGBA32 c = Skarrow_ColorPalette_Get(colour, nullptr);
    // Palette bytes from 0 to 255 become floats from 0 to 1: 255 gives 1.0 and 128 about 0.502.
    const ColorRGBAf tint(c.r / 255.0f, c.g / 255.0f, c.b / 255.0f, c.a / 255.0f);
    // The loop ends when the bar dies, the array is null or the index reaches the length of the
    // array as it is now. Dead entries are skipped without ending it.
    for (int32_t i = 0; Alive(bar); ++i)
    {
        QorvArray* widgets = primary ? bar->primaryWidgets : bar->secondaryWidgets;
        if (widgets == nullptr || i >= ArrayLength(widgets))
            return;
        auto* widget = ArrayElement<Skarrow_UIWidget_t*>(widgets, i);
        if (Alive(widget))
            Skarrow_UIWidget_set_color(widget, tint, nullptr);
    }
}

// Whether the running timed event, when there is one, lets the offer badge show. Asking does not
// make a manager.
bool EventAllowsOffers(QorvClass* managerClass, QorvClass* eventInterface)
{
    Skarrow_TimedEventManager_t* events = Skarrow_TimedEventManager_Statics(managerClass)->instance;
    if (events == nullptr)
        return true;
    QorvObject* active = Skarrow_TimedEventManager_GetActiveEvent_Skarrow_TimedEventKind(events, 0, nullptr);
    if (active == nullptr)
        return true;
    // Only this one kind holds the offer badge back; with no manager or no active event it is
    // allowed.
    return qorv::codegen::CallInterface<int32_t>(active, eventInterface, Skarrow_ITimedEvent_get_Kind_Slot) !=
           kBlockingEventKind;
}
} // namespace SkarrowNavigationBarRefresh

using namespace SkarrowNavigationBarRefresh;

extern "C" void Skarrow_NavigationBar_RefreshForTopScreen(Skarrow_NavigationBar_t* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_NavigationBar_RefreshForTopScreen);
    NullCheck(self);
    Skarrow_ScreenController_t* controller = Skarrow_ScreenController_get_Instance(nullptr);
    QorvString* top = Alive(controller) ? Skarrow_ScreenController_get_TopScreen(controller, nullptr) : nullptr;
    // A bar lacking either badge is left entirely alone, colours included.
    if (!Alive(self) || !Alive(self->offerBadge) || !Alive(self->packBadge))
        return;
    PaintAll(self, true, kPrimaryColour);
    PaintAll(self, false, kSecondaryColour);
    if (!Alive(self))
        return;
    QorvString* first = QORV_STRING("OffersScreen");
    QorvString* second = QORV_STRING("CurrencyShopScreen");
    QorvString* third = QORV_STRING("ShopScreen");
    // The screen name is tested first, so the event and notice managers are asked only on a
    // matching screen. CurrencyShopScreen can show both badges, OffersScreen just the offer badge
    // and ShopScreen just the pack badge.
    const bool offer = (NamedIs(top, first) || NamedIs(top, second)) && EventAllowsOffers(QORV_CLASS("Skarrow.TimedEventManager"), QORV_CLASS("Skarrow.ITimedEvent")) &&
                       Skarrow_NoticeManager_OffersEnabled(nullptr);
    const bool pack = (NamedIs(top, third) || NamedIs(top, second)) && Skarrow_NoticeManager_HasHighlightedPack(nullptr);
    // Both answers are settled before either badge changes. Each badge is written even when false,
    // which clears one left over from the previous screen.
    if (Alive(self) && Alive(self->offerBadge))
        VexelEngine_GameObject_SetActive_Wrapper(self->offerBadge, offer, nullptr);
    if (Alive(self) && Alive(self->packBadge))
        VexelEngine_GameObject_SetActive_Wrapper(self->packBadge, pack, nullptr);
}
