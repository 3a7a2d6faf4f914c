// Skarrow.StoreRetryPanel (StoreRetryPanel.decl).
#include <cstdint>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Managed/mscorlib/GenericCollections.h"
#include "Managed/Skarrow/UI/UIEngineCalls.h"
#include "Skarrow/GenericInstances.h"
#include "Skarrow/ProductCatalogue.h"
#include "Skarrow/PurchaseService.h"
#include "Skarrow/ScreenController.h"
#include "Skarrow/StoreManager.h"
#include "Skarrow/StoreRetryPanel.h"
#include "Skarrow/Strings.h"
#include "Skarrow/UILabel.h"
#include "VexelEngine/GenericInstances.h"
#include "mscorlib/Action.h"
#include "Skarrow/StoreRetryPanel.usages.h"

namespace
{
// Writes the retry panel's two texts and asks the purchase service for the whole product list
// again, with a loading overlay up while the answer is awaited. RetryStore subscribes a handler to
// the store manager's ProductsUpdated, shows the overlay and sends the request; OnStoreAnswered
// unsubscribes and hides the overlay. The handler and the manager it was given to live in the
// class statics, so the exchange does not depend on a panel instance and at most one such
// subscription is tracked.
constexpr int32_t kRetryTitleText = 963;
constexpr int32_t kRetryMessageText = 964;

// Gives null both when no controller exists and when the existing one is destroyed, so callers
// need only a null test.
Skarrow_ScreenController_t* RetryController()
{
    if (!Skarrow_ScreenController_get_InstanceExists(nullptr))
        return nullptr;
    Skarrow_ScreenController_t* controller = Skarrow_ScreenController_get_Instance(nullptr);
    return SkarrowUI::Alive(controller) ? controller : nullptr;
}

// Takes the hiding handler off the store manager it was given to.
template <class Statics> void LeaveAnsweringManager(Statics* statics)
{
    // The pair is copied and cleared before the removal, so a second call finds nulls and does
    // nothing. A destroyed manager is not touched; its handler is merely forgotten.
    System_Action_t* handler = statics->answeredHandler;
    Skarrow_StoreManager_t* manager = statics->answeringManager;
    statics->answeredHandler = nullptr;
    statics->answeringManager = nullptr;
    if (handler != nullptr && SkarrowUI::Alive(manager))
        Skarrow_StoreManager_remove_ProductsUpdated(manager, handler, nullptr);
}
} // namespace

extern "C" void Skarrow_StoreRetryPanel_ctor(Skarrow_StoreRetryPanel_t*, const QorvMethod*) {}

extern "C" void Skarrow_StoreRetryPanel_SetTexts(Skarrow_StoreRetryPanel_t* self, const QorvMethod*)
{
    qorv::codegen::NullCheck(self);
    if (SkarrowUI::Alive(self->titleLabel))
        Skarrow_UILabel_set_text(self->titleLabel, Skarrow_Strings_Get(kRetryTitleText, nullptr), nullptr);
    // The panel is tested again because setting the title can run script code that destroys it.
    if (SkarrowUI::Alive(self) && SkarrowUI::Alive(self->messageLabel))
        Skarrow_UILabel_set_text(self->messageLabel, Skarrow_Strings_Get(kRetryMessageText, nullptr),
                                 nullptr);
}

extern "C" void Skarrow_StoreRetryPanel_RetryStore(const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_StoreRetryPanel_RetryStore);
    Skarrow_PurchaseService_t* service = Skarrow_PurchaseService_get_Instance(nullptr);
    // Leaving here, before the overlay is shown, matters: with no request sent there would be no
    // answer to hide it.
    if (service == nullptr || !Skarrow_PurchaseService_IsReady(service, nullptr))
        return;
    // The store manager hears the answer that hides the overlay; without one no overlay shows.
    Skarrow_ScreenController_t* controller = RetryController();
    Skarrow_StoreManager_t* manager =
        Skarrow_StoreManager_get_HasInstance(nullptr) ? Skarrow_StoreManager_get_Instance(nullptr) : nullptr;
    if (controller != nullptr && SkarrowUI::Alive(manager))
    {
        auto* statics = Skarrow_StoreRetryPanel_Statics(QORV_CLASS("Skarrow.StoreRetryPanel"));
        // Drops the subscription of an earlier retry that is still unanswered. Two retries in a
        // row therefore leave one handler registered, not two.
        LeaveAnsweringManager(statics);
        auto* handler = qorv::codegen::New<System_Action_t>(QORV_CLASS("System.Action"));
        // The delegate has no target because OnStoreAnswered is static, so it can run after the
        // panel is destroyed.
        System_Action_ctor(
            handler, nullptr,
            reinterpret_cast<intptr_t>(QORV_METHOD("Skarrow.StoreRetryPanel::OnStoreAnswered")), nullptr);
        statics->answeredHandler = handler;
        statics->answeringManager = manager;
        // Subscribed before the request is sent, so an answer raised during the request call
        // itself is heard too.
        Skarrow_StoreManager_add_ProductsUpdated(manager, handler, nullptr);
        Skarrow_ScreenController_ShowLoadingOverlay(controller,
                                                    Skarrow_StoreManager_GetStoreNameText(nullptr), nullptr);
    }
    using TextList = System_Collections_Generic_List_1_String_t;
    using TextListOps = qorv::corlib::ListOps<TextList, QorvString*>;
    QorvArray* ids = Skarrow_ProductCatalogue_GetAllProductIds(nullptr);
    TextList* list = TextListOps::New(QORV_CLASS("System.Collections.Generic.List<System.String>"));
    for (int32_t i = 0; i < qorv::codegen::ArrayLength(ids); ++i)
        TextListOps::Add(list, qorv::codegen::ArrayElement<QorvString*>(ids, i));
    // Reached even when the overlay was skipped: a missing controller or manager does not stop the
    // request.
    Skarrow_PurchaseService_RequestProducts(service, list, nullptr);
}

extern "C" void Skarrow_StoreRetryPanel_OnShown(Skarrow_StoreRetryPanel_t* self, const QorvMethod*)
{
    qorv::codegen::NullCheck(self);
}

extern "C" void Skarrow_StoreRetryPanel_OnStoreAnswered(const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_StoreRetryPanel_OnStoreAnswered);
    // The handler serves one answer only. Later product updates no longer reach it and so cannot
    // hide an overlay that something else has put up.
    LeaveAnsweringManager(Skarrow_StoreRetryPanel_Statics(QORV_CLASS("Skarrow.StoreRetryPanel")));
    if (Skarrow_ScreenController_t* controller = RetryController())
        Skarrow_ScreenController_HideLoadingOverlay(controller, nullptr);
}
