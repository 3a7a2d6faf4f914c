// The run's coins, their pulls and the coin manager (Coins.decl), on the rules of CoinRules.h.
#include <cstdint>
#include <vector>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Libraries/libqorv/vm/Class.h"
#include "Libraries/libqorv/vm/Reflection.h"
#include "Managed/Skarrow/Framework/Callbacks.h"
#include "Managed/Skarrow/Track/CoinRules.h"
#include "Managed/Skarrow/Framework/EventFields.h"
#include "Managed/VexelEngine/ObjectLiveness.h"
#include "Skarrow/Character.h"
#include "Skarrow/Coin.h"
#include "Skarrow/CoinCurve.h"
#include "Skarrow/CoinManager.h"
#include "Skarrow/CoinPull.h"
#include "Skarrow/CoinStatistics.h"
#include "Skarrow/GameSession.h"
#include "Skarrow/GameStats.h"
#include "Skarrow/Jetpack.h"
#include "Skarrow/ObjectPool.h"
#include "Skarrow/SecondRide.h"
#include "VexelEngine/Collider.h"
#include "VexelEngine/Component.h"
#include "VexelEngine/GameObject.h"
#include "VexelEngine/Object.h"
#include "VexelEngine/Renderer.h"
#include "VexelEngine/Time.h"
#include "VexelEngine/Transform.h"
#include "VexelEngine/Vector3.h"
#include "Runtime/Math/Vector3f.h"
#include "mscorlib/Action.h"
#include "Skarrow/Coins.usages.h"

using qorv::codegen::NullCheck;

namespace
{
// Coins, managers and characters are tested with this after any call that may run script code,
// since a wrapper stays a valid pointer after its engine object is destroyed.
bool CoinAlive(const void* target)
{
    return !IsNullByEngineComparison(static_cast<const VexelEngine_Object_t*>(target));
}

int32_t CoinIdOf(void* object)
{
    return VexelEngine_Object_GetInstanceID(static_cast<VexelEngine_Object_t*>(object), nullptr);
}

VexelEngine_Transform_t* CoinTransformOf(void* component)
{
    return VexelEngine_Component_get_transform_Wrapper(static_cast<VexelEngine_Component_t*>(component), nullptr);
}

Vector3f CoinPositionOf(void* component)
{
    return VexelEngine_Transform_get_position(CoinTransformOf(component), nullptr);
}

// Looks a component up by its runtime class. The result is untyped, so the caller's cast must
// match the class it passes.
void* CoinComponentOf(void* component, QorvClass* klass)
{
    return VexelEngine_Component_GetComponent_System_Type(
        static_cast<VexelEngine_Component_t*>(component),
        reinterpret_cast<System_Type_t*>(qorv::vm::Reflection::GetTypeObject(qorv::vm::Class::GetType(klass))),
        nullptr);
}

// The index of the coin among the first `count` entries, −1 when it is not there.
int32_t CoinIndex(QorvArray* coins, int32_t count, Skarrow_Coin_t* coin)
{
    // A null array gives -1, which is the state of both manager lists before their first append.
    // The search compares pointers only, so a destroyed coin can still be found.
    for (int32_t i = 0; coins != nullptr && i < count && i < qorv::codegen::ArrayLength(coins); ++i)
        if (qorv::codegen::ArrayElement<Skarrow_Coin_t*>(coins, i) == coin)
            return i;
    return -1;
}

// Array and count are taken by reference, because growing replaces the caller's array. The manager
// uses this for its active list and for its removal queue.
void CoinAppend(QorvArray*& coins, int32_t& count, Skarrow_Coin_t* coin, QorvClass* coinClass)
{
    if (coins == nullptr || count >= qorv::codegen::ArrayLength(coins))
    {
        // Capacity goes 16, then 16 * 2 + 16 = 48, then 48 * 2 + 16 = 112. Anyone holding the old
        // array keeps an outdated one, so the array has to be read from its field again after an
        // append.
        QorvArray* grown = qorv::codegen::NewArray(coinClass, count * 2 + 16);
        for (int32_t i = 0; i < count; ++i)
            qorv::codegen::ArrayElement<Skarrow_Coin_t*>(grown, i) = qorv::codegen::ArrayElement<Skarrow_Coin_t*>(coins, i);
        coins = grown;
    }
    qorv::codegen::ArrayElement<Skarrow_Coin_t*>(coins, count++) = coin;
}

// Shifts the later entries down, which keeps the order of the list. The index must come from a
// CoinIndex search over the same count.
void CoinRemoveAt(QorvArray* coins, int32_t& count, int32_t index)
{
    for (int32_t i = index + 1; i < count; ++i)
        qorv::codegen::ArrayElement<Skarrow_Coin_t*>(coins, i - 1) = qorv::codegen::ArrayElement<Skarrow_Coin_t*>(coins, i);
    --count;
    // Drops the list's reference to the coin that was last, which now stands one slot lower or has
    // been removed.
    qorv::codegen::ArrayElement<Skarrow_Coin_t*>(coins, count) = nullptr;
}

// Switches the renderer only. The caller keeps the coin's visible flag in step with it.
void CoinShow(Skarrow_Coin_t* coin, bool shown)
{
    if (CoinAlive(coin->coinRenderer))
        VexelEngine_Renderer_set_enabled_Wrapper(coin->coinRenderer, shown, nullptr);
}

void CoinCollider(Skarrow_Coin_t* coin, bool enabled)
{
    if (CoinAlive(coin->coinCollider))
        VexelEngine_Collider_set_enabled_Wrapper(coin->coinCollider, enabled, nullptr);
}
} // namespace

