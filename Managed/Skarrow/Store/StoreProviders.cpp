// Skarrow.EditorPurchaseSimulator, EditorPurchaseRoutine, WindowsStorePurchaseProvider,
// WindowsStorePurchaseReceiver, SecondStorePurchaseProvider and SecondStorePurchaseReceiver
// (StoreProviders.decl).
//
// A report is script code that may destroy anything: every answer reads what it needs, the
// callback too, before it reports.
#include <cstdint>
#include <string>
#include <vector>
#include "Libraries/libqorv/codegen/DelegateCalls.h"
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Libraries/libqorv/vm/Defaults.h"
#include "Libraries/libqorv/vm/Exception.h"
#include "Libraries/libqorv/vm/Reflection.h"
#include "Managed/Skarrow/Framework/Toolbox.h"
#include "Managed/Skarrow/Plugins/PurchaseMessages.h"
#include "Managed/Skarrow/Services/GameLogCalls.h"
#include "Managed/Skarrow/Store/StoreProviderCalls.h"
#include "Skarrow/CoroutineHostBehaviour.h"
#include "Skarrow/EditorPurchaseRoutine.h"
#include "Skarrow/EditorPurchaseSimulator.h"
#include "Skarrow/GenericInstances.h"
#include "Skarrow/IPurchaseListener.h"
#include "Skarrow/NativeCallbackRegistry.h"
#include "Skarrow/PurchaseListenerCallbacks.h"
#include "Skarrow/PurchaseRestoredCallback.h"
#include "Skarrow/PurchaseResultCallback.h"
#include "Skarrow/SecondStorePurchaseProvider.h"
#include "Skarrow/SecondStorePurchaseReceiver.h"
#include "Skarrow/WindowsStorePurchaseProvider.h"
#include "Skarrow/WindowsStorePurchaseReceiver.h"
#include "VexelEngine/CilBehaviour.h"
#include "VexelEngine/Component.h"
#include "VexelEngine/GameObject.h"
#include "VexelEngine/PlayerPrefs.h"
#include "VexelEngine/Random.h"
#include "VexelEngine/WaitForSeconds.h"
#include "mscorlib/Action.h"
#include "Skarrow/StoreProviders.usages.h"

using qorv::codegen::CallInterface;
using qorv::codegen::CallMethod;
using qorv::codegen::NullCheck;
using Simulator = Skarrow_EditorPurchaseSimulator_t;
using SimulatorRoutine = Skarrow_EditorPurchaseRoutine_t;
using Windows = Skarrow_WindowsStorePurchaseProvider_t;
using Second = Skarrow_SecondStorePurchaseProvider_t;
using SecondReceiver = Skarrow_SecondStorePurchaseReceiver_t;
using ProductsAction = System_Action_2_Boolean_Skarrow_ProductInfoArray_t;

namespace
{
// The length 7 is repeated in the static constructor's call and in the modulus of ReportProducts;
// change the three together.
constexpr const char* kSimulatedPrices[7] = {"$0.99", "$1.99", "$4.99", "$9.99", "$0.99", "$19.99", "$49.99"};
// ReportRestore compares with entries 0 and 1 by index, and the static constructor passes the
// count 2, so a third id needs changes in both places.
constexpr const char* kSimulatedRestorable[2] = {"skarrow.character.unlock", "skarrow.doublecoins"};

// Whether a simulated outcome succeeds: one draw, above the threshold of 0.
bool SimulatedDrawSucceeds()
{
    // The comparison is strict, so a draw of exactly 0 fails. ReportPurchase and ReportRestore
    // make their own draw with another test, under which 0 succeeds.
    return VexelEngine_Random_get_value_Wrapper(nullptr) > 0.0f;
}

// Copies native texts into a new managed string array. The count is taken on trust and must not
// exceed the length of texts.
QorvArray* SimulatorTexts(const char* const* texts, int32_t count)
{
    QorvArray* array = qorv::codegen::NewArray(qorv_defaults.stringClass, count);
    for (int32_t index = 0; index < count; ++index)
        qorv::codegen::ArrayElement<QorvString*>(array, index) = qorv::codegen::NewString(texts[index]);
    return array;
}

// A provider's game object named `name` kept across scene loads, carrying a new component of the
// class; null (logged under the tag) when it cannot be made.
QorvObject* StoreReceiverComponent(QorvClass* componentClass, QorvString* name, const char* tag)
{
    // The component is created from a reflection type object, so the native class is turned into
    // its System.Type first.
    auto* type = reinterpret_cast<System_Type_t*>(
        qorv::vm::Reflection::GetTypeObject(qorv::vm::Class::GetType(componentClass)));
    VexelEngine_Component_t* added = Skarrow_NativeCallbackRegistry_CreateHiddenComponent(type, name, true, nullptr);
    // IsInst gives null both for a null component and for one of another class, so the single test
    // below covers both failures. It also makes the callers' later casts to the concrete component
    // type valid.
    QorvObject* component = qorv::codegen::IsInst<QorvObject>(added, componentClass);
    if (component == nullptr)
        GAME_LOG_ERROR(storeproviders::Managed(std::string(tag) + "the receiver object could not be made"), nullptr);
    return component;
}

// Calls the getter handed in by the caller on the component. Both callers test the component for
// null beforehand; a new caller has to do the same.
VexelEngine_GameObject_t* StoreGameObjectOf(QorvObject* component, const QorvMethod* getGameObject)
{
    return CallMethod<VexelEngine_GameObject_t*>(getGameObject, component);
}
} // namespace

