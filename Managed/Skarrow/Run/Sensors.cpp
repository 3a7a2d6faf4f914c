// Skarrow.CollisionSensor, Skarrow.AutomatedRunMode and Skarrow.AutomatedScenario (Sensors.decl).
#include <cstring>
#include "Libraries/libqorv/codegen/DelegateCalls.h"
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Libraries/libqorv/vm/Class.h"
#include "Libraries/libqorv/vm/Reflection.h"
#include "Managed/mscorlib/GenericCollections.h"
#include "Skarrow/AutomatedRunMode.h"
#include "Skarrow/AutomatedScenario.h"
#include "Skarrow/AutomatedScenarioSettings.h"
#include "Skarrow/CollisionSensor.h"
#include "Skarrow/GenericInstances.h"
#include "Skarrow/PopupCloser.h"
#include "Skarrow/RouteManager.h"
#include "Skarrow/ScreenController.h"
#include "Skarrow/SingletonSupport.h"
#include "VexelEngine/Collider.h"
#include "VexelEngine/Component.h"
#include "VexelEngine/Physics.h"
#include "VexelEngine/Screen.h"
#include "mscorlib/GenericInstances.h"
#include "Skarrow/Sensors.usages.h"

namespace
{
using ColliderList =
    qorv::corlib::ListOps<System_Collections_Generic_List_1_VexelEngine_Collider_t, VexelEngine_Collider_t*>;
using ColliderAction = System_Action_1_VexelEngine_Collider_t;

// AutomatedRunMode's layers and its "never sleep" value.
constexpr int32_t kCharacterLayer = 8;
constexpr int32_t kObstacleLayerA = 9;
constexpr int32_t kObstacleLayerB = 10;
constexpr int32_t kNeverSleep = -1;

// Bridges from the runtime's class to the managed Type object, which is the form the component
// lookup by type takes.
System_Type_t* TypeObjectOf(QorvClass* klass)
{
    return reinterpret_cast<System_Type_t*>(
        qorv::vm::Reflection::GetTypeObject(qorv::vm::Class::GetType(klass)));
}

// A pointer test is not enough for an engine object: the managed reference can stay non-null after
// the engine has destroyed it. LateUpdate depends on this difference to find dead colliders.
bool Alive(void* target)
{
    return Skarrow_SingletonSupport_IsAlive(static_cast<VexelEngine_Object_t*>(target), nullptr);
}

// Linear search by reference identity. It gives the first match, or -1 when the item is absent or
// the list has not been made yet.
int32_t IndexOf(System_Collections_Generic_List_1_VexelEngine_Collider_t* list, VexelEngine_Collider_t* item)
{
    for (int32_t i = 0; list != nullptr && i < ColliderList::Count(list); ++i)
        if (ColliderList::Get(list, i) == item)
            return i;
    return -1;
}

// Removes in place and keeps the order of the rest. There is no range check, so the index must lie
// in 0 to _size - 1. With _size 4 and index 1, 4 - 1 - 1 = 2 pointers move from slots 2 and 3 to
// slots 1 and 2, then slot 3 is nulled and _size becomes 3.
void RemoveAt(System_Collections_Generic_List_1_VexelEngine_Collider_t* list, int32_t index)
{
    auto* items = &qorv::codegen::ArrayElement<VexelEngine_Collider_t*>(list->_items, 0);
    std::memmove(items + index, items + index + 1,
                 sizeof(VexelEngine_Collider_t*) * size_t(list->_size - index - 1));
    // The vacated slot is nulled so that the backing array does not keep the collider reachable
    // for the garbage collector.
    items[--list->_size] = nullptr;
    // The list's enumerators compare this counter, so a change made behind the managed methods
    // must raise it too.
    ++list->_version;
}

// Empties from the end, so each RemoveAt has zero elements to shift. The list object and its
// backing array stay in place for the next use.
void Clear(System_Collections_Generic_List_1_VexelEngine_Collider_t* list)
{
    // The lists are made lazily, so a sensor that has seen no trigger may still have none.
    if (list == nullptr)
        return;
    while (list->_size > 0)
        RemoveAt(list, list->_size - 1);
}

// The sensor's lists, made on first use.
void EnsureLists(Skarrow_CollisionSensor_t* self, QorvClass* listClass)
{
    if (self->inside == nullptr)
        self->inside = ColliderList::New(listClass);
    if (self->entered == nullptr)
        self->entered = ColliderList::New(listClass);
    if (self->exited == nullptr)
        self->exited = ColliderList::New(listClass);
}

// A delegate field with no subscribers is null, which counts as nobody to call.
void Invoke(ColliderAction* handlers, VexelEngine_Collider_t* other)
{
    if (handlers != nullptr)
        qorv::codegen::InvokeDelegate<void, VexelEngine_Collider_t*>(
            reinterpret_cast<QorvDelegate*>(handlers), other);
}
} // namespace

