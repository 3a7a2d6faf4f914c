// The fading particle effect (FadingParticleEffect.decl).
#include <algorithm>
#include <cmath>
#include <cstdint>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Managed/VexelEngine/ObjectLiveness.h"
#include "Skarrow/FadingParticleEffect.h"
#include "VexelEngine/Component.h"
#include "VexelEngine/GameObject.h"
#include "VexelEngine/Material.h"
#include "VexelEngine/Object.h"
#include "VexelEngine/ParticleSystem.h"
#include "VexelEngine/ParticleSystemStopBehavior.h"
#include "VexelEngine/Renderer.h"
#include "VexelEngine/Time.h"
#include "Runtime/Math/ColorRGBAf.h"
#include "Skarrow/FadingParticleEffect.usages.h"

using qorv::codegen::NullCheck;

namespace
{
// The fade moves this much per second of game time: 0.2 s from one end to the other.
constexpr float kFadeRate = 5.0f;

// Uses the engine's own null comparison rather than a bare pointer test. The cast from void does
// no checking, so the target must be an engine object.
bool Alive(const void* target)
{
    return !IsNullByEngineComparison(static_cast<const VexelEngine_Object_t*>(target));
}

// A null array counts as empty, so the loops below need no null test of their own and simply do
// nothing.
int32_t Length(QorvArray* array)
{
    return array != nullptr ? qorv::codegen::ArrayLength(array) : 0;
}

// Runs step on the live systems in array order. It reads self without a check, so callers pass it
// through NullCheck first. If a step shortens the array, the loop ends at the new length instead
// of reading past it.
template <class F> void EachSystem(Skarrow_FadingParticleEffect_t* self, F&& step)
{
    // A system's play or stop may run script code that changes the array: it is read again each time.
    for (int32_t i = 0; i < Length(self->particleSystems); ++i)
    {
        auto* system = qorv::codegen::ArrayElement<VexelEngine_ParticleSystem_t*>(self->particleSystems, i);
        // An empty slot is passed over, and the systems after it still get the step.
        if (Alive(system))
            step(system);
    }
}
} // namespace

// Both arrays start empty rather than null. The materials and base colors are not made here but in
// Start, once the renderers are known.
extern "C" void Skarrow_FadingParticleEffect_ctor(Skarrow_FadingParticleEffect_t* self,
                                                  const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_FadingParticleEffect_ctor);
    NullCheck(self)->particleSystems = qorv::codegen::NewArray(QORV_CLASS("VexelEngine.ParticleSystem"), 0);
    self->renderers = qorv::codegen::NewArray(QORV_CLASS("VexelEngine.Renderer"), 0);
}

// Gathers what the fade needs, in a fixed order: the base colors must be read before ApplyFade
// overwrites the materials. Reading them again later would take dimmed colors for the originals;
// at fade 0 they would be all zero and the effect could not come back.
extern "C" void Skarrow_FadingParticleEffect_Start(Skarrow_FadingParticleEffect_t* self,
                                                   const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_FadingParticleEffect_Start);
    NullCheck(self);
    EachSystem(self, [](VexelEngine_ParticleSystem_t* system)
               { VexelEngine_ParticleSystem_MainModule_SetPlayOnAwake_Wrapper(system, false, nullptr); });
    // The count is taken once because it sizes both new arrays. The loop also tests the current
    // length of the renderers, so neither side is indexed out of range if that array is replaced
    // meanwhile.
    const int32_t count = Length(self->renderers);
    self->materials = qorv::codegen::NewArray(QORV_CLASS("VexelEngine.Material"), count);
    self->baseColors = qorv::codegen::NewArray(QORV_CLASS("VexelEngine.Color"), count);
    for (int32_t i = 0; i < count && i < Length(self->renderers); ++i)
    {
        auto* renderer = qorv::codegen::ArrayElement<VexelEngine_Renderer_t*>(self->renderers, i);
        // Skipping leaves this slot of materials null, and ApplyFade passes over it. The slots are
        // not closed up, so index i means the same renderer in all three arrays.
        if (!Alive(renderer))
            continue;
        VexelEngine_Material_t* material = VexelEngine_Renderer_get_material_Wrapper(renderer, nullptr);
        if (!Alive(material))
            continue;
        qorv::codegen::ArrayElement<VexelEngine_Material_t*>(self->materials, i) = material;
        qorv::codegen::ArrayElement<ColorRGBAf>(self->baseColors, i) =
            VexelEngine_Material_GetColor_String(material, QORV_STRING("_TintColor"), nullptr);
    }
    // Brings the materials to the current fade at once, since Update writes nothing while the fade
    // rests at an end.
    Skarrow_FadingParticleEffect_ApplyFade(self, nullptr);
}

// Moves fade towards the end chosen by fadingIn, which Play and Stop set. A change of direction
// midway continues from the present value, without a jump.
extern "C" void Skarrow_FadingParticleEffect_Update(Skarrow_FadingParticleEffect_t* self,
                                                    const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_FadingParticleEffect_Update);
    NullCheck(self);
    // With a frame of 0.02 s the step is 5 * 0.02 = 0.1, so a full fade takes about ten such
    // frames.
    const float step = kFadeRate * VexelEngine_Time_get_deltaTime_Wrapper(nullptr);
    // The clamp lands exactly on the end: 0.95 + 0.1 becomes 1, not 1.05. The next frame then
    // fails this test and returns without touching the materials.
    if (self->fadingIn && self->fade < 1.0f)
        self->fade = std::clamp(self->fade + step, 0.0f, 1.0f);
    else if (!self->fadingIn && self->fade > 0.0f)
        self->fade = std::clamp(self->fade - step, 0.0f, 1.0f);
    else
        return;
    Skarrow_FadingParticleEffect_ApplyFade(self, nullptr);
}