// --- EditorPurchaseSimulator --------------------------------------------------------------------------

extern "C" void Skarrow_EditorPurchaseSimulator_cctor(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_EditorPurchaseSimulator_cctor);
    auto* statics = Skarrow_EditorPurchaseSimulator_Statics(QORV_CLASS("Skarrow.EditorPurchaseSimulator"));
    // These managed arrays are copies. The simulator's answers in ReportProducts and ReportRestore
    // read the native tables, so changing the static fields does not change what is reported.
    statics->PriceTable = SimulatorTexts(kSimulatedPrices, 7);
    statics->RestorableIds = SimulatorTexts(kSimulatedRestorable, 2);
}

extern "C" void Skarrow_EditorPurchaseSimulator_ctor(Simulator* self, const QorvMethod*)
{
    // No field is set here. Until Init has run there is no purchase callback and no host, so
    // Purchase returns false and the other requests only log an error.
    NullCheck(self);
}

// Binds the listener's callbacks, makes the coroutine host and then tells the listener whether the
// start succeeded. The report comes last because the listener may send its first request from
// inside OnInitialized, and that request needs both the callbacks and the host.
extern "C" void Skarrow_EditorPurchaseSimulator_Init(Simulator* self, QorvObject* listener, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_EditorPurchaseSimulator_Init);
    NullCheck(self);
    self->listener = listener;
    // Bind also hands out a notice callback. The simulator sends no notices, so it goes to a local
    // and is dropped.
    Skarrow_PurchaseRestoredCallback_t* notice = nullptr;
    Skarrow_PurchaseListenerCallbacks_Bind(listener, &self->purchaseCallback, &self->restoredCallback, &notice,
                                           &self->productsCallback, &self->restoreFinishedCallback, nullptr);
    QorvObject* host = StoreReceiverComponent(QORV_CLASS("Skarrow.CoroutineHostBehaviour"),
                                              QORV_STRING("EditorPurchaseSimulator"), "EditorPurchaseSimulator: ");
    // May be null when the component could not be made. Init still goes on, and
    // StartSimulatorRoutine tests the host at each request.
    self->host = reinterpret_cast<Skarrow_CoroutineHostBehaviour_t*>(host);
    // The outcome is a random draw only; it says nothing about whether the host was made.
    const bool ready = SimulatedDrawSucceeds();
    if (listener != nullptr)
        CallInterface<void>(listener, QORV_CLASS("Skarrow.IPurchaseListener"),
                            Skarrow_IPurchaseListener_OnInitialized_Slot, ready);
}

namespace
{
// Starts one of the simulator's answers on its host; false when there is no living host.
bool StartSimulatorRoutine(Simulator* self, QorvClass* routineClass, int32_t kind, QorvString* productId,
                           QorvArray* productIds)
{
    // The host is an engine object that scripts can destroy, so a non-null pointer is not enough
    // and it is tested anew for each request.
    if (!SkarrowTools::Alive(self->host))
    {
        GAME_LOG_ERROR(storeproviders::Managed("EditorPurchaseSimulator: no host for its answers; Init makes one"), nullptr);
        return false;
    }
    // No constructor is called: the new object's zeroed state field is what makes MoveNext begin
    // with its waiting step.
    auto* routine = qorv::codegen::New<SimulatorRoutine>(routineClass);
    // The fields are filled before the coroutine starts, since its first step may run inside the
    // start call. The arguments are kept by reference and read when the answer is made, so a
    // change to the id array in between shows in the answer.
    routine->simulator = self;
    routine->kind = kind;
    routine->productId = productId;
    routine->productIds = productIds;
    VexelEngine_CilBehaviour_StartCoroutine_System_Collections_IEnumerator(
        reinterpret_cast<VexelEngine_CilBehaviour_t*>(self->host), reinterpret_cast<QorvObject*>(routine), nullptr);
    return true;
}
} // namespace

extern "C" bool Skarrow_EditorPurchaseSimulator_CanMakePayments(Simulator*, const QorvMethod*)
{
    // Needs neither Init nor self, so it can be asked at any time.
    return true;
}

