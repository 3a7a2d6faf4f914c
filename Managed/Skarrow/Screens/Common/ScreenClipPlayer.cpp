// Skarrow.ScreenClipPlayer (ScreenClipPlayer.decl).
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Managed/Skarrow/Services/GameLogCalls.h"
#include "Managed/Skarrow/UI/UIEngineCalls.h"
#include "Skarrow/ScreenClipHolder.h"
#include "Skarrow/ScreenClipPlayer.h"
#include "Skarrow/ScreenClipSource.h"
#include "VexelEngine/Animation.h"
#include "VexelEngine/AnimationClip.h"
#include "VexelEngine/AnimationState.h"
#include "VexelEngine/Component.h"
#include "Skarrow/ScreenClipPlayer.usages.h"

using qorv::codegen::CallMethod;
using qorv::codegen::NullCheck;

// Plays an animation clip picked by the surrounding screen on an Animation component under the
// player. Play searches the parents for a clip holder, takes the clip of a source found under that
// holder and falls back on defaultClip. It keeps the clip and the component in fields, and
// SetSpeed works from those two fields, so it does nothing until Play has found both.
extern "C" void Skarrow_ScreenClipPlayer_ctor(Skarrow_ScreenClipPlayer_t*, const QorvMethod*) {}

extern "C" void Skarrow_ScreenClipPlayer_Play(Skarrow_ScreenClipPlayer_t* self, const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_ScreenClipPlayer_Play);
    NullCheck(self);
    auto* holder = SkarrowUI::InParents<Skarrow_ScreenClipHolder_t>(SkarrowUI::TransformOf(self),
                                                                     QORV_CLASS("Skarrow.ScreenClipHolder"));
    // The source stays null without a live holder, and the choice below then gives defaultClip. A
    // source whose own clip is unset or destroyed ends the same way.
    Skarrow_ScreenClipSource_t* source = nullptr;
    if (SkarrowUI::Alive(holder))
        source = reinterpret_cast<Skarrow_ScreenClipSource_t*>(VexelEngine_Component_GetComponentInChildren_System_Type(
            reinterpret_cast<VexelEngine_Component_t*>(holder), SkarrowUI::TypeOf(QORV_CLASS("Skarrow.ScreenClipSource")),
            nullptr));
    VexelEngine_AnimationClip_t* clip =
        SkarrowUI::Alive(source) && SkarrowUI::Alive(source->clip) ? source->clip : self->defaultClip;
    self->currentClip = clip;
    // The component found is kept for later calls; a destroyed one fails this check and is looked
    // up again.
    if (!SkarrowUI::Alive(self->animationComponent))
        self->animationComponent = reinterpret_cast<VexelEngine_Animation_t*>(
            VexelEngine_Component_GetComponentInChildren_System_Type(
                reinterpret_cast<VexelEngine_Component_t*>(self), SkarrowUI::TypeOf(QORV_CLASS("VexelEngine.Animation")),
                nullptr));
    VexelEngine_Animation_t* animation = self->animationComponent;
    if (!SkarrowUI::Alive(clip) || !SkarrowUI::Alive(animation))
    {
        GAME_LOG_ERROR(QORV_STRING("ScreenClipPlayer: no clip or no animation to play it"), self);
        return;
    }
    // Playing goes by name, so the clip is first added under its own name when the component has
    // none. A clip already held under that name stays and is the one played.
    QorvString* name = CallMethod<QorvString*>(QORV_METHOD("VexelEngine.Object::get_name"), clip);
    if (!SkarrowUI::Alive(
            CallMethod<QorvObject*>(QORV_METHOD("VexelEngine.Animation::GetClip(System.String)"), animation, name)))
        CallMethod<void>(QORV_METHOD("VexelEngine.Animation::AddClip(VexelEngine.AnimationClip,System.String)"),
                         animation, clip, name);
    CallMethod<bool>(QORV_METHOD("VexelEngine.Animation::Play(System.String)"), animation, name);
}

extern "C" void Skarrow_ScreenClipPlayer_SetSpeed(Skarrow_ScreenClipPlayer_t* self, float speed, const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_ScreenClipPlayer_SetSpeed);
    NullCheck(self);
    if (!SkarrowUI::Alive(self->currentClip) || !SkarrowUI::Alive(self->animationComponent))
        return;
    QorvString* name = CallMethod<QorvString*>(QORV_METHOD("VexelEngine.Object::get_name"), self->currentClip);
    // The speed belongs to the component's state for this clip's name, so the states of other
    // clips keep theirs.
    QorvObject* state = CallMethod<QorvObject*>(QORV_METHOD("VexelEngine.Animation::get_Item(System.String)"),
                                                self->animationComponent, name);
    // Without a state of that name the speed is dropped silently.
    if (state != nullptr)
        CallMethod<void>(QORV_METHOD("VexelEngine.AnimationState::set_speed"), state, speed);
}
