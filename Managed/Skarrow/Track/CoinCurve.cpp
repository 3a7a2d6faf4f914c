// Coin rows along curve paths (CoinCurve.decl), on the measures of CoinRules.h.
#include <cstdint>
#include <vector>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Libraries/libqorv/vm/Class.h"
#include "Libraries/libqorv/vm/Reflection.h"
#include "Managed/Skarrow/Track/CoinRules.h"
#include "Managed/Skarrow/Framework/EventFields.h"
#include "Managed/VexelEngine/ObjectLiveness.h"
#include "Skarrow/Character.h"
#include "Skarrow/Coin.h"
#include "Skarrow/CoinCurve.h"
#include "Skarrow/CoinManager.h"
#include "Skarrow/CurvePath.h"
#include "Skarrow/GameSession.h"
#include "Skarrow/GenericInstances.h"
#include "Skarrow/Jetpack.h"
#include "Skarrow/SpeedCurve.h"
#include "VexelEngine/Component.h"
#include "VexelEngine/GameObject.h"
#include "VexelEngine/Object.h"
#include "VexelEngine/Transform.h"
#include "Runtime/Math/Vector3f.h"
#include "mscorlib/Action.h"
#include "Skarrow/CoinCurve.usages.h"

using qorv::codegen::NullCheck;