// --- CoinStatistics ---------------------------------------------------------------------------------

extern "C" void Skarrow_CoinStatistics_Reset(const QorvMethod*)
{
    // The counters are statics of the class and not of a manager, so they keep their values across
    // managers until this is called.
    QORV_METHOD_PROLOGUE(Skarrow_CoinStatistics_Reset);
    auto* statics = Skarrow_CoinStatistics_Statics(QORV_CLASS("Skarrow.CoinStatistics"));
    statics->coins = statics->collected = statics->spawned = statics->upHigh = 0;
    statics->onJetpack = statics->onSecondRide = statics->lane0 = statics->lane1 = statics->lane2 = 0;
    statics->magnetCoins = statics->cleared = 0;
}

extern "C" void Skarrow_CoinStatistics_AddSpawned(int32_t count, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_CoinStatistics_AddSpawned);
    Skarrow_CoinStatistics_Statics(QORV_CLASS("Skarrow.CoinStatistics"))->spawned += count;
}

extern "C" void Skarrow_CoinStatistics_AddCleared(int32_t count, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_CoinStatistics_AddCleared);
    Skarrow_CoinStatistics_Statics(QORV_CLASS("Skarrow.CoinStatistics"))->cleared += count;
}

// --- CoinPull ---------------------------------------------------------------------------------------

extern "C" void Skarrow_CoinPull_ctor(Skarrow_CoinPull_t* self, Skarrow_Coin_t* coin, bool magnet, const QorvMethod*)
{
    NullCheck(self);
    self->coin = coin;
    self->magnet = magnet;
    // The pull aims 6 below the character's position.
    self->targetOffset = Vector3f(0.0f, -6.0f, 0.0f);
}

// Records where and when the pull begins and fixes its duration. A pull that is already running
// starts over from the coin's present place. Without a living coin and character nothing starts.
extern "C" void Skarrow_CoinPull_Start(Skarrow_CoinPull_t* self, float speed, const QorvMethod*)
{
    NullCheck(self);
    Skarrow_Coin_t* coin = self->coin;
    Skarrow_Character_t* character = Skarrow_Character_get_Instance(nullptr);
    Skarrow_GameSession_t* session = Skarrow_GameSession_get_Instance(nullptr);
    if (!CoinAlive(coin) || !CoinAlive(character))
        return;
    self->startPosition = CoinPositionOf(coin);
    self->startTime = VexelEngine_Time_get_time_Wrapper(nullptr);
    // Without a session the ratio is 1, so the pull moves at the given speed alone.
    const float ratio = CoinAlive(session) ? Skarrow_GameSession_get_SpeedRatio(session, nullptr) : 1.0f;
    // The distance is measured once, to the character's position without the offset. For 60 at
    // ratio 1.25 and speed 120 the duration is 60 / 150 = 0.4 seconds, and it stays so even if the
    // character moves away.
    self->duration = coinrules::PullDuration(
        VexelEngine_Vector3_Distance(self->startPosition, CoinPositionOf(character), nullptr), ratio, speed);
    self->running = true;
}