// Sets each material to its base color times the eased fade. It starts from the stored base color,
// not from the material's present one, so repeated calls do not darken it further.
extern "C" void Skarrow_FadingParticleEffect_ApplyFade(Skarrow_FadingParticleEffect_t* self,
                                                       const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_FadingParticleEffect_ApplyFade);
    NullCheck(self);
    QorvString* property = QORV_STRING("_TintColor");
    // Eases the linear fade with half a cosine wave, slow at both ends: 0 gives 0, 0.25 gives
    // about 0.15, 0.5 gives 0.5 and 1 gives 1.
    const float factor = 0.5f * std::cos(self->fade * float(M_PI) + float(M_PI)) + 0.5f;
    // Before Start has made the arrays both lengths can be 0, and the call then changes nothing.
    const int32_t count = std::min(Length(self->materials), Length(self->baseColors));
    for (int32_t i = 0; i < count; ++i)
    {
        auto* material = qorv::codegen::ArrayElement<VexelEngine_Material_t*>(self->materials, i);
        if (!Alive(material))
            continue;
        const ColorRGBAf base = qorv::codegen::ArrayElement<ColorRGBAf>(self->baseColors, i);
        // Alpha is scaled along with the three color channels: at factor 0.5 an alpha of 0.8 is
        // written as 0.4.
        VexelEngine_Material_SetColor_String_VexelEngine_Color(
            material, property,
            ColorRGBAf(base.r * factor, base.g * factor, base.b * factor, base.a * factor), nullptr);
    }
}

// Starts the systems and turns the fade upwards; the colors themselves follow in Update. A call
// while playing is set does nothing, so the systems are not started twice.
extern "C" void Skarrow_FadingParticleEffect_Play(Skarrow_FadingParticleEffect_t* self,
                                                  const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_FadingParticleEffect_Play);
    if (NullCheck(self)->playing)
        return;
    // Set before the systems are started: script code run by a system's play that calls Play again
    // returns at the test above.
    self->playing = true;
    self->fadingIn = true;
    EachSystem(self, [](VexelEngine_ParticleSystem_t* system)
               { VexelEngine_ParticleSystem_Play_Boolean(system, true, nullptr); });
}

// Turns the fade downwards and ends emission. Unlike Play it has no early return, so a repeated
// call passes the stop to the systems again.
extern "C" void Skarrow_FadingParticleEffect_Stop(Skarrow_FadingParticleEffect_t* self,
                                                  const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_FadingParticleEffect_Stop);
    NullCheck(self)->playing = false;
    self->fadingIn = false;
    EachSystem(self,
               [](VexelEngine_ParticleSystem_t* system)
               {
                   // Only emission is asked to stop; the visible fade-out is the work of the
                   // following Updates.
                   VexelEngine_ParticleSystem_Stop_Boolean_VexelEngine_ParticleSystemStopBehavior(
                       system, true, VexelEngine_ParticleSystemStopBehavior_StopEmitting, nullptr);
               });
}

// Advances the systems alone: fade, fadingIn and playing stay as they are, so the colors do not
// move with the simulated time.
extern "C" void Skarrow_FadingParticleEffect_Simulate(Skarrow_FadingParticleEffect_t* self, float seconds,
                                                      int32_t withChildren, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_FadingParticleEffect_Simulate);
    EachSystem(NullCheck(self),
               [seconds, withChildren](VexelEngine_ParticleSystem_t* system)
               {
                   VexelEngine_ParticleSystem_Simulate_Single_Boolean_Boolean_Boolean(
                       system, seconds, withChildren != 0, false, true, nullptr);
               });
}

// Switches the whole game object, not just this component. The playing flag and the fade are left
// as they stand.
extern "C" void Skarrow_FadingParticleEffect_SetActive(Skarrow_FadingParticleEffect_t* self, bool active,
                                                       const QorvMethod*)
{
    VexelEngine_GameObject_SetActive_Wrapper(
        VexelEngine_Component_get_gameObject_Wrapper(
            reinterpret_cast<VexelEngine_Component_t*>(NullCheck(self)), nullptr),
        active, nullptr);
}

// Tells what was last requested through Play, Stop or the setters. It is not asked of the particle
// systems, so it stays true after they have run out by themselves.
extern "C" bool Skarrow_FadingParticleEffect_get_IsPlaying(Skarrow_FadingParticleEffect_t* self,
                                                           const QorvMethod*)
{
    return NullCheck(self)->playing;
}

// Changes the flag only, with no effect on systems or fade. Setting true makes the next Play
// return at once; setting false lets it start the systems again.
extern "C" void Skarrow_FadingParticleEffect_set_IsPlaying(Skarrow_FadingParticleEffect_t* self, bool value,
                                                           const QorvMethod*)
{
    NullCheck(self)->playing = value;
}

// Unlike Stop, this leaves fadingIn and the systems alone; it only opens the way for another Play.
extern "C" void Skarrow_FadingParticleEffect_ClearPlaying(Skarrow_FadingParticleEffect_t* self,
                                                          const QorvMethod*)
{
    NullCheck(self)->playing = false;
}
