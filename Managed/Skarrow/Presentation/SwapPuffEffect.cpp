// Skarrow.SwapPuffEffect and SwapPuffRestore (SwapPuffEffect.decl).
#include <cstdint>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Libraries/libqorv/vm/Exception.h"
#include "Managed/Skarrow/UI/UIEngineCalls.h"
#include "Runtime/Math/Quaternionf.h"
#include "Runtime/Math/Vector3f.h"
#include "Skarrow/Layers.h"
#include "Skarrow/SwapPuffEffect.h"
#include "Skarrow/SwapPuffRestore.h"
#include "VexelEngine/CilBehaviour.h"
#include "VexelEngine/Component.h"
#include "VexelEngine/GameObject.h"
#include "VexelEngine/Renderer.h"
#include "VexelEngine/Transform.h"
#include "VexelEngine/WaitForSeconds.h"
#include "Skarrow/SwapPuffEffect.usages.h"

using qorv::codegen::NullCheck;
using SkarrowUI::Alive;

namespace
{
using Puff = Skarrow_SwapPuffEffect_t;

// Does nothing for a puff that is unset or destroyed, so callers can pass either puff field
// unchecked.
void ShowPuffObject(VexelEngine_Component_t* puff, bool shown)
{
    if (Alive(puff))
        VexelEngine_GameObject_SetActive_Wrapper(SkarrowUI::GameObjectOf(puff), shown, nullptr);
}

// Judges the whole cache by its first renderer. An empty cache counts as not alive, as does one
// that was not built yet, so callers skip EnableCached in both cases.
bool CacheAlive(Puff* self)
{
    QorvArray* cache = self->cachedRenderers;
    return cache != nullptr && qorv::codegen::ArrayLength(cache) > 0 &&
           Alive(qorv::codegen::ArrayElement<VexelEngine_Renderer_t*>(cache, 0));
}

// Needs a cache that is not null, which callers establish through CacheAlive. Single renderers may
// have been destroyed since the cache was built, hence the check inside the loop.
void EnableCached(Puff* self, bool enabled)
{
    QorvArray* cache = self->cachedRenderers;
    for (int32_t i = 0; i < qorv::codegen::ArrayLength(cache); ++i)
    {
        auto* renderer = qorv::codegen::ArrayElement<VexelEngine_Renderer_t*>(cache, i);
        if (Alive(renderer))
            VexelEngine_Renderer_set_enabled_Wrapper(renderer, enabled, nullptr);
    }
}
} // namespace

extern "C" void Skarrow_SwapPuffEffect_ctor(Puff* self, const QorvMethod*)
{
    // showTime is in seconds, as the wait in SwapPuffRestore uses it. The negative distance makes
    // PlacePuff move the puff from the target towards the anchor instead of away from it.
    NullCheck(self)->showTime = 0.2f;
    self->distance = -1.0f;
    self->scale = 0.9f;
}

// Brings the effect to its resting state, with both puffs hidden, and finds the camera that
// PlacePuff measures from. The Layers instance must exist by then. A negative layer leaves the
// anchor null, and puffs are then placed exactly on their target.
extern "C" void Skarrow_SwapPuffEffect_Init(Puff* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_SwapPuffEffect_Init);
    NullCheck(self);
    ShowPuffObject(self->puffA, false);
    ShowPuffObject(self->puffB, false);
    Skarrow_Layers_t* layers = Skarrow_Layers_get_Instance(nullptr);
    // The effects layer (slot 14); without one no camera is the anchor.
    const int32_t layer = NullCheck(layers)->Slot14;
    self->anchor = layer >= 0 ? reinterpret_cast<VexelEngine_Component_t*>(SkarrowUI::CameraForLayer(layer)) : nullptr;
}