// The goal moves with the character; the collect at the end is script code.
extern "C" void Skarrow_CoinPull_Update(Skarrow_CoinPull_t* self, const QorvMethod*)
{
    NullCheck(self);
    // Idle pulls are the common case of every live coin's step: they look nothing up.
    if (!self->running)
        return;
    Skarrow_Coin_t* coin = self->coin;
    Skarrow_Character_t* character = Skarrow_Character_get_Instance(nullptr);
    if (!CoinAlive(coin) || !CoinAlive(character))
        return;
    // Progress comes from the clock and not from a sum of frame steps, so a long frame does not
    // delay the arrival.
    const float elapsed = VexelEngine_Time_get_time_Wrapper(nullptr) - self->startTime;
    // The goal is worked out anew at each step while the start stays fixed. At share 1 the coin
    // therefore stands exactly at the goal, wherever the character has gone.
    const Vector3f goal = CoinPositionOf(character) + self->targetOffset;
    const float share = coinrules::PullShare(elapsed, self->duration);
    // The coin is moved before the end is tested, so it is at the goal when it is collected. With
    // a duration of 0.4 and 0.3 elapsed, the share is 0.75 squared, about 0.56.
    VexelEngine_Transform_set_position(CoinTransformOf(coin),
                                       VexelEngine_Vector3_Lerp(self->startPosition, goal, share, nullptr), nullptr);
    // A duration of 0 falls through on the first update, where the share is already 1.
    if (elapsed < self->duration)
        return;
    // Cleared before the collect, because script code run by it may start this pull again;
    // clearing it afterwards would stop the new pull.
    self->running = false;
    Skarrow_Coin_OnPullFinished(coin, self->magnet, nullptr);
}

// Ends the pull without collecting. The coin stays where the last step put it.
extern "C" void Skarrow_CoinPull_Stop(Skarrow_CoinPull_t* self, const QorvMethod*)
{
    NullCheck(self)->running = false;
}

// --- Coin -------------------------------------------------------------------------------------------

extern "C" void Skarrow_Coin_Init(Skarrow_Coin_t* self, const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_Coin_Init);
    NullCheck(self);
    if (self->initialized)
        return;
    // A collider or renderer that is already assigned is kept; only a missing one is looked up on
    // the coin.
    if (!CoinAlive(self->coinCollider))
        self->coinCollider =
            static_cast<VexelEngine_Collider_t*>(CoinComponentOf(self, QORV_CLASS("VexelEngine.Collider")));
    if (!CoinAlive(self->coinRenderer))
        self->coinRenderer =
            static_cast<VexelEngine_Renderer_t*>(CoinComponentOf(self, QORV_CLASS("VexelEngine.Renderer")));
    self->character = Skarrow_Character_get_Instance(nullptr);
    self->cachedTransform = CoinTransformOf(self);
    QorvClass* pullClass = QORV_CLASS("Skarrow.CoinPull");
    // Two separate pulls, so that each has its own start and duration. They differ in the magnet
    // flag alone.
    auto* magnet = qorv::codegen::New<Skarrow_CoinPull_t>(pullClass);
    Skarrow_CoinPull_ctor(magnet, self, true, nullptr);
    self->magnetPull = magnet;
    auto* collector = qorv::codegen::New<Skarrow_CoinPull_t>(pullClass);
    Skarrow_CoinPull_ctor(collector, self, false, nullptr);
    self->collectorPull = collector;
    self->initialized = true;
}