extern "C" void Skarrow_EditorPurchaseSimulator_RequestProducts(Simulator* self, QorvArray* productIds,
                                                                const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_EditorPurchaseSimulator_RequestProducts);
    // Kind 0 leads MoveNext to ReportProducts. The result is ignored: without a host the error
    // line is the only sign, and the products callback is not called.
    StartSimulatorRoutine(NullCheck(self), QORV_CLASS("Skarrow.EditorPurchaseRoutine"), 0, nullptr, productIds);
}

extern "C" bool Skarrow_EditorPurchaseSimulator_Purchase_String(Simulator* self, QorvString* productId,
                                                                const QorvMethod*)
{
    // The second text is ignored by the longer overload, so passing null loses nothing.
    return Skarrow_EditorPurchaseSimulator_Purchase_String_String(self, productId, nullptr, nullptr);
}

extern "C" bool Skarrow_EditorPurchaseSimulator_Purchase_String_String(Simulator* self, QorvString* productId,
                                                                       QorvString*, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_EditorPurchaseSimulator_Purchase_String_String);
    // Without a purchase callback the answer would have nobody to go to, so the request is refused
    // before a routine is made, and without a log line. This also checks self before
    // StartSimulatorRoutine reads it.
    if (NullCheck(self)->purchaseCallback == nullptr)
        return false;
    // True means only that the answer has been scheduled; whether the purchase succeeded comes
    // later through purchaseCallback. Kind 1 leads to ReportPurchase.
    return StartSimulatorRoutine(self, QORV_CLASS("Skarrow.EditorPurchaseRoutine"), 1, productId, nullptr);
}

// ReportPurchase leaves no transaction open in the simulator, so there is nothing to close here.
extern "C" void Skarrow_EditorPurchaseSimulator_FinishTransaction(Simulator*, QorvString*, QorvString*, QorvString*,
                                                                  const QorvMethod*)
{
}

extern "C" bool Skarrow_EditorPurchaseSimulator_RestorePurchases(Simulator* self, QorvArray* productIds,
                                                                 const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_EditorPurchaseSimulator_RestorePurchases);
    // Any kind other than 0 and 1 leads MoveNext to ReportRestore; 2 is the value used for it.
    StartSimulatorRoutine(NullCheck(self), QORV_CLASS("Skarrow.EditorPurchaseRoutine"), 2, nullptr, productIds);
    // Returned whether or not a routine could be started. The outcome itself arrives through
    // restoredCallback and restoreFinishedCallback.
    return true;
}

// Runs from the routine's second step. One draw decides for the whole list, so either all the
// requested ids get a product or none does.
extern "C" void Skarrow_EditorPurchaseSimulator_ReportProducts(Simulator* self, QorvArray* productIds,
                                                               const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_EditorPurchaseSimulator_ReportProducts);
    NullCheck(self);
    const bool success = SimulatedDrawSucceeds();
    std::vector<purchasemessages::Product> products;
    // A failed draw and a null id array both leave the list empty, but success is reported as
    // drawn: a null array with a good draw gives true and no products.
    if (success && productIds != nullptr)
    {
        const int32_t count = qorv::codegen::ArrayLength(productIds);
        // Ids are echoed back without checking that they are known, and a null element becomes a
        // product with an empty id. The price goes by position and wraps after seven: index 1 and
        // index 8 both give "$1.99".
        for (int32_t index = 0; index < count; ++index)
            products.push_back({storeproviders::Utf8(qorv::codegen::ArrayElement<QorvString*>(productIds, index)),
                                kSimulatedPrices[index % 7], "Simulated product",
                                "A product of the editor's purchase simulator"});
    }
    // The result array is built only when there is a callback to receive it; it is empty, not
    // null, when there are no products.
    if (ProductsAction* callback = self->productsCallback)
        System_Action_2_Invoke_Boolean_Skarrow_ProductInfoArray(
            callback, success, storeproviders::Products(QORV_CLASS("Skarrow.ProductInfo"), products), nullptr);
}