// Switches the target's renderers off for the swap and on again afterwards. The list is built
// once, on the first call with a live target; later calls reuse it and do not search target again.
extern "C" void Skarrow_SwapPuffEffect_SetRenderersEnabled(Puff* self, VexelEngine_Component_t* target, bool enabled,
                                                           const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_SwapPuffEffect_SetRenderersEnabled);
    NullCheck(self);
    if (self->cachedRenderers == nullptr && Alive(target))
    {
        QorvArray* found = VexelEngine_Component_GetComponentsInChildren_System_Type(
            target, SkarrowUI::TypeOf(QORV_CLASS("VexelEngine.Renderer")), nullptr);
        // Packs the renderers that are enabled now to the front of the found array. Those already
        // off are left out, so that restoring does not turn on something that was hidden before
        // the swap. For on, off, on, kept ends at 2 and the first and third renderers fill slots 0
        // and 1. Writing in place works because kept never runs ahead of i.
        int32_t kept = 0;
        for (int32_t i = 0; found != nullptr && i < qorv::codegen::ArrayLength(found); ++i)
        {
            auto* renderer = qorv::codegen::ArrayElement<VexelEngine_Renderer_t*>(found, i);
            if (Alive(renderer) && VexelEngine_Renderer_get_enabled_Wrapper(renderer, nullptr))
                qorv::codegen::ArrayElement<VexelEngine_Renderer_t*>(found, kept++) = renderer;
        }
        // The cache gets an array of the exact size, since the found array still holds stale
        // entries past kept. If nothing was enabled, the cache is empty but not null, so the
        // search is not repeated.
        QorvArray* cache = qorv::codegen::NewArray(QORV_CLASS("VexelEngine.Renderer"), kept);
        for (int32_t i = 0; i < kept; ++i)
            qorv::codegen::ArrayElement<VexelEngine_Renderer_t*>(cache, i) =
                qorv::codegen::ArrayElement<VexelEngine_Renderer_t*>(found, i);
        self->cachedRenderers = cache;
    }
    if (CacheAlive(self))
        EnableCached(self, enabled);
}

// Positions the puff whose turn it is and then shows it. useB is read but not changed here; Show
// does the alternating. If the puff or the target is gone, nothing happens.
extern "C" void Skarrow_SwapPuffEffect_PlacePuff(Puff* self, VexelEngine_Component_t* target, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_SwapPuffEffect_PlacePuff);
    NullCheck(self);
    VexelEngine_Component_t* puff = self->useB ? self->puffB : self->puffA;
    if (!Alive(puff) || !Alive(target))
        return;
    const Vector3f reference = VexelEngine_Transform_get_position(SkarrowUI::TransformOf(target), nullptr);
    Vector3f direction(0.0f, 0.0f, 0.0f);
    if (Alive(self->anchor))
    {
        // Points from the anchor to the target. With the anchor at (0, 0, 0), the target at (0, 0,
        // 10) and distance -1, the direction is (0, 0, 1) and the puff lands at (0, 0, 9), one
        // unit nearer the anchor.
        direction = reference - VexelEngine_Transform_get_position(SkarrowUI::TransformOf(self->anchor), nullptr);
        const float length = Magnitude(direction);
        // If anchor and target practically coincide there is no direction to take; a zero vector
        // avoids dividing by almost nothing and leaves the puff on the target.
        direction = length > 1e-5f ? direction / length : Vector3f(0.0f, 0.0f, 0.0f);
    }
    // The position is set before the object is activated, so the puff does not appear at its
    // previous place first.
    VexelEngine_Transform_set_position(SkarrowUI::TransformOf(puff), reference + direction * self->distance, nullptr);
    ShowPuffObject(puff, true);
}

// Hides the target and puts a puff in its place. Both puffs are hidden first, which ends the one
// from the previous call, and the flag is flipped last so that the next call uses the other puff.
// The target stays hidden until SwapPuffRestore or StopAndRestore turns its renderers on.
extern "C" void Skarrow_SwapPuffEffect_Show(Puff* self, VexelEngine_Component_t* target, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_SwapPuffEffect_Show);
    Skarrow_SwapPuffEffect_SetRenderersEnabled(NullCheck(self), target, false, nullptr);
    ShowPuffObject(self->puffA, false);
    ShowPuffObject(self->puffB, false);
    Skarrow_SwapPuffEffect_PlacePuff(self, target, nullptr);
    self->useB = !self->useB;
}

// Starts a SwapPuffRestore routine on this behaviour: it places the puff, waits showTime and then
// turns the cached renderers on. The effect owns the coroutine, so StopAll and StopAndRestore can
// cut it short.
extern "C" void Skarrow_SwapPuffEffect_ShowFor(Puff* self, VexelEngine_Component_t* target, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_SwapPuffEffect_ShowFor);
    NullCheck(self);
    auto* routine = qorv::codegen::New<Skarrow_SwapPuffRestore_t>(QORV_CLASS("Skarrow.SwapPuffRestore"));
    Skarrow_SwapPuffRestore_ctor(routine, self, target, nullptr);
    VexelEngine_CilBehaviour_StartCoroutine_System_Collections_IEnumerator(
        reinterpret_cast<VexelEngine_CilBehaviour_t*>(self), reinterpret_cast<QorvObject*>(routine), nullptr);
}