extern "C" void Skarrow_Coin_Start(Skarrow_Coin_t* self, const QorvMethod*)
{
    Skarrow_Coin_Init(NullCheck(self), nullptr);
}

// The manager has to forget the coin at once. Its lists would otherwise keep a wrapper whose
// engine object is gone.
extern "C" void Skarrow_Coin_OnDestroy(Skarrow_Coin_t* self, const QorvMethod*)
{
    NullCheck(self);
    Skarrow_CoinManager_t* manager = Skarrow_CoinManager_get_Instance(nullptr);
    if (CoinAlive(manager))
        Skarrow_CoinManager_OnCoinDestroyed(manager, self, nullptr);
}

// Hides the coin whether the reveal is being enabled or not. Enabling only permits Tick to show
// it, so that the distance rule is applied in a single place.
extern "C" void Skarrow_Coin_SetVisualRevealEnabled(Skarrow_Coin_t* self, bool enabled, const QorvMethod*)
{
    NullCheck(self);
    CoinShow(self, false);
    self->visible = false;
    self->revealEnabled = enabled;
}

extern "C" void Skarrow_Coin_Activate(Skarrow_Coin_t* self, const QorvMethod*)
{
    NullCheck(self);
    // A second activation is ignored, so the coin is neither hidden again nor reported to the
    // manager twice.
    if (self->isSpawned)
        return;
    self->isSpawned = true;
    CoinCollider(self, true);
    Skarrow_Coin_SetVisualRevealEnabled(self, true, nullptr);
    Skarrow_CoinManager_t* manager = Skarrow_CoinManager_get_Instance(nullptr);
    // Being entered in the manager's active list is what gets the coin its Tick.
    if (CoinAlive(manager))
        Skarrow_CoinManager_OnCoinActivated(manager, self, nullptr);
}

// Takes the coin out of its row, then out of the manager, which may return it to the pool, and
// ends its pulls. Calling it for a coin that is not spawned does nothing.
extern "C" void Skarrow_Coin_Deactivate(Skarrow_Coin_t* self, const QorvMethod*)
{
    NullCheck(self);
    if (!self->isSpawned)
        return;
    // Cleared first, so that a further call from script code run below returns at once.
    self->isSpawned = false;
    Skarrow_CoinCurve_t* group = self->group;
    // The link is cut before the row is told, so a pooled coin does not carry its old row into its
    // next use.
    self->group = nullptr;
    if (CoinAlive(group))
        Skarrow_CoinCurve_RemoveCoin(group, self, nullptr);
    Skarrow_CoinManager_t* manager = Skarrow_CoinManager_get_Instance(nullptr);
    if (CoinAlive(manager))
        Skarrow_CoinManager_OnCoinDeactivated(manager, self, nullptr);
    // A pull left running would go on moving the coin after it is spawned again.
    if (self->magnetPull != nullptr)
        self->magnetPull->running = false;
    if (self->collectorPull != nullptr)
        self->collectorPull->running = false;
}

// The pulls may collect the coin (script code): after a pull that ran, the coin is checked again.
// A destroyed coin's wrapper compares equal to null, so that check needs no id.
extern "C" void Skarrow_Coin_Tick(Skarrow_Coin_t* self, float, float referenceZ, bool revealByDistance,
                                  const QorvMethod*)
{
    NullCheck(self);
    Skarrow_CoinPull_t* pulls[2] = {self->magnetPull, self->collectorPull};
    for (Skarrow_CoinPull_t* pull : pulls)
    {
        if (pull == nullptr || !pull->running)
            continue;
        Skarrow_CoinPull_Update(pull, nullptr);
        if (!CoinAlive(self))
            return;
    }
    // The transform cached by Init saves a lookup per coin and frame; the lookup remains for a
    // coin whose cache is not usable.
    VexelEngine_Transform_t* transform =
        CoinAlive(self->cachedTransform) ? self->cachedTransform : CoinTransformOf(self);
    const float z = VexelEngine_Transform_get_position(transform, nullptr).z;
    if (coinrules::FallsBehind(z, referenceZ))
        Skarrow_Coin_Deactivate(self, nullptr);
    // The coin is tested again because deactivating runs script code. A coin that is already
    // visible needs no further work.
    if (!CoinAlive(self) || !self->revealEnabled || self->visible)
        return;
    if (coinrules::Reveals(z, referenceZ, revealByDistance))
    {
        self->visible = true;
        CoinShow(self, true);
    }
}