// Runs from the routine's second step: draws the outcome, records a success in the player
// preferences and then reports to purchaseCallback.
extern "C" void Skarrow_EditorPurchaseSimulator_ReportPurchase(Simulator* self, QorvString* productId,
                                                               const QorvMethod*)
{
    NullCheck(self);
    int32_t result = purchasemessages::kFailed;
    // Only a draw below 0 keeps kFailed; 0 itself counts as a purchase.
    if (!(VexelEngine_Random_get_value_Wrapper(nullptr) < 0.0f))
    {
        result = purchasemessages::kPurchased;
        const std::string id = storeproviders::Utf8(productId);
        // The id "skarrow.doublecoins" is stored under "EditorPurchase.skarrow.doublecoins" with
        // the id as value, so buying it again overwrites the same entry. The entry is written and
        // saved before the report, so a script that reads it inside the callback finds it.
        VexelEngine_PlayerPrefs_SetString(storeproviders::Managed("EditorPurchase." + id), storeproviders::Managed(id), nullptr);
        VexelEngine_PlayerPrefs_Save_Wrapper(nullptr);
    }
    // Called for failure as well, with the same fixed transaction, receipt and store texts; the
    // callee must go by the result code. The product id is the caller's own string, passed on even
    // when null.
    if (Skarrow_PurchaseResultCallback_t* callback = self->purchaseCallback)
        Skarrow_PurchaseResultCallback_Invoke(callback, productId, storeproviders::Managed("editor-transaction"),
                                              storeproviders::Managed("editor-receipt"), storeproviders::Managed("editor-store-data"), result, nullptr);
}

// Reports each restorable id through restoredCallback and then the closing result once through
// restoreFinishedCallback, so a listener can treat the second as the end of the list.
extern "C" void Skarrow_EditorPurchaseSimulator_ReportRestore(Simulator* self, QorvArray* productIds,
                                                              const QorvMethod*)
{
    NullCheck(self);
    // The codes match those of the second store's handlers: 0 for a failed restore, 1 for one that
    // found nothing, 2 for one that found purchases.
    int32_t result = 0;
    if (!(VexelEngine_Random_get_value_Wrapper(nullptr) < 0.0f))
    {
        // The matching ids are copied into native strings before the first report. A script that
        // changes the array during a callback therefore cannot disturb the loop that reports them.
        std::vector<std::string> restorable;
        const int32_t count = productIds != nullptr ? qorv::codegen::ArrayLength(productIds) : 0;
        for (int32_t index = 0; index < count; ++index)
        {
            const std::string id = storeproviders::Utf8(qorv::codegen::ArrayElement<QorvString*>(productIds, index));
            // The match is exact, upper and lower case included. An id listed twice in the request
            // is reported twice.
            if (id == kSimulatedRestorable[0] || id == kSimulatedRestorable[1])
                restorable.push_back(id);
        }
        // Each report is script code: the callback is read again before each one.
        for (const std::string& id : restorable)
            if (Skarrow_PurchaseRestoredCallback_t* restored = self->restoredCallback)
                Skarrow_PurchaseRestoredCallback_Invoke(restored, storeproviders::Managed(id), storeproviders::Managed("editor-transaction"),
                                                        storeproviders::Managed("editor-store-data"), nullptr);
        // Goes by the ids found and not by the calls made, so 2 is also given when there is no
        // restoredCallback. Asking for "skarrow.doublecoins" and "other" gives 2; asking for
        // "other" alone gives 1.
        result = restorable.empty() ? 1 : 2;
    }
    if (System_Action_1_Int32_t* finished = self->restoreFinishedCallback)
        System_Action_1_Invoke_Int32(finished, result, nullptr);
}

// --- EditorPurchaseRoutine ------------------------------------------------------------------------------

extern "C" QorvObject* Skarrow_EditorPurchaseRoutine_get_Current(SimulatorRoutine* self, const QorvMethod*)
{
    // Holds the wait object between the two steps and null once the answer step or Dispose has
    // run.
    return NullCheck(self)->current;
}

// A two-step state machine. State 0 yields a wait and moves to 1; state 1 moves to 2 and gives the
// answer; state 2 is the end. The answer is thus never given in the routine's first step, which
// leaves the request method time to return first.
extern "C" bool Skarrow_EditorPurchaseRoutine_MoveNext(SimulatorRoutine* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_EditorPurchaseRoutine_MoveNext);
    NullCheck(self);
    if (self->state == 0)
    {
        auto* wait = qorv::codegen::New<VexelEngine_WaitForSeconds_t>(QORV_CLASS("VexelEngine.WaitForSeconds"));
        // The wait is zero seconds long: it is there to split the work into two steps, not to
        // delay it by a set time.
        VexelEngine_WaitForSeconds_ctor(wait, 0.0f, nullptr);
        self->current = reinterpret_cast<QorvObject*>(wait);
        self->state = 1;
        return true;
    }
    // Reached after the answer or after Dispose. Returning false without reporting keeps one
    // routine to one answer at most.
    if (self->state != 1)
        return false;
    // The state moves on before the report because the report runs script code: if that comes back
    // into MoveNext, it finds state 2 and does not answer a second time.
    self->state = 2;
    self->current = nullptr;
    Simulator* simulator = self->simulator;
    // Without a simulator there is nobody to answer for, so the routine just ends.
    if (simulator == nullptr)
        return false;
    // These kinds are the numbers passed to StartSimulatorRoutine by RequestProducts, Purchase and
    // RestorePurchases; a new kind needs a branch before the final else, which takes whatever is
    // left.
    if (self->kind == 0)
        Skarrow_EditorPurchaseSimulator_ReportProducts(simulator, self->productIds, nullptr);
    else if (self->kind == 1)
        Skarrow_EditorPurchaseSimulator_ReportPurchase(simulator, self->productId, nullptr);
    else
        Skarrow_EditorPurchaseSimulator_ReportRestore(simulator, self->productIds, nullptr);
    return false;
}