// --- CollisionSensor ---------------------------------------------------------------------------------

extern "C" VexelEngine_Collider_t* Skarrow_CollisionSensor_get_Collider(Skarrow_CollisionSensor_t* self,
                                                                        const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_CollisionSensor_get_Collider);
    qorv::codegen::NullCheck(self);
    // The lookup runs until it finds something: a null result leaves the field null, and the next
    // call searches again. After a hit, the stored reference is returned without another search.
    if (self->cachedCollider == nullptr)
        self->cachedCollider =
            reinterpret_cast<VexelEngine_Collider_t*>(VexelEngine_Component_GetComponent_System_Type(
                reinterpret_cast<VexelEngine_Component_t*>(self),
                TypeObjectOf(QORV_CLASS("VexelEngine.Collider")), nullptr));
    return self->cachedCollider;
}

extern "C" void Skarrow_CollisionSensor_add_Entered(Skarrow_CollisionSensor_t* self, ColliderAction* value,
                                                    const QorvMethod*)
{
    // Delegates are immutable: combining yields a new chain, so the result has to be stored back
    // in the field.
    qorv::codegen::NullCheck(self)->enteredHandlers =
        reinterpret_cast<ColliderAction*>(qorv::codegen::CombineDelegates(
            reinterpret_cast<QorvDelegate*>(self->enteredHandlers), reinterpret_cast<QorvDelegate*>(value)));
}

extern "C" void Skarrow_CollisionSensor_remove_Entered(Skarrow_CollisionSensor_t* self, ColliderAction* value,
                                                       const QorvMethod*)
{
    // Removing the last subscriber leaves null in the field, which Invoke accepts. Removing a
    // handler that was not added leaves the chain as it was.
    qorv::codegen::NullCheck(self)->enteredHandlers =
        reinterpret_cast<ColliderAction*>(qorv::codegen::RemoveDelegate(
            reinterpret_cast<QorvDelegate*>(self->enteredHandlers), reinterpret_cast<QorvDelegate*>(value)));
}

extern "C" void Skarrow_CollisionSensor_add_Exited(Skarrow_CollisionSensor_t* self, ColliderAction* value,
                                                   const QorvMethod*)
{
    qorv::codegen::NullCheck(self)->exitedHandlers =
        reinterpret_cast<ColliderAction*>(qorv::codegen::CombineDelegates(
            reinterpret_cast<QorvDelegate*>(self->exitedHandlers), reinterpret_cast<QorvDelegate*>(value)));
}

extern "C" void Skarrow_CollisionSensor_remove_Exited(Skarrow_CollisionSensor_t* self, ColliderAction* value,
                                                      const QorvMethod*)
{
    qorv::codegen::NullCheck(self)->exitedHandlers =
        reinterpret_cast<ColliderAction*>(qorv::codegen::RemoveDelegate(
            reinterpret_cast<QorvDelegate*>(self->exitedHandlers), reinterpret_cast<QorvDelegate*>(value)));
}