// A stopped routine no longer reaches its restoring step, so the renderers are turned on here
// directly. Without a live cache there is nothing to restore.
extern "C" void Skarrow_SwapPuffEffect_StopAndRestore(Puff* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_SwapPuffEffect_StopAndRestore);
    VexelEngine_CilBehaviour_StopAllCoroutines_Wrapper(reinterpret_cast<VexelEngine_CilBehaviour_t*>(NullCheck(self)),
                                                       nullptr);
    if (CacheAlive(self))
        EnableCached(self, true);
}

// Stops the routines but leaves the renderers as they are; use StopAndRestore if the target has to
// become visible.
extern "C" void Skarrow_SwapPuffEffect_StopAll(Puff* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_SwapPuffEffect_StopAll);
    VexelEngine_CilBehaviour_StopAllCoroutines_Wrapper(reinterpret_cast<VexelEngine_CilBehaviour_t*>(NullCheck(self)),
                                                       nullptr);
}

// Attaches the effect to parent just long enough to set its position and scale relative to it,
// then detaches it, so that later movement of the parent does not carry it along. The parent field
// keeps the reference after that.
extern "C" void Skarrow_SwapPuffEffect_PlaceAt(Puff* self, VexelEngine_Transform_t* parent, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_SwapPuffEffect_PlaceAt);
    NullCheck(self)->parent = parent;
    VexelEngine_Transform_t* own = SkarrowUI::TransformOf(self);
    VexelEngine_Transform_set_parent(own, parent, nullptr);
    VexelEngine_Transform_set_localPosition(own, Vector3f(0.0f, 0.0f, 0.0f), nullptr);
    VexelEngine_Transform_set_localScale(own, Vector3f(self->scale, self->scale, self->scale), nullptr);
    // This is the world rotation, unlike the local position and scale above, so the effect stands
    // upright however the parent is turned.
    VexelEngine_Transform_set_rotation(own, Quaternionf(0.0f, 0.0f, 0.0f, 1.0f), nullptr);
    VexelEngine_Transform_set_parent(own, nullptr, nullptr);
}

// --- SwapPuffRestore ---------------------------------------------------------------------------------

extern "C" void Skarrow_SwapPuffRestore_ctor(Skarrow_SwapPuffRestore_t* self, Puff* effect,
                                             VexelEngine_Component_t* target, const QorvMethod*)
{
    NullCheck(self)->effect = effect;
    self->target = target;
    // Step 0 means not started, 1 waiting, and 2 finished; MoveNext moves it forward only.
    self->step = 0;
}

// Holds the wait object while the routine is waiting, and null once it has gone on from there.
extern "C" QorvObject* Skarrow_SwapPuffRestore_get_Current(Skarrow_SwapPuffRestore_t* self, const QorvMethod*)
{
    return NullCheck(self)->current;
}

// The routine cannot be rewound; a second run needs a new object, as ShowFor creates.
extern "C" void Skarrow_SwapPuffRestore_Reset(Skarrow_SwapPuffRestore_t*, const QorvMethod*)
{
    qorv::vm::Exception::Raise(qorv::vm::Exception::GetNotSupportedException(nullptr));
}

// Runs the routine in two calls. The first places the puff and returns true with a wait as
// Current; the second restores the renderers and returns false to end it. The step is advanced
// before any other work, so no stage is carried out twice.
extern "C" bool Skarrow_SwapPuffRestore_MoveNext(Skarrow_SwapPuffRestore_t* self, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_SwapPuffRestore_MoveNext);
    NullCheck(self);
    Puff* effect = self->effect;
    if (self->step == 0)
    {
        self->step = 1;
        if (!Alive(effect))
            return false;
        Skarrow_SwapPuffEffect_PlacePuff(effect, self->target, nullptr);
        auto* wait = qorv::codegen::New<VexelEngine_WaitForSeconds_t>(QORV_CLASS("VexelEngine.WaitForSeconds"));
        // The time is copied into the wait here, so changing showTime later does not alter a wait
        // already begun.
        wait->m_Seconds = effect->showTime;
        self->current = reinterpret_cast<QorvObject*>(wait);
        return true;
    }
    if (self->step == 1)
    {
        self->step = 2;
        self->current = nullptr;
        // The script calls of the wait may have destroyed the effect.
        if (Alive(effect))
            Skarrow_SwapPuffEffect_SetRenderersEnabled(effect, self->target, true, nullptr);
    }
    return false;
}