extern "C" void Skarrow_EditorPurchaseRoutine_Reset(SimulatorRoutine*, const QorvMethod*)
{
    // A started routine cannot be rewound, in line with C# iterators, whose Reset throws the same
    // exception. A new request makes a new routine.
    qorv::vm::Exception::Raise(qorv::vm::Exception::GetNotSupportedException(nullptr));
}

extern "C" void Skarrow_EditorPurchaseRoutine_Dispose(SimulatorRoutine* self, const QorvMethod*)
{
    // Disposing before the second step drops the answer: MoveNext then returns false and no
    // callback is called.
    NullCheck(self)->state = 2;
    self->current = nullptr;
}

// --- WindowsStorePurchaseProvider -----------------------------------------------------------------------

extern "C" void Skarrow_WindowsStorePurchaseProvider_ctor(Windows* self, const QorvMethod*)
{
    NullCheck(self);
}

// Binds the callbacks, makes sure a receiver object exists and then reports to the listener, which
// may call back at once and should find both in place.
extern "C" void Skarrow_WindowsStorePurchaseProvider_Init(Windows* self, QorvObject* listener,
                                                          const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_WindowsStorePurchaseProvider_Init);
    NullCheck(self);
    self->listener = listener;
    Skarrow_PurchaseListenerCallbacks_Bind(listener, &self->purchaseCallback, &self->restoredCallback,
                                           &self->noticeCallback, &self->productsCallback,
                                           &self->restoreFinishedCallback, nullptr);
    // Calling Init again keeps a living receiver and makes a new one only when it is missing or
    // destroyed. The game object is stored, not the component. If creation fails the field is left
    // as it was and the helper has logged the error.
    if (!SkarrowTools::Alive(self->receiver))
        if (QorvObject* component =
                StoreReceiverComponent(QORV_CLASS("Skarrow.WindowsStorePurchaseReceiver"),
                                       QORV_STRING("WindowsStorePurchaseReceiver"), "WindowsStorePurchaseProvider: "))
            self->receiver = StoreGameObjectOf(component, QORV_METHOD("VexelEngine.Component::get_gameObject"));
    if (listener != nullptr)
        CallInterface<void>(listener, QORV_CLASS("Skarrow.IPurchaseListener"),
                            Skarrow_IPurchaseListener_OnInitialized_Slot, true);
}

extern "C" bool Skarrow_WindowsStorePurchaseProvider_CanMakePayments(Windows*, const QorvMethod*)
{
    // A fixed answer that depends neither on Init nor on the receiver.
    return false;
}

extern "C" void Skarrow_WindowsStorePurchaseProvider_RequestProducts(Windows*, QorvArray*, const QorvMethod*)
{
}

extern "C" bool Skarrow_WindowsStorePurchaseProvider_Purchase_String(Windows*, QorvString*, const QorvMethod*)
{
    return true;
}

extern "C" bool Skarrow_WindowsStorePurchaseProvider_Purchase_String_String(Windows*, QorvString*, QorvString*,
                                                                            const QorvMethod*)
{
    return true;
}

extern "C" void Skarrow_WindowsStorePurchaseProvider_FinishTransaction(Windows*, QorvString*, QorvString*,
                                                                       QorvString*, const QorvMethod*)
{
}

extern "C" bool Skarrow_WindowsStorePurchaseProvider_RestorePurchases(Windows*, QorvArray*, const QorvMethod*)
{
    return true;
}

// --- SecondStorePurchaseProvider ------------------------------------------------------------------------

extern "C" void Skarrow_SecondStorePurchaseProvider_ctor(Second* self, const QorvMethod*)
{
    NullCheck(self);
}