namespace
{
// A script wrapper can outlive its engine object. The engine comparison reads such a wrapper as
// null, which a plain nullptr test would not, so stored objects are tested with this before they
// are used.
bool CurveAlive(const void* target)
{
    return !IsNullByEngineComparison(static_cast<const VexelEngine_Object_t*>(target));
}

int32_t CurveIdOf(void* object)
{
    return VexelEngine_Object_GetInstanceID(static_cast<VexelEngine_Object_t*>(object), nullptr);
}

// The row is still the object it was (script code may have destroyed it).
bool CurveStill(Skarrow_CoinCurve_t* self, int32_t id)
{
    // Life is tested first, so the id is asked only of a wrapper that still has its engine object.
    // Callers take the id before they run script code and compare it here afterwards.
    return CurveAlive(self) && CurveIdOf(self) == id;
}

VexelEngine_Transform_t* CurveTransformOf(void* component)
{
    return VexelEngine_Component_get_transform_Wrapper(static_cast<VexelEngine_Component_t*>(component), nullptr);
}

Vector3f CurvePositionOf(void* component)
{
    return VexelEngine_Transform_get_position(CurveTransformOf(component), nullptr);
}

bool CurveActive(Skarrow_CoinCurve_t* self)
{
    return VexelEngine_GameObject_get_activeInHierarchy_Wrapper(
        VexelEngine_Component_get_gameObject_Wrapper(reinterpret_cast<VexelEngine_Component_t*>(self), nullptr),
        nullptr);
}

bool CurveJetpackActive()
{
    Skarrow_Jetpack_t* jetpack = Skarrow_Jetpack_get_Instance(nullptr);
    return CurveAlive(jetpack) && jetpack->isActive;
}

// The index is not checked against coinCount. Slots from coinCount on hold null, because new
// arrays start zeroed and CurveRemoveAt clears the slot it frees.
Skarrow_Coin_t* CurveCoinAt(Skarrow_CoinCurve_t* self, int32_t i)
{
    return qorv::codegen::ArrayElement<Skarrow_Coin_t*>(self->coins, i);
}

// Adds a coin together with the build index it stands at. The two arrays run in parallel: entry i
// of coinIndices belongs to entry i of coins, and both are valid below coinCount. The classes are
// passed in by BuildStep, which looks them up after its method prologue.
void CurveAppend(Skarrow_CoinCurve_t* self, Skarrow_Coin_t* coin, int32_t index, QorvClass* coinClass,
                 QorvClass* intClass)
{
    // Either array being absent or full replaces both, so their capacities cannot drift apart.
    if (self->coins == nullptr || self->coinCount >= qorv::codegen::ArrayLength(self->coins) ||
        self->coinIndices == nullptr || self->coinCount >= qorv::codegen::ArrayLength(self->coinIndices))
    {
        // Doubling plus 8 also works from an empty row: capacity goes 8, then 8 * 2 + 8 = 24, then
        // 24 * 2 + 8 = 56, each time the row is full.
        const int32_t capacity = self->coinCount * 2 + 8;
        QorvArray* coins = qorv::codegen::NewArray(coinClass, capacity);
        QorvArray* indices = qorv::codegen::NewArray(intClass, capacity);
        for (int32_t i = 0; i < self->coinCount; ++i)
        {
            qorv::codegen::ArrayElement<Skarrow_Coin_t*>(coins, i) = CurveCoinAt(self, i);
            qorv::codegen::ArrayElement<int32_t>(indices, i) = qorv::codegen::ArrayElement<int32_t>(self->coinIndices, i);
        }
        // The fields are switched only after the live entries are copied, since CurveCoinAt reads
        // through self->coins during the loop.
        self->coins = coins;
        self->coinIndices = indices;
    }
    qorv::codegen::ArrayElement<Skarrow_Coin_t*>(self->coins, self->coinCount) = coin;
    qorv::codegen::ArrayElement<int32_t>(self->coinIndices, self->coinCount) = index;
    ++self->coinCount;
}

// Closes the gap by shifting the later entries down in both arrays, so a coin keeps its own build
// index beside it. The index must lie below coinCount.
void CurveRemoveAt(Skarrow_CoinCurve_t* self, int32_t index)
{
    for (int32_t i = index + 1; i < self->coinCount; ++i)
    {
        qorv::codegen::ArrayElement<Skarrow_Coin_t*>(self->coins, i - 1) = CurveCoinAt(self, i);
        qorv::codegen::ArrayElement<int32_t>(self->coinIndices, i - 1) =
            qorv::codegen::ArrayElement<int32_t>(self->coinIndices, i);
    }
    --self->coinCount;
    // Clears the freed slot so the row's array no longer holds a reference to a coin. The stale
    // number left in coinIndices does no harm, as reads stop at coinCount.
    qorv::codegen::ArrayElement<Skarrow_Coin_t*>(self->coins, self->coinCount) = nullptr;
}

// The live coins of the row, copied: revealing or moving a coin is not script code, but the copy
// keeps the walk independent of the row's own list.
std::vector<Skarrow_Coin_t*> CurveCoins(Skarrow_CoinCurve_t* self)
{
    std::vector<Skarrow_Coin_t*> coins;
    for (int32_t i = 0; i < self->coinCount; ++i)
        coins.push_back(CurveCoinAt(self, i));
    return coins;
}

// Sets only whether the coins may be shown. Skarrow_Coin_SetVisualRevealEnabled hides the renderer
// in both cases, and an enabled coin appears in a later Skarrow_Coin_Tick once the distance rule
// allows it.
void CurveReveal(Skarrow_CoinCurve_t* self, bool enabled)
{
    for (Skarrow_Coin_t* coin : CurveCoins(self))
        if (CurveAlive(coin))
            Skarrow_Coin_SetVisualRevealEnabled(coin, enabled, nullptr);
}

// The row's handlers of the session's speed and the jetpack's start, made once so that the
// unsubscription removes exactly what was added.
struct CurveHandlerKinds
{
    // Class and method for the Action<float> that is bound to OnSpeedChanged.
    QorvClass* speedClass;
    const QorvMethod* onSpeed;
    // Class and method for the Action<bool> that is bound to OnJetpackStarted.
    QorvClass* jetpackClass;
    const QorvMethod* onJetpack;
};

// Binds each handler to this row and stores it in a field. A handler that exists is kept, so a
// repeated call creates nothing new. This has to run before CurveSubscriptions, which passes the
// fields on as they are.
void CurveMakeHandlers(Skarrow_CoinCurve_t* self, const CurveHandlerKinds& kinds)
{
    if (self->speedHandler == nullptr)
    {
        auto* handler = qorv::codegen::New<System_Action_1_Single_t>(kinds.speedClass);
        System_Action_1_ctor_Single(handler, reinterpret_cast<QorvObject*>(self),
                                    reinterpret_cast<intptr_t>(kinds.onSpeed), nullptr);
        self->speedHandler = handler;
    }
    if (self->jetpackHandler == nullptr)
    {
        auto* handler = qorv::codegen::New<System_Action_1_Boolean_t>(kinds.jetpackClass);
        System_Action_1_ctor_Boolean(handler, reinterpret_cast<QorvObject*>(self),
                                     reinterpret_cast<intptr_t>(kinds.onJetpack), nullptr);
        self->jetpackHandler = handler;
    }
}

// Subscribes (or unsubscribes) the made handlers.
void CurveSubscriptions(Skarrow_CoinCurve_t* self, bool subscribe)
{
    // The session is the one Awake stored, while the jetpack is looked up at each call. Either may
    // be absent or already destroyed, for instance when OnDestroy runs during a scene's teardown,
    // and is then passed over.
    Skarrow_GameSession_t* session = self->session;
    Skarrow_Jetpack_t* jetpack = Skarrow_Jetpack_get_Instance(nullptr);
    if (subscribe)
    {
        if (CurveAlive(session))
            Skarrow_GameSession_add_SpeedChanged(session, self->speedHandler, nullptr);
        if (CurveAlive(jetpack))
            SkarrowEvents::Add(jetpack->onStarted, self->jetpackHandler);
        return;
    }
    if (CurveAlive(session))
        Skarrow_GameSession_remove_SpeedChanged(session, self->speedHandler, nullptr);
    if (CurveAlive(jetpack))
        SkarrowEvents::Remove(jetpack->onStarted, self->jetpackHandler);
}
} // namespace