extern "C" System_Collections_Generic_List_1_VexelEngine_Collider_t*
Skarrow_CollisionSensor_get_Inside(Skarrow_CollisionSensor_t* self, const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_CollisionSensor_get_Inside);
    // The three lists are made together, so the other getters and the trigger handlers call this
    // getter just to be sure that their own list exists.
    EnsureLists(qorv::codegen::NullCheck(self),
                QORV_CLASS("System.Collections.Generic.List<VexelEngine.Collider>"));
    // This is the live list, not a copy. A caller that keeps it sees later trigger events and the
    // removals in LateUpdate, and should not change it while walking it.
    return self->inside;
}

extern "C" System_Collections_Generic_List_1_VexelEngine_Collider_t*
Skarrow_CollisionSensor_get_EnteredThisFrame(Skarrow_CollisionSensor_t* self, const QorvMethod*)
{
    // Called for its side effect of making the lists; the returned list is not needed.
    Skarrow_CollisionSensor_get_Inside(self, nullptr);
    return self->entered;
}

extern "C" System_Collections_Generic_List_1_VexelEngine_Collider_t*
Skarrow_CollisionSensor_get_ExitedThisFrame(Skarrow_CollisionSensor_t* self, const QorvMethod*)
{
    Skarrow_CollisionSensor_get_Inside(self, nullptr);
    return self->exited;
}

// Forgets the contacts silently: exitedHandlers are not invoked for colliders that were inside,
// and subscriptions stay. The list objects are kept, so a reference obtained earlier shows an
// empty list.
extern "C" void Skarrow_CollisionSensor_ResetSensor(Skarrow_CollisionSensor_t* self, const QorvMethod*)
{
    qorv::codegen::NullCheck(self);
    Clear(self->inside);
    Clear(self->entered);
    Clear(self->exited);
}

extern "C" void Skarrow_CollisionSensor_OnTriggerEnter(Skarrow_CollisionSensor_t* self,
                                                       VexelEngine_Collider_t* other, const QorvMethod*)
{
    Skarrow_CollisionSensor_get_Inside(self, nullptr);
    // A collider is held once in inside, while entered records each report. Two enters of one
    // collider without an exit leave one entry in inside and two in entered.
    if (IndexOf(self->inside, other) < 0)
        ColliderList::Add(self->inside, other);
    ColliderList::Add(self->entered, other);
    // Raised last, so a handler that reads the sensor already finds the collider in both lists.
    Invoke(self->enteredHandlers, other);
}

extern "C" void Skarrow_CollisionSensor_OnTriggerExit(Skarrow_CollisionSensor_t* self,
                                                      VexelEngine_Collider_t* other, const QorvMethod*)
{
    Skarrow_CollisionSensor_get_Inside(self, nullptr);
    // An exit can arrive for a collider that is not listed, for example after ResetSensor. Nothing
    // is removed then, but the exit is still recorded and raised.
    const int32_t at = IndexOf(self->inside, other);
    if (at >= 0)
        RemoveAt(self->inside, at);
    ColliderList::Add(self->exited, other);
    Invoke(self->exitedHandlers, other);
}

// Ends the window in which entered and exited can be read: they hold what was reported since the
// previous call. The sweep over inside runs from the last index down, because RemoveAt shifts just
// the later entries, which were already checked. A missing list starts the loop at -1, so it does
// not run. Dropped colliders raise no exit event.
extern "C" void Skarrow_CollisionSensor_LateUpdate(Skarrow_CollisionSensor_t* self, const QorvMethod*)
{
    qorv::codegen::NullCheck(self);
    Clear(self->entered);
    Clear(self->exited);
    // Colliders destroyed while inside never report their exit: they are dropped here.
    for (int32_t i = self->inside != nullptr ? ColliderList::Count(self->inside) - 1 : -1; i >= 0; --i)
        if (!Alive(ColliderList::Get(self->inside, i)))
            RemoveAt(self->inside, i);
}

// --- AutomatedRunMode ----------------------------------------------------------------------------------

extern "C" bool Skarrow_AutomatedRunMode_get_IsActive(const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_AutomatedRunMode_get_IsActive);
    return Skarrow_AutomatedRunMode_Statics(QORV_CLASS("Skarrow.AutomatedRunMode"))->active;
}