// Binds the listener's callbacks to this provider, then makes the receiver and gives it delegates
// back to the provider. A store message runs from the receiver's method through its delegate to an
// On... handler here, and from there to the listener's callback.
extern "C" void Skarrow_SecondStorePurchaseProvider_Init(Second* self, QorvObject* listener,
                                                         const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_SecondStorePurchaseProvider_Init);
    NullCheck(self);
    Skarrow_PurchaseListenerCallbacks_Bind(listener, &self->purchaseCallback, &self->restoredCallback,
                                           &self->noticeCallback, &self->productsCallback,
                                           &self->restoreFinishedCallback, nullptr);
    // Returning early is enough on a repeated Init: a living receiver already holds delegates to
    // this provider, and the handlers read the callback fields when a message arrives, so they use
    // the ones just bound.
    if (SkarrowTools::Alive(self->receiver))
        return;
    QorvObject* component = StoreReceiverComponent(QORV_CLASS("Skarrow.SecondStorePurchaseReceiver"),
                                                   QORV_STRING("SecondStorePurchaseReceiver"),
                                                   "SecondStorePurchaseProvider: ");
    // The helper has already logged the failure. The receiver field is not touched, so a later
    // Init tries again.
    if (component == nullptr)
        return;
    self->receiver = StoreGameObjectOf(component, QORV_METHOD("VexelEngine.Component::get_gameObject"));
    QorvClass* textAction = QORV_CLASS("System.Action<System.String>");
    QorvClass* plainAction = QORV_CLASS("System.Action");
    // Both helpers bind a handler to this provider as target. They capture locals by reference and
    // are used only within this call; the delegates themselves hold the provider object.
    auto text = [&](const QorvMethod* handler) {
        return storeproviders::Bound<System_Action_1_String_t>(textAction, &self->object, handler);
    };
    auto plain = [&](const QorvMethod* handler) { return storeproviders::Bound<System_Action_t>(plainAction, &self->object, handler); };
    // The order must follow the parameters of SetCallbacks. Six delegates share the text type and
    // four the plain one, so a swapped pair would still compile and would send messages to the
    // wrong handler.
    Skarrow_SecondStorePurchaseReceiver_SetCallbacks(
        reinterpret_cast<SecondReceiver*>(component), text(QORV_METHOD("Skarrow.SecondStorePurchaseProvider::OnProducts")),
        plain(QORV_METHOD("Skarrow.SecondStorePurchaseProvider::OnProductsFailed")),
        text(QORV_METHOD("Skarrow.SecondStorePurchaseProvider::OnPurchased")),
        text(QORV_METHOD("Skarrow.SecondStorePurchaseProvider::OnCancelled")),
        text(QORV_METHOD("Skarrow.SecondStorePurchaseProvider::OnUnavailable")),
        text(QORV_METHOD("Skarrow.SecondStorePurchaseProvider::OnRestored")),
        text(QORV_METHOD("Skarrow.SecondStorePurchaseProvider::OnNotice")),
        plain(QORV_METHOD("Skarrow.SecondStorePurchaseProvider::OnRestoreDoneWithPurchases")),
        plain(QORV_METHOD("Skarrow.SecondStorePurchaseProvider::OnRestoreFailed")),
        plain(QORV_METHOD("Skarrow.SecondStorePurchaseProvider::OnRestoreDoneWithoutPurchases")), nullptr);
}

extern "C" bool Skarrow_SecondStorePurchaseProvider_CanMakePayments(Second*, const QorvMethod*)
{
    // A fixed answer, given without looking at the receiver or the callbacks.
    return false;
}

extern "C" void Skarrow_SecondStorePurchaseProvider_RequestProducts(Second*, QorvArray*, const QorvMethod*)
{
}

extern "C" bool Skarrow_SecondStorePurchaseProvider_Purchase_String(Second*, QorvString*, const QorvMethod*)
{
    // False tells the caller that no purchase was started, and no result follows through
    // purchaseCallback. The overload with two texts answers alike.
    return false;
}

extern "C" bool Skarrow_SecondStorePurchaseProvider_Purchase_String_String(Second*, QorvString*, QorvString*,
                                                                           const QorvMethod*)
{
    return false;
}

extern "C" void Skarrow_SecondStorePurchaseProvider_FinishTransaction(Second*, QorvString*, QorvString*,
                                                                      QorvString*, const QorvMethod*)
{
}

extern "C" bool Skarrow_SecondStorePurchaseProvider_RestorePurchases(Second*, QorvArray*, const QorvMethod*)
{
    return false;
}