// Counts the coin, tells the subscribers and then deactivates it. Both direct collection and
// finished pulls can end here, and the isSpawned test lets a coin count only once for each spawn.
extern "C" void Skarrow_Coin_Collect(Skarrow_Coin_t* self, const QorvMethod*)
{
    NullCheck(self);
    // The count and the event run script code that may destroy the coin, so its identity is kept
    // for the test before deactivation.
    const int32_t id = CoinIdOf(self);
    Skarrow_CoinManager_t* manager = Skarrow_CoinManager_get_Instance(nullptr);
    if (self->isSpawned && CoinAlive(manager))
    {
        // Counting comes before the event, so subscribers see totals that include this coin. The
        // manager is tested again between the two because the count may run mission handlers.
        Skarrow_CoinManager_CountCollectedCoin(manager, nullptr);
        if (CoinAlive(manager))
            Skarrow_CoinManager_RaiseCoinCollected(manager, nullptr);
    }
    if (CoinAlive(self) && CoinIdOf(self) == id)
        Skarrow_Coin_Deactivate(self, nullptr);
}

// The collider is off for the length of the pull, so the coin is not also picked up by contact on
// its way. OnPullFinished turns it on again.
extern "C" void Skarrow_Coin_StartMagnetPull(Skarrow_Coin_t* self, float speed, const QorvMethod*)
{
    NullCheck(self);
    CoinCollider(self, false);
    if (self->magnetPull != nullptr)
        Skarrow_CoinPull_Start(self->magnetPull, speed, nullptr);
}

// The same course with the other pull, whose end collects the coin without adding to the magnet
// counts.
extern "C" void Skarrow_Coin_StartCollectorPull(Skarrow_Coin_t* self, float speed, const QorvMethod*)
{
    NullCheck(self);
    CoinCollider(self, false);
    if (self->collectorPull != nullptr)
        Skarrow_CoinPull_Start(self->collectorPull, speed, nullptr);
}

extern "C" void Skarrow_Coin_OnPullFinished(Skarrow_Coin_t* self, bool magnet, const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_Coin_OnPullFinished);
    NullCheck(self);
    const int32_t id = CoinIdOf(self);
    Skarrow_Coin_Collect(self, nullptr);
    // Restores what the start of the pull switched off, provided that the coin survived its
    // collection.
    if (CoinAlive(self) && CoinIdOf(self) == id)
        CoinCollider(self, true);
    if (!magnet)
        return;
    // The magnet counts do not touch the coin, so they are made even if the collection destroyed
    // it.
    ++Skarrow_CoinStatistics_Statics(QORV_CLASS("Skarrow.CoinStatistics"))->magnetCoins;
    Skarrow_GameStats_CountCollectorCoin(Skarrow_GameStats_get_Instance(nullptr), nullptr);
}

// --- CoinManager ------------------------------------------------------------------------------------

extern "C" Skarrow_CoinManager_t* Skarrow_CoinManager_get_Instance(const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_CoinManager_get_Instance);
    QorvClass* klass = QORV_CLASS("Skarrow.CoinManager");
    auto* statics = Skarrow_CoinManager_Statics(klass);
    // The scene is searched only when the stored manager is missing or destroyed. Until one is
    // found, each call searches again.
    if (!CoinAlive(statics->instance))
        statics->instance = reinterpret_cast<Skarrow_CoinManager_t*>(VexelEngine_Object_FindObjectOfType_System_Type(
            reinterpret_cast<System_Type_t*>(qorv::vm::Reflection::GetTypeObject(qorv::vm::Class::GetType(klass))),
            nullptr));
    // Returns a true null and not a destroyed wrapper, so callers get one of two clear answers.
    return CoinAlive(statics->instance) ? statics->instance : nullptr;
}