extern "C" void Skarrow_AutomatedRunMode_Enter(const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_AutomatedRunMode_Enter);
    auto* statics = Skarrow_AutomatedRunMode_Statics(QORV_CLASS("Skarrow.AutomatedRunMode"));
    // A second Enter must not go on: it would save the overridden collision flags and sleep
    // timeout as if they were the ones to restore.
    if (statics->active)
        return;
    statics->active = true;
    // Both flags are read before either pair is overridden below, so Exit can put back what was
    // there.
    statics->ignoredA =
        VexelEngine_Physics_GetIgnoreLayerCollision_Wrapper(kCharacterLayer, kObstacleLayerA, nullptr);
    statics->ignoredB =
        VexelEngine_Physics_GetIgnoreLayerCollision_Wrapper(kCharacterLayer, kObstacleLayerB, nullptr);
    VexelEngine_Physics_IgnoreLayerCollision_Wrapper(kCharacterLayer, kObstacleLayerA, true, nullptr);
    VexelEngine_Physics_IgnoreLayerCollision_Wrapper(kCharacterLayer, kObstacleLayerB, true, nullptr);
    // Read before the next line overwrites it; Exit writes this value back.
    statics->sleepTimeout = VexelEngine_Screen_get_sleepTimeout_Wrapper(nullptr);
    VexelEngine_Screen_set_sleepTimeout_Wrapper(kNeverSleep, nullptr);
    // Set before the route is reset, so that the reset already runs with the override switched on.
    Skarrow_RouteManager_set_UseOverrideSection(true, nullptr);
    // The route starts again from the override section when the scene has a route manager.
    if (Skarrow_Singleton_1_get_HasInstance_Skarrow_RouteManager(nullptr))
        Skarrow_RouteManager_ResetRoute(Skarrow_Singleton_1_get_Instance_Skarrow_RouteManager(nullptr), nullptr);
    Skarrow_PopupCloser_CloseAll(nullptr);
}

extern "C" void Skarrow_AutomatedRunMode_Exit(QorvString* screenName, const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_AutomatedRunMode_Exit);
    auto* statics = Skarrow_AutomatedRunMode_Statics(QORV_CLASS("Skarrow.AutomatedRunMode"));
    // Without a matching Enter the saved values describe nothing, so there is nothing to restore.
    if (!statics->active)
        return;
    // Cleared before the calls below, so code reached through them sees the mode as off, and a
    // nested Exit returns at once.
    statics->active = false;
    Skarrow_ScreenController_ShowScreen(screenName, nullptr);
    Skarrow_RouteManager_set_UseOverrideSection(false, nullptr);
    // Restores the saved flag instead of plain false: a layer pair that was already ignored before
    // Enter stays ignored.
    VexelEngine_Physics_IgnoreLayerCollision_Wrapper(kCharacterLayer, kObstacleLayerA, statics->ignoredA,
                                                     nullptr);
    VexelEngine_Physics_IgnoreLayerCollision_Wrapper(kCharacterLayer, kObstacleLayerB, statics->ignoredB,
                                                     nullptr);
    VexelEngine_Screen_set_sleepTimeout_Wrapper(statics->sleepTimeout, nullptr);
}

// --- AutomatedScenario ---------------------------------------------------------------------------------

extern "C" void Skarrow_AutomatedScenario_Start(Skarrow_AutomatedScenario_t* self, const QorvMethod*)
{
    qorv::codegen::NullCheck(self);
    // The mode is static, not per scenario. Starting a second scenario while the mode is active
    // changes nothing.
    Skarrow_AutomatedRunMode_Enter(nullptr);
}

extern "C" void Skarrow_AutomatedScenario_End(Skarrow_AutomatedScenario_t* self, const QorvMethod*)
{
    qorv::codegen::NullCheck(self);
    // A scenario without settings still leaves the mode, passing null as the screen name.
    Skarrow_AutomatedRunMode_Exit(self->settings != nullptr ? self->settings->exitScreen : nullptr, nullptr);
}