extern "C" void Skarrow_CoinCurve_ctor(Skarrow_CoinCurve_t* self, const QorvMethod*)
{
    NullCheck(self);
    // -1 lies outside the indices of a row, so by default no position is skipped.
    self->skipIndex = -1;
    self->keepCoinCount = true;
    // BuildStep increments before it uses the index, so -1 makes the first step build index 0.
    self->buildIndex = -1;
}

// Gathers what the row works with, then subscribes. The subscriptions last until OnDestroy and not
// just while the object is active, which is why the handlers test CurveActive themselves.
extern "C" void Skarrow_CoinCurve_Awake(Skarrow_CoinCurve_t* self, const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_CoinCurve_Awake);
    NullCheck(self);
    self->session = Skarrow_GameSession_get_Instance(nullptr);
    self->coinManager = Skarrow_CoinManager_get_Instance(nullptr);
    self->character = Skarrow_Character_get_Instance(nullptr);
    // A path that is already assigned wins; the search among the children only fills a gap. If it
    // finds none, BeginBuild builds nothing.
    if (!CurveAlive(self->path))
        self->path = reinterpret_cast<Skarrow_CurvePath_t*>(VexelEngine_Component_GetComponentInChildren_System_Type_Boolean(
            reinterpret_cast<VexelEngine_Component_t*>(self),
            reinterpret_cast<System_Type_t*>(
                qorv::vm::Reflection::GetTypeObject(qorv::vm::Class::GetType(QORV_CLASS("Skarrow.CurvePath")))),
            true, nullptr));
    if (CurveAlive(self->path))
        Skarrow_CurvePath_SetLinearZ(self->path, true, nullptr);
    // The handlers are made before they are subscribed, as CurveSubscriptions reads them from the
    // fields.
    CurveMakeHandlers(self, {QORV_CLASS("System.Action<System.Single>"), QORV_METHOD("Skarrow.CoinCurve::OnSpeedChanged"),
                             QORV_CLASS("System.Action<System.Boolean>"),
                             QORV_METHOD("Skarrow.CoinCurve::OnJetpackStarted")});
    CurveSubscriptions(self, true);
}

// Each activation starts a new build, so a row that is switched off and on again gets its coins
// anew.
extern "C" void Skarrow_CoinCurve_OnEnable(Skarrow_CoinCurve_t* self, const QorvMethod*)
{
    Skarrow_CoinCurve_BeginBuild(NullCheck(self), nullptr);
}

