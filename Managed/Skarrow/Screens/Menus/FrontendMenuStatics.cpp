// Skarrow.FrontendScreen's static menu operations (FrontendScreen.decl): the ad context while the
// menu is the top screen, the three popup openers and the menu's information action.
#include <algorithm>
#include <cstdint>
#include <string_view>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Managed/Skarrow/Screens/Common/ScreenTexts.h"
#include "Managed/Skarrow/UI/UIEngineCalls.h"
#include "Skarrow/FrontendScreen.h"
#include "Skarrow/InfoPopupLauncher.h"
#include "Skarrow/InterstitialManager.h"
#include "Skarrow/InterstitialPlacement.h"
#include "Skarrow/ScreenController.h"
#include "Skarrow/FrontendMenuStatics.usages.h"

namespace
{
// The menu's interstitial placement: its id and cool-down, on when no online setting names it.
constexpr int32_t kMenuStaticsPlacement = 1;
constexpr int32_t kMenuStaticsCooldown = 60;

// Existence is asked first, so get_Instance is not called when there is no controller. Callers get
// either a live controller or null and need no Alive test of their own.
Skarrow_ScreenController_t* MenuStaticsController()
{
    if (!Skarrow_ScreenController_get_InstanceExists(nullptr))
        return nullptr;
    Skarrow_ScreenController_t* controller = Skarrow_ScreenController_get_Instance(nullptr);
    return SkarrowUI::Alive(controller) ? controller : nullptr;
}

bool MenuIsOnTop()
{
    Skarrow_ScreenController_t* controller = MenuStaticsController();
    if (controller == nullptr)
        return false;
    QorvString* top = Skarrow_ScreenController_get_TopScreen(controller, nullptr);
    if (top == nullptr)
        return false;
    const std::u16string_view name = qorv::codegen::StringView(top);
    const std::string_view menu = SkarrowScreenTexts::kMainScreenName;
    // The size test must come first: std::equal is given no end for name and would read past a
    // shorter one.
    return name.size() == menu.size() && std::equal(menu.begin(), menu.end(), name.begin());
}

// Builds a new placement for each request and passes enter on unchanged. The class comes in as a
// parameter because the QORV_ lookups are made in the exported methods, after their prologue.
void MenuAdContext(bool enter, QorvClass* placementClass)
{
    auto* placement = qorv::codegen::New<Skarrow_InterstitialPlacement_t>(placementClass);
    Skarrow_InterstitialPlacement_ctor(placement, kMenuStaticsPlacement, kMenuStaticsCooldown, 1, nullptr);
    Skarrow_InterstitialManager_RequestShow(Skarrow_InterstitialManager_get_Instance(nullptr), placement, enter, nullptr);
}

// Shared by the three openers. Without a live controller the request is dropped, not kept for
// later.
void QueueMenuPopup(QorvString* name)
{
    if (Skarrow_ScreenController_t* controller = MenuStaticsController())
        Skarrow_ScreenController_QueuePopup(controller, name, nullptr);
}
} // namespace

// Passes false for enter, the opposite of OnMenuHidden, and only when the main screen is the top
// one.
extern "C" void Skarrow_FrontendScreen_OnMenuShown(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_FrontendScreen_OnMenuShown);
    if (MenuIsOnTop())
        MenuAdContext(false, QORV_CLASS("Skarrow.InterstitialPlacement"));
}

extern "C" void Skarrow_FrontendScreen_OnMenuHidden(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_FrontendScreen_OnMenuHidden);
    // The top screen is read at the moment of the call. If another screen's name is already on
    // top, or there is no controller, no request goes out.
    if (MenuIsOnTop())
        MenuAdContext(true, QORV_CLASS("Skarrow.InterstitialPlacement"));
}

extern "C" void Skarrow_FrontendScreen_OpenPopupA(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_FrontendScreen_OpenPopupA);
    QueueMenuPopup(QORV_STRING("OffersPopup"));
}

extern "C" void Skarrow_FrontendScreen_OpenPopupB(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_FrontendScreen_OpenPopupB);
    QueueMenuPopup(QORV_STRING("CharacterOfferPopup"));
}

extern "C" void Skarrow_FrontendScreen_OpenPopupC(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_FrontendScreen_OpenPopupC);
    QueueMenuPopup(QORV_STRING("BoardOfferPopup"));
}

// Unlike the popup openers, this goes straight to the launcher, with no controller check and no
// queue. It looks up no class or string, so it has no prologue.
extern "C" void Skarrow_FrontendScreen_RaiseMenuAction(const QorvMethod*)
{
    Skarrow_InfoPopupLauncher_Open(nullptr);
}
