// SkarrowTests.StoreProbe and ShopButton (StoreProbes.decl).
#include <string>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Managed/Skarrow/Tests/Managed/ProbeCalls.h"
#include "Skarrow/GenericInstances.h"
#include "Skarrow/PurchaseSucceededHandler.h"
#include "Skarrow/StoreManager.h"
#include "Skarrow/StoreRequests.h"
#include "SkarrowTests/ShopButton.h"
#include "SkarrowTests/StoreProbe.h"
#include "VexelEngine/GenericInstances.h"
#include "mscorlib/Action.h"
#include "SkarrowTests/StoreProbes.usages.h"

namespace
{
using SkarrowProbeCalls::Over;
using SkarrowProbeCalls::Record;
using SkarrowProbeCalls::Text;
} // namespace

extern "C" void SkarrowTests_StoreProbe_Requested(int32_t request, QorvString* text, const QorvMethod*)
{
    Record("screens" + std::to_string(request) + ":" + Text(text));
}

extern "C" void SkarrowTests_StoreProbe_Succeeded(QorvString* productId, int32_t source, QorvString*,
                                                  QorvObject*, const QorvMethod*)
{
    Record("succeeded" + Text(productId) + "|" + std::to_string(source));
}

extern "C" void SkarrowTests_StoreProbe_Failed(QorvString* productId, int32_t code, const QorvMethod*)
{
    Record("failed" + Text(productId) + "|" + std::to_string(code));
}

extern "C" void SkarrowTests_StoreProbe_Cancelled(QorvString* productId, int32_t code, const QorvMethod*)
{
    Record("cancelled" + Text(productId) + "|" + std::to_string(code));
}

extern "C" void SkarrowTests_StoreProbe_Unavailable(QorvString* productId, int32_t code, const QorvMethod*)
{
    Record("unavailable" + Text(productId) + "|" + std::to_string(code));
}

extern "C" void SkarrowTests_StoreProbe_Restored(QorvString* productId, const QorvMethod*)
{
    Record("restored" + Text(productId));
}

extern "C" void SkarrowTests_StoreProbe_RestoreFinished(bool success, const QorvMethod*)
{
    Record(std::string("restoreFinished") + (success ? "1" : "0"));
}

extern "C" void SkarrowTests_StoreProbe_AttachScreens(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(SkarrowTests_StoreProbe_AttachScreens);
    Skarrow_StoreRequests_add_Requested(
        Over<System_Action_2_Int32_String_t>(QORV_CLASS("System.Action<System.Int32,System.String>"),
                                             QORV_METHOD("SkarrowTests.StoreProbe::Requested")),
        nullptr);
}

extern "C" void SkarrowTests_StoreProbe_Listen(Skarrow_StoreManager_t* manager, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(SkarrowTests_StoreProbe_Listen);
    QorvClass* codeAction = QORV_CLASS("System.Action<System.String,System.Int32>");
    Skarrow_StoreManager_add_PurchaseSucceeded(
        manager,
        Over<Skarrow_PurchaseSucceededHandler_t>(QORV_CLASS("Skarrow.PurchaseSucceededHandler"),
                                                 QORV_METHOD("SkarrowTests.StoreProbe::Succeeded")),
        nullptr);
    Skarrow_StoreManager_add_PurchaseFailed(
        manager,
        Over<System_Action_2_String_Int32_t>(codeAction, QORV_METHOD("SkarrowTests.StoreProbe::Failed")),
        nullptr);
    Skarrow_StoreManager_add_PurchaseCancelled(
        manager,
        Over<System_Action_2_String_Int32_t>(codeAction, QORV_METHOD("SkarrowTests.StoreProbe::Cancelled")),
        nullptr);
    Skarrow_StoreManager_add_PurchaseUnavailable(
        manager,
        Over<System_Action_2_String_Int32_t>(codeAction, QORV_METHOD("SkarrowTests.StoreProbe::Unavailable")),
        nullptr);
    Skarrow_StoreManager_add_ProductRestored(
        manager,
        Over<System_Action_1_String_t>(QORV_CLASS("System.Action<System.String>"),
                                       QORV_METHOD("SkarrowTests.StoreProbe::Restored")),
        nullptr);
    Skarrow_StoreManager_add_RestoreFinished(
        manager,
        Over<System_Action_1_Boolean_t>(QORV_CLASS("System.Action<System.Boolean>"),
                                        QORV_METHOD("SkarrowTests.StoreProbe::RestoreFinished")),
        nullptr);
}

extern "C" void SkarrowTests_ShopButton_OnClick(SkarrowTests_ShopButton_t* self, const QorvMethod*)
{
    qorv::codegen::NullCheck(self);
    Record("tap" + Text(self->productId));
    Skarrow_StoreManager_t* store = Skarrow_StoreManager_get_Instance(nullptr);
    if (store == nullptr)
        return;
    if (self->action == 1)
        Skarrow_StoreManager_RestorePurchases(store, nullptr, true, nullptr);
    else
        Skarrow_StoreManager_BuyProduct_String(store, self->productId, nullptr);
}