extern "C" void Skarrow_CoinCurve_OnDestroy(Skarrow_CoinCurve_t* self, const QorvMethod*)
{
    CurveSubscriptions(NullCheck(self), false);
}

// One index is handled per frame, which spreads the spawning of a long row: 21 positions take 21
// updates.
extern "C" void Skarrow_CoinCurve_Update(Skarrow_CoinCurve_t* self, const QorvMethod*)
{
    if (NullCheck(self)->building)
        Skarrow_CoinCurve_BuildStep(self, nullptr);
}

// --- Measures ---------------------------------------------------------------------------------------

extern "C" float Skarrow_CoinCurve_GetSpeed(Skarrow_CoinCurve_t* self, const QorvMethod*)
{
    NullCheck(self);
    Skarrow_GameSession_t* session = self->session;
    if (!CurveAlive(session))
        return coinrules::kCurveBaseSpeed;
    if (Skarrow_ObservableValue_1_get_Value_Boolean(session->isRunning, nullptr))
        return session->targetSpeed;
    return session->activeCurve != nullptr ? session->activeCurve->minSpeed : coinrules::kCurveBaseSpeed;
}

extern "C" float Skarrow_CoinCurve_GetSpacing(Skarrow_CoinCurve_t* self, float speed, const QorvMethod*)
{
    NullCheck(self);
    return coinrules::RowSpacing(self->kind, self->scaleMode, speed);
}

// The result keeps the sign of the drawing, negative for a path whose end has the smaller z; the
// count and share rules take its absolute value. A path drawn over 300 gives 600 at speed 220 in
// scale mode 1 or 2, and 300 in mode 0.
extern "C" float Skarrow_CoinCurve_GetLength(Skarrow_CoinCurve_t* self, float speed, const QorvMethod*)
{
    NullCheck(self);
    Skarrow_CurvePath_t* path = NullCheck(self->path);
    const float drawn =
        Skarrow_CurvePath_GetWorldPoint(path, 1.0f, nullptr).z - Skarrow_CurvePath_GetWorldPoint(path, 0.0f, nullptr).z;
    return coinrules::RowLength(drawn, self->scaleMode, speed);
}

// Length and spacing are taken at the same speed. For a curved row drawn over 300 at speed 220,
// mode 1 gives 600 / 15 + 1 = 41 positions, while mode 2 also doubles the spacing and stays at 600
// / 30 + 1 = 21.
extern "C" int32_t Skarrow_CoinCurve_GetCoinCount(Skarrow_CoinCurve_t* self, float speed, const QorvMethod*)
{
    return coinrules::RowCoinCount(Skarrow_CoinCurve_GetLength(self, speed, nullptr),
                                   Skarrow_CoinCurve_GetSpacing(self, speed, nullptr));
}

extern "C" int32_t Skarrow_CoinCurve_GetSpawnedCount(Skarrow_CoinCurve_t* self, float speed, const QorvMethod*)
{
    return coinrules::RowSpawnedCount(Skarrow_CoinCurve_GetCoinCount(self, speed, nullptr), NullCheck(self)->skipIndex);
}

// Turns a share t of the row into a world position. The shape (x and y) comes from the drawn path
// at that share of its z range, and only z is stretched for the speed, so a jump arc gets longer
// but not higher.
extern "C" Vector3f Skarrow_CoinCurve_GetPositionAt(Skarrow_CoinCurve_t* self, float t, float speed, const QorvMethod*)
{
    NullCheck(self);
    Skarrow_CurvePath_t* path = NullCheck(self->path);
    const Vector3f a = Skarrow_CurvePath_GetWorldPoint(path, Skarrow_CurvePath_get_StartTime(path, nullptr), nullptr);
    const Vector3f b = Skarrow_CurvePath_GetWorldPoint(path, Skarrow_CurvePath_get_EndTime(path, nullptr), nullptr);
    const float d = b.z - a.z;
    // The lookup goes by z because equal steps of curve time need not be equal steps of track
    // distance.
    const float tau = Skarrow_CurvePath_GetTimeAtWorldZ(path, a.z + t * d, true, nullptr);
    const Vector3f p = Skarrow_CurvePath_GetWorldPoint(path, tau, nullptr);
    // With a start at 100, a drawn length of 300, centre share 0.5 and a stretch of 2, share 0
    // lands at 100 + 300 * (0.5 - 1.0) = -50 and share 1 at 550. The middle stays at 250.
    return Vector3f(p.x, p.y, coinrules::RowStretchedZ(a.z, d, t, self->centerTime, self->scaleMode, speed));
}