extern "C" void Skarrow_CoinManager_add_CoinCollected(Skarrow_CoinManager_t* self, System_Action_t* handler,
                                                      const QorvMethod*)
{
    SkarrowEvents::Add(NullCheck(self)->coinCollected, handler);
}

extern "C" void Skarrow_CoinManager_remove_CoinCollected(Skarrow_CoinManager_t* self, System_Action_t* handler,
                                                         const QorvMethod*)
{
    SkarrowEvents::Remove(NullCheck(self)->coinCollected, handler);
}

extern "C" void Skarrow_CoinManager_Start(Skarrow_CoinManager_t* self, const QorvMethod*)
{
    NullCheck(self)->character = Skarrow_Character_get_Instance(nullptr);
}

// Coins that leave during the walk are only queued, and the walk reads the set again at each index,
// so coins spawned by script code during it are stepped too.
extern "C" void Skarrow_CoinManager_Update(Skarrow_CoinManager_t* self, const QorvMethod*)
{
    NullCheck(self);
    Skarrow_Character_t* character = Skarrow_Character_get_Instance(nullptr);
    // Without a character the coins are measured against distance 0.
    const float referenceZ = CoinAlive(character) ? character->distance : 0.0f;
    const float time = VexelEngine_Time_get_time_Wrapper(nullptr);
    // A destroyed manager's wrapper compares equal to null.
    for (int32_t i = 0; i < self->activeCount; ++i)
    {
        // The array is read from the field at each index, since a coin spawned during a tick may
        // make CoinAppend replace it.
        Skarrow_Coin_t* coin = qorv::codegen::ArrayElement<Skarrow_Coin_t*>(self->activeCoins, i);
        if (CoinAlive(coin))
            Skarrow_Coin_Tick(coin, time, referenceZ, self->revealByDistance, nullptr);
        if (!CoinAlive(self))
            return;
    }
    // The queue is applied after the walk, so deactivating coins does not shift the entries still
    // to be stepped. No script code runs in this loop.
    for (int32_t i = 0; i < self->removedCount; ++i)
    {
        Skarrow_Coin_t* coin = qorv::codegen::ArrayElement<Skarrow_Coin_t*>(self->removedCoins, i);
        const int32_t index = CoinIndex(self->activeCoins, self->activeCount, coin);
        if (index >= 0)
            CoinRemoveAt(self->activeCoins, self->activeCount, index);
        qorv::codegen::ArrayElement<Skarrow_Coin_t*>(self->removedCoins, i) = nullptr;
    }
    self->removedCount = 0;
}

// Takes an instance from the pool, places it, wakes it and makes it a live coin. The result is
// either a living coin or null, but the coin may have been deactivated again on the way, so
// callers still check isSpawned.
extern "C" Skarrow_Coin_t* Skarrow_CoinManager_SpawnCoin(Skarrow_CoinManager_t* self, Vector3f position,
                                                         VexelEngine_Transform_t* parent, const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_CoinManager_SpawnCoin);
    NullCheck(self);
    VexelEngine_Transform_t* instance = Skarrow_ObjectPool_Spawn(self->coinPrefab, nullptr);
    if (!CoinAlive(instance))
        return nullptr;
    // An instance counts as spawned once the pool has supplied it, even if a later step returns
    // null.
    Skarrow_CoinStatistics_AddSpawned(1, nullptr);
    Skarrow_GameStats_CountCoinPlaced(Skarrow_GameStats_get_Instance(nullptr), nullptr);
    // Position and parent are set while the instance is inactive, so behaviours that wake with it
    // find it in place.
    VexelEngine_Transform_set_position(instance, position, nullptr);
    if (CoinAlive(parent))
        VexelEngine_Transform_SetParent_VexelEngine_Transform(instance, parent, nullptr);
    // The pool gives the instance out inactive; its behaviours wake when it is activated, so the
    // coin is asked for after that.
    VexelEngine_GameObject_SetActive_Wrapper(
        VexelEngine_Component_get_gameObject_Wrapper(reinterpret_cast<VexelEngine_Component_t*>(instance), nullptr),
        true, nullptr);
    // Behaviours woken by the activation may have destroyed the instance.
    if (!CoinAlive(instance))
        return nullptr;
    auto* coin = reinterpret_cast<Skarrow_Coin_t*>(VexelEngine_Component_GetComponentInChildren_System_Type_Boolean(
        reinterpret_cast<VexelEngine_Component_t*>(instance),
        reinterpret_cast<System_Type_t*>(
            qorv::vm::Reflection::GetTypeObject(qorv::vm::Class::GetType(QORV_CLASS("Skarrow.Coin")))),
        true, nullptr));
    if (!CoinAlive(coin))
        return nullptr;
    // Init comes first because Activate needs the collider and renderer it looks up, and the
    // engine may not have called the coin's Start yet.
    Skarrow_Coin_Init(coin, nullptr);
    if (CoinAlive(coin))
        Skarrow_Coin_Activate(coin, nullptr);
    return CoinAlive(coin) ? coin : nullptr;
}