// Common end of the five transaction handlers. The message carries a product id and a transaction
// id but no outcome, so the handler passes that as kind, and kind picks one of three callbacks.
extern "C" void Skarrow_SecondStorePurchaseProvider_HandleTransaction(Second* self, QorvString* text, int32_t kind,
                                                                      const QorvMethod*)
{
    NullCheck(self);
    const std::string message = storeproviders::Utf8(text);
    const std::vector<std::string> fields = purchasemessages::SplitFields(message);
    // Null is tested apart from the field count because Utf8 turns it into an empty text. A
    // message with fewer or more than two fields is logged and dropped without calling a callback.
    if (text == nullptr || fields.size() != 2)
    {
        // Shown shortens the message: fields a, b and c appear as "a;b;... (3 fields)".
        GAME_LOG_ERROR(storeproviders::Managed("SecondStorePurchaseProvider: a store message that does not parse: " +
                               storeproviders::Shown(message)),
                       nullptr);
        return;
    }
    QorvString* productId = storeproviders::Managed(fields[0]);
    QorvString* transactionId = storeproviders::Managed(fields[1]);
    // Kind 6 is what OnNotice passes. It is handled before the others and returns, so it never
    // reaches ResultCode; the number here and the one in OnNotice must stay equal.
    if (kind == 6)
    {
        if (Skarrow_PurchaseRestoredCallback_t* notice = self->noticeCallback)
            Skarrow_PurchaseRestoredCallback_Invoke(notice, productId, transactionId, storeproviders::Managed(""), nullptr);
        return;
    }
    if (kind == purchasemessages::kRestoredKind)
    {
        // Store data is null for a restored purchase, where the simulator passes a text, so the
        // callee has to accept both.
        if (Skarrow_PurchaseRestoredCallback_t* restored = self->restoredCallback)
            Skarrow_PurchaseRestoredCallback_Invoke(restored, productId, transactionId, nullptr, nullptr);
        return;
    }
    // What remains are the purchased, cancelled and unavailable kinds. ResultCode turns the kind
    // into the number the callback expects, so one callback serves the three outcomes.
    if (Skarrow_PurchaseResultCallback_t* purchase = self->purchaseCallback)
        Skarrow_PurchaseResultCallback_Invoke(purchase, productId, transactionId, storeproviders::Managed(""), storeproviders::Managed(""),
                                              purchasemessages::ResultCode(kind), nullptr);
}

extern "C" void Skarrow_SecondStorePurchaseProvider_OnProducts(Second* self, QorvString* text, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_SecondStorePurchaseProvider_OnProducts);
    NullCheck(self);
    std::vector<purchasemessages::Product> products;
    const std::string message = storeproviders::Utf8(text);
    // A list is taken whole or not at all: if parsing fails, the error is logged, whatever was
    // read is discarded and productsCallback is not called.
    if (text == nullptr || !purchasemessages::TryParseProducts(message, products))
    {
        GAME_LOG_ERROR(storeproviders::Managed("SecondStorePurchaseProvider: a store message that does not parse: " +
                               storeproviders::Shown(message)),
                       nullptr);
        return;
    }
    // The callback is read once into a local, and the managed array is made only if there is one.
    if (ProductsAction* callback = self->productsCallback)
        System_Action_2_Invoke_Boolean_Skarrow_ProductInfoArray(
            callback, true, storeproviders::Products(QORV_CLASS("Skarrow.ProductInfo"), products), nullptr);
}

extern "C" void Skarrow_SecondStorePurchaseProvider_OnProductsFailed(Second* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_SecondStorePurchaseProvider_OnProductsFailed);
    // Failure is told by the false flag together with an empty array, not a null one, so a callee
    // may read the length in both cases.
    if (ProductsAction* callback = NullCheck(self)->productsCallback)
        System_Action_2_Invoke_Boolean_Skarrow_ProductInfoArray(
            callback, false, storeproviders::Products(QORV_CLASS("Skarrow.ProductInfo"), {}), nullptr);
}

extern "C" void Skarrow_SecondStorePurchaseProvider_OnPurchased(Second* self, QorvString* text, const QorvMethod*)
{
    // The outcome is known only from which handler was called; it is added here as the kind.
    Skarrow_SecondStorePurchaseProvider_HandleTransaction(self, text, purchasemessages::kPurchased, nullptr);
}

extern "C" void Skarrow_SecondStorePurchaseProvider_OnCancelled(Second* self, QorvString* text, const QorvMethod*)
{
    Skarrow_SecondStorePurchaseProvider_HandleTransaction(self, text, purchasemessages::kCancelled, nullptr);
}

extern "C" void Skarrow_SecondStorePurchaseProvider_OnUnavailable(Second* self, QorvString* text, const QorvMethod*)
{
    Skarrow_SecondStorePurchaseProvider_HandleTransaction(self, text, purchasemessages::kNotAvailable, nullptr);
}

extern "C" void Skarrow_SecondStorePurchaseProvider_OnRestored(Second* self, QorvString* text, const QorvMethod*)
{
    // Goes to restoredCallback one purchase at a time. The end of the restore is told separately
    // by one of the OnRestore... handlers below.
    Skarrow_SecondStorePurchaseProvider_HandleTransaction(self, text, purchasemessages::kRestoredKind, nullptr);
}

extern "C" void Skarrow_SecondStorePurchaseProvider_OnNotice(Second* self, QorvString* text, const QorvMethod*)
{
    // Has to be the number HandleTransaction tests first; another value would be treated as a
    // purchase result or as a restored purchase.
    Skarrow_SecondStorePurchaseProvider_HandleTransaction(self, text, 6, nullptr);
}