// Building and rescaling both place coins through this method. Without redistribution the coins
// stand one spacing apart; with it, the positions fixed at build time (coinTotal) are spread over
// the whole length at the new speed.
extern "C" Vector3f Skarrow_CoinCurve_GetCoinPosition(Skarrow_CoinCurve_t* self, int32_t index, float speed,
                                                      bool redistribute, const QorvMethod*)
{
    NullCheck(self);
    // A row without a path, or one too short for two positions, puts its coin at the row's own
    // position.
    if (!CurveAlive(self->path) || Skarrow_CoinCurve_GetCoinCount(self, speed, nullptr) < 2)
        return CurvePositionOf(self);
    // Both flags are needed for the even spread. With a coinTotal of 21, index 5 gets share 5 / 20
    // = 0.25 whatever the speed; otherwise a spacing of 15 over a length of 310 gives it 75 / 310,
    // about 0.24.
    const float t = coinrules::RowCoinShare(index, self->coinTotal, Skarrow_CoinCurve_GetSpacing(self, speed, nullptr),
                                            Skarrow_CoinCurve_GetLength(self, speed, nullptr),
                                            self->keepCoinCount && redistribute);
    return Skarrow_CoinCurve_GetPositionAt(self, t, speed, nullptr);
}

// Computes where the coins would stand at the current speed, without spawning any or touching the
// build state.
extern "C" QorvArray* Skarrow_CoinCurve_GetCoinPositions(Skarrow_CoinCurve_t* self, const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_CoinCurve_GetCoinPositions);
    NullCheck(self);
    const float speed = Skarrow_CoinCurve_GetSpeed(self, nullptr);
    // Without a path the count is 1, matching the fallback in GetCoinPosition to the row's own
    // position.
    const int32_t count = CurveAlive(self->path) ? Skarrow_CoinCurve_GetCoinCount(self, speed, nullptr) : 1;
    QorvArray* positions = qorv::codegen::NewArray(QORV_CLASS("VexelEngine.Vector3"),
                                                   coinrules::RowSpawnedCount(count, self->skipIndex));
    // The two counters part at the skipped index: with 5 positions and skipIndex 2, indices 3 and
    // 4 go to slots 2 and 3. The array was sized by the same rule, so it is filled exactly.
    for (int32_t index = 0, out = 0; index < count; ++index)
        if (index != self->skipIndex)
            qorv::codegen::ArrayElement<Vector3f>(positions, out++) =
                Skarrow_CoinCurve_GetCoinPosition(self, index, speed, false, nullptr);
    return positions;
}

extern "C" float Skarrow_CoinCurve_GetJumpLength(Skarrow_CoinCurve_t* self, float speed, const QorvMethod*)
{
    NullCheck(self);
    Skarrow_Character_t* character = NullCheck(self->character);
    return Skarrow_Character_GetJumpDistance(character, speed, character->baseJumpHeight, nullptr);
}

// The height must be above 70; a component at exactly 70 is not high. A missing or destroyed
// component counts as low.
extern "C" bool Skarrow_CoinCurve_IsHigh(VexelEngine_Component_t* component, const QorvMethod*)
{
    if (!CurveAlive(component) ||
        !CurveAlive(VexelEngine_Component_get_gameObject_Wrapper(component, nullptr)))
        return false;
    return CurvePositionOf(component).y > coinrules::kHighRow;
}