// A coin deactivated since the last update still counts as active here, because it leaves the list
// only when Update applies the queue.
extern "C" bool Skarrow_CoinManager_IsActive(Skarrow_CoinManager_t* self, Skarrow_Coin_t* coin, const QorvMethod*)
{
    NullCheck(self);
    return coin != nullptr && CoinIndex(self->activeCoins, self->activeCount, coin) >= 0;
}

// Deactivating queues the coin, so the walk is over a copy of the ids.
extern "C" void Skarrow_CoinManager_DespawnAll(Skarrow_CoinManager_t* self, const QorvMethod*)
{
    NullCheck(self);
    std::vector<Skarrow_Coin_t*> coins;
    for (int32_t i = 0; i < self->activeCount; ++i)
        coins.push_back(qorv::codegen::ArrayElement<Skarrow_Coin_t*>(self->activeCoins, i));
    // Coins spawned by script code during this loop are not in the copy and stay. The active list
    // itself shrinks at the next Update.
    for (Skarrow_Coin_t* coin : coins)
        if (CoinAlive(coin))
            Skarrow_Coin_Deactivate(coin, nullptr);
}

// What the coin counts is read first: the run statistics report each count to the missions, whose
// handlers are script code.
extern "C" void Skarrow_CoinManager_CountCollectedCoin(Skarrow_CoinManager_t* self, const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_CoinManager_CountCollectedCoin);
    NullCheck(self);
    auto* statics = Skarrow_CoinStatistics_Statics(QORV_CLASS("Skarrow.CoinStatistics"));
    Skarrow_Character_t* character = Skarrow_Character_get_Instance(nullptr);
    Skarrow_Jetpack_t* jetpack = Skarrow_Jetpack_get_Instance(nullptr);
    Skarrow_SecondRide_t* secondRide = Skarrow_SecondRide_get_Instance(nullptr);
    Skarrow_GameStats_t* stats = Skarrow_GameStats_get_Instance(nullptr);
    coinrules::CoinCollect collect;
    // The height and lane are the character's and not the coin's, so a coin pulled from another
    // lane counts for the lane the character is in.
    collect.heightAboveGround = CoinAlive(character) ? CoinPositionOf(character).y : 0.0f;
    collect.jetpackActive = CoinAlive(jetpack) && jetpack->isActive;
    collect.secondRideActive = CoinAlive(secondRide) && secondRide->isActive;
    // -1 for a missing character makes CountCoin choose no lane counter.
    collect.lane = CoinAlive(character) ? character->lane : -1;
    const coinrules::CoinCount count = coinrules::CountCoin(collect);
    // Read once, so the static total and the run statistics receive the same amount.
    const int32_t value = Skarrow_GameStats_UpdateCoinValue(stats, nullptr);
    // The statics are complete before AddCoins and the counts after it, so a handler that reads
    // them finds this coin fully entered. At height 25 in lane 2, outside any ride, upHigh, lane2
    // and collected each rise by 1.
    statics->coins += value;
    statics->upHigh += count.upHigh ? 1 : 0;
    statics->onJetpack += count.onJetpack ? 1 : 0;
    statics->onSecondRide += count.onSecondRide ? 1 : 0;
    statics->lane0 += count.laneCounter == 0 ? 1 : 0;
    statics->lane1 += count.laneCounter == 1 ? 1 : 0;
    statics->lane2 += count.laneCounter == 2 ? 1 : 0;
    ++statics->collected;
    Skarrow_GameStats_AddCoins(stats, value, nullptr);
    // The flags come from the local result. A handler that ends a flight halfway through therefore
    // does not change what this coin counts for.
    if (count.upHigh)
        Skarrow_GameStats_CountHighCoin(stats, nullptr);
    if (count.onJetpack)
        Skarrow_GameStats_CountJetpackCoin(stats, nullptr);
    if (count.onSecondRide)
        Skarrow_GameStats_CountSecondRideCoin(stats, nullptr);
    if (count.laneCounter == 0)
        Skarrow_GameStats_CountLane0Coin(stats, nullptr);
    else if (count.laneCounter == 1)
        Skarrow_GameStats_CountLane1Coin(stats, nullptr);
    else if (count.laneCounter == 2)
        Skarrow_GameStats_CountLane2Coin(stats, nullptr);
    Skarrow_GameStats_CountCoinPickedUp(stats, nullptr);
}