namespace
{
// Shared end of the three restore handlers. Its result codes have the same meaning as those of the
// simulator's ReportRestore, so a listener needs no case per provider.
void SecondStoreRestoreFinished(Second* self, int32_t result)
{
    if (System_Action_1_Int32_t* callback = NullCheck(self)->restoreFinishedCallback)
        System_Action_1_Invoke_Int32(callback, result, nullptr);
}
} // namespace

extern "C" void Skarrow_SecondStorePurchaseProvider_OnRestoreDoneWithPurchases(Second* self, const QorvMethod*)
{
    // Says that purchases were found; their details have to come through OnRestored, since this
    // message carries no text.
    SecondStoreRestoreFinished(self, 2);
}

extern "C" void Skarrow_SecondStorePurchaseProvider_OnRestoreFailed(Second* self, const QorvMethod*)
{
    // 0 stands for failure and must not be mixed up with 1, a restore that worked but found
    // nothing.
    SecondStoreRestoreFinished(self, 0);
}

extern "C" void Skarrow_SecondStorePurchaseProvider_OnRestoreDoneWithoutPurchases(Second* self, const QorvMethod*)
{
    SecondStoreRestoreFinished(self, 1);
}

// --- SecondStorePurchaseReceiver ------------------------------------------------------------------------

extern "C" void Skarrow_SecondStorePurchaseReceiver_SetCallbacks(
    SecondReceiver* self, System_Action_1_String_t* products, System_Action_t* productsFailed,
    System_Action_1_String_t* purchased, System_Action_1_String_t* cancelled, System_Action_1_String_t* unavailable,
    System_Action_1_String_t* restored, System_Action_1_String_t* notice, System_Action_t* restoreDoneWithPurchases,
    System_Action_t* restoreFailed, System_Action_t* restoreDoneWithoutPurchases, const QorvMethod*)
{
    // Replaces the whole set of callbacks in one call. A null entry is allowed: Forward skips it
    // and the matching message is dropped without a log line.
    NullCheck(self);
    self->products = products;
    self->productsFailed = productsFailed;
    self->purchased = purchased;
    self->cancelled = cancelled;
    self->unavailable = unavailable;
    self->restored = restored;
    self->notice = notice;
    self->restoreDoneWithPurchases = restoreDoneWithPurchases;
    self->restoreFailed = restoreFailed;
    self->restoreDoneWithoutPurchases = restoreDoneWithoutPurchases;
}

// Makes a receiver method called Name that passes its text unchanged to the delegate in field. The
// text is not parsed here; that is left to the provider's handler. A message arriving before
// SetCallbacks finds null and is dropped.
#define SKARROW_SECOND_TEXT_MESSAGE(Name, field)                                                                 \
    extern "C" void Skarrow_SecondStorePurchaseReceiver_##Name(SecondReceiver* self, QorvString* text,           \
                                                               const QorvMethod*)                                \
    {                                                                                                            \
        storeproviders::Forward(NullCheck(self)->field, text);                                                   \
    }
// The method still takes a text parameter, so its signature equals that of the text messages, but
// the text is ignored because the delegate has no argument.
#define SKARROW_SECOND_PLAIN_MESSAGE(Name, field)                                                                \
    extern "C" void Skarrow_SecondStorePurchaseReceiver_##Name(SecondReceiver* self, QorvString*,                \
                                                               const QorvMethod*)                                \
    {                                                                                                            \
        storeproviders::Forward(NullCheck(self)->field);                                                         \
    }

// Each row pairs a message name with the field that SetCallbacks filled for the provider's handler
// of the same name. OnPurchased, for example, runs the purchased delegate, which calls the
// provider's OnPurchased and so HandleTransaction. A new message needs a row here, a field, a
// SetCallbacks parameter and a handler.
SKARROW_SECOND_TEXT_MESSAGE(OnProducts, products)
SKARROW_SECOND_PLAIN_MESSAGE(OnProductsFailed, productsFailed)
SKARROW_SECOND_TEXT_MESSAGE(OnPurchased, purchased)
SKARROW_SECOND_TEXT_MESSAGE(OnCancelled, cancelled)
SKARROW_SECOND_TEXT_MESSAGE(OnUnavailable, unavailable)
SKARROW_SECOND_TEXT_MESSAGE(OnRestored, restored)
SKARROW_SECOND_TEXT_MESSAGE(OnNotice, notice)
SKARROW_SECOND_PLAIN_MESSAGE(OnRestoreDoneWithPurchases, restoreDoneWithPurchases)
SKARROW_SECOND_PLAIN_MESSAGE(OnRestoreFailed, restoreFailed)
SKARROW_SECOND_PLAIN_MESSAGE(OnRestoreDoneWithoutPurchases, restoreDoneWithoutPurchases)

#undef SKARROW_SECOND_TEXT_MESSAGE
#undef SKARROW_SECOND_PLAIN_MESSAGE