// --- The build --------------------------------------------------------------------------------------

extern "C" bool Skarrow_CoinCurve_CanBuild(Skarrow_CoinCurve_t* self, const QorvMethod*)
{
    NullCheck(self);
    if (!CurveJetpackActive())
        return true;
    // The instance needs no second test, since CurveJetpackActive has just found it alive and no
    // script code runs in between.
    return CurvePositionOf(self).z > float(Skarrow_Jetpack_get_Instance(nullptr)->landingDistance);
}

// Fixes the number of positions and leaves the spawning to BuildStep through Update. A later speed
// change moves the coins but does not alter this number.
extern "C" void Skarrow_CoinCurve_BeginBuild(Skarrow_CoinCurve_t* self, const QorvMethod*)
{
    NullCheck(self);
    // Cleared before the checks, so a refused build does not keep the total of an earlier one.
    self->coinTotal = 0;
    if (!CurveAlive(self->path) || !Skarrow_CoinCurve_CanBuild(self, nullptr))
        return;
    self->coinTotal = Skarrow_CoinCurve_GetCoinCount(self, Skarrow_CoinCurve_GetSpeed(self, nullptr), nullptr);
    self->buildIndex = -1;
    self->building = true;
}

// Spawning activates the coin's object, whose behaviours are script code: the row is looked up
// again after it.
extern "C" void Skarrow_CoinCurve_BuildStep(Skarrow_CoinCurve_t* self, const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_CoinCurve_BuildStep);
    NullCheck(self);
    // Taken before the spawn, so that CurveStill can tell afterwards whether this is still the
    // same row.
    const int32_t id = CurveIdOf(self);
    self->buildIndex += 1;
    const int32_t index = self->buildIndex;
    if (index < self->coinTotal)
    {
        // A skipped index uses up its step without a coin. If it is the last one, as index 4 of 5,
        // the next step arrives with index 5, passes over the spawning and completes the row.
        if (index == self->skipIndex)
            return;
        Skarrow_CoinManager_t* manager = self->coinManager;
        if (!CurveAlive(manager))
            manager = self->coinManager = Skarrow_CoinManager_get_Instance(nullptr);
        if (CurveAlive(manager))
        {
            const Vector3f position =
                Skarrow_CoinCurve_GetCoinPosition(self, index, Skarrow_CoinCurve_GetSpeed(self, nullptr), false, nullptr);
            Skarrow_Coin_t* coin = Skarrow_CoinManager_SpawnCoin(manager, position, CurveTransformOf(self), nullptr);
            if (!CurveStill(self, id))
                return;
            // A coin that was deactivated while it was waking is no longer spawned and must not
            // join the row.
            if (CurveAlive(coin) && coin->isSpawned)
            {
                // The link back to the row is what lets Skarrow_Coin_Deactivate take the coin out
                // of it again through RemoveCoin.
                coin->group = self;
                CurveAppend(self, coin, index, QORV_CLASS("Skarrow.Coin"), QORV_CLASS("System.Int32"));
            }
        }
        // A coin that left the row during its spawn stopped the build.
        if (!self->building)
            return;
    }
    // The row is completed in the same step as its last coin: with 5 positions, index 4 gets past
    // this line.
    if (self->buildIndex < self->coinTotal - 1)
        return;
    // Activation enables the reveal of each coin, so a low row needs nothing more. A high row is
    // hidden again unless the character is above 70 too and not flying the jetpack.
    if (Skarrow_CoinCurve_IsHigh(reinterpret_cast<VexelEngine_Component_t*>(self), nullptr))
    {
        Skarrow_Character_t* character = Skarrow_Character_get_Instance(nullptr);
        const bool characterHigh = CurveAlive(character) && CurvePositionOf(character).y > coinrules::kHighRow;
        CurveReveal(self, characterHigh && !CurveJetpackActive());
    }
    self->built = true;
    self->building = false;
}