extern "C" void Skarrow_CoinManager_RaiseCoinCollected(Skarrow_CoinManager_t* self, const QorvMethod*)
{
    SkarrowCallbacks::SafeInvoke<void>(SkarrowEvents::Read(NullCheck(self)->coinCollected));
}

extern "C" void Skarrow_CoinManager_OnCoinActivated(Skarrow_CoinManager_t* self, Skarrow_Coin_t* coin,
                                                    const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_CoinManager_OnCoinActivated);
    NullCheck(self);
    if (coin == nullptr || CoinIndex(self->activeCoins, self->activeCount, coin) >= 0)
        return;
    // A coin deactivated and activated again before the update stays live.
    const int32_t queued = CoinIndex(self->removedCoins, self->removedCount, coin);
    if (queued >= 0)
        CoinRemoveAt(self->removedCoins, self->removedCount, queued);
    CoinAppend(self->activeCoins, self->activeCount, coin, QORV_CLASS("Skarrow.Coin"));
}

// Only a pooled coin goes back to the pool; one placed in the scene stays where it is.
extern "C" void Skarrow_CoinManager_OnCoinDeactivated(Skarrow_CoinManager_t* self, Skarrow_Coin_t* coin,
                                                      const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_CoinManager_OnCoinDeactivated);
    NullCheck(self);
    if (coin == nullptr)
        return;
    // A coin is queued at most once. It stays in the active list until Update, and it is queued
    // before the return to the pool, whose deactivation may run script code.
    if (CoinIndex(self->removedCoins, self->removedCount, coin) < 0)
        CoinAppend(self->removedCoins, self->removedCount, coin, QORV_CLASS("Skarrow.Coin"));
    // The pool knows its instances by the id of their transform; a null answer means the coin did
    // not come from it.
    if (CoinAlive(coin) && Skarrow_ObjectPool_GetInstanceInfo(CoinIdOf(CoinTransformOf(coin)), nullptr) != nullptr)
        Skarrow_ObjectPool_Despawn(CoinTransformOf(coin), nullptr);
}

// Removes the coin from both lists at once instead of queueing it. The search works on the pointer
// alone, so it does not matter that the engine object is going away.
extern "C" void Skarrow_CoinManager_OnCoinDestroyed(Skarrow_CoinManager_t* self, Skarrow_Coin_t* coin,
                                                    const QorvMethod*)
{
    NullCheck(self);
    const int32_t index = CoinIndex(self->activeCoins, self->activeCount, coin);
    if (index >= 0)
        CoinRemoveAt(self->activeCoins, self->activeCount, index);
    const int32_t queued = CoinIndex(self->removedCoins, self->removedCount, coin);
    if (queued >= 0)
        CoinRemoveAt(self->removedCoins, self->removedCount, queued);
}