// Called by a coin that deactivates. Losing a coin also ends a build in progress, because Update
// steps only while building is set, and the row no longer counts as fully built.
extern "C" void Skarrow_CoinCurve_RemoveCoin(Skarrow_CoinCurve_t* self, Skarrow_Coin_t* coin, const QorvMethod*)
{
    NullCheck(self);
    self->built = false;
    self->building = false;
    for (int32_t i = 0; i < self->coinCount; ++i)
        if (CurveCoinAt(self, i) == coin)
        {
            CurveRemoveAt(self, i);
            return;
        }
}

extern "C" void Skarrow_CoinCurve_OnSpeedChanged(Skarrow_CoinCurve_t* self, float speed, const QorvMethod*)
{
    NullCheck(self);
    // A call can arrive for a row that is destroyed or inactive. In scale mode 0 neither length
    // nor spacing depends on the speed, so there is nothing to move.
    if (!CurveAlive(self) || !CurveActive(self) || self->scaleMode == 0)
        return;
    Skarrow_CoinCurve_Rescale(self, speed, nullptr);
}

extern "C" void Skarrow_CoinCurve_Rescale(Skarrow_CoinCurve_t* self, float speed, const QorvMethod*)
{
    // GetCoinPosition spreads the coins evenly only when this flag and its redistribute argument
    // are both set; Reposition supplies the argument.
    NullCheck(self)->keepCoinCount = true;
    Skarrow_CoinCurve_Reposition(self, speed, nullptr);
}

// Each coin keeps the index it was built at, so a skipped index or a coin collected inside the row
// shifts none of the others.
extern "C" void Skarrow_CoinCurve_Reposition(Skarrow_CoinCurve_t* self, float speed, const QorvMethod*)
{
    NullCheck(self);
    for (int32_t i = 0; i < self->coinCount; ++i)
    {
        Skarrow_Coin_t* coin = CurveCoinAt(self, i);
        if (!CurveAlive(coin))
            continue;
        // In a row of 5 positions with index 1 skipped, the coins carry 0, 2, 3 and 4 and get the
        // shares 0, 0.5, 0.75 and 1. Using i instead would close the gap.
        const int32_t index = qorv::codegen::ArrayElement<int32_t>(self->coinIndices, i);
        VexelEngine_Transform_set_position(CurveTransformOf(coin),
                                           Skarrow_CoinCurve_GetCoinPosition(self, index, speed, true, nullptr), nullptr);
    }
}

// Enables the reveal of a high row's coins that BuildStep may have left hidden. The character's
// height is not asked for here.
extern "C" void Skarrow_CoinCurve_OnSecondRideStarted(Skarrow_CoinCurve_t* self, const QorvMethod*)
{
    NullCheck(self);
    if (CurveAlive(self) && CurveActive(self) &&
        Skarrow_CoinCurve_IsHigh(reinterpret_cast<VexelEngine_Component_t*>(self), nullptr))
        CurveReveal(self, true);
}

// The row's coins leave (back to the pool: their objects' deactivation is script code), then the
// row's object is deactivated.
extern "C" void Skarrow_CoinCurve_OnJetpackStarted(Skarrow_CoinCurve_t* self, bool, const QorvMethod*)
{
    NullCheck(self);
    if (!CurveAlive(self) || !CurveActive(self) ||
        !Skarrow_CoinCurve_IsHigh(reinterpret_cast<VexelEngine_Component_t*>(self), nullptr))
        return;
    const int32_t id = CurveIdOf(self);
    // The walk needs the copy: each deactivation calls back into RemoveCoin, which shifts the
    // row's own arrays.
    for (Skarrow_Coin_t* coin : CurveCoins(self))
    {
        if (CurveAlive(coin))
            Skarrow_Coin_Deactivate(coin, nullptr);
        if (!CurveStill(self, id))
            return;
    }
    // Comes last, when the coins have left the row. From then on the speed and jetpack handlers
    // ignore it until it is activated again, which starts a new build.
    VexelEngine_GameObject_SetActive_Wrapper(
            VexelEngine_Component_get_gameObject_Wrapper(reinterpret_cast<VexelEngine_Component_t*>(self), nullptr),
            false, nullptr);
}
