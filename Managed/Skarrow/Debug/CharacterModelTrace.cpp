// The trace of the character model's clips (CharacterModelTrace.decl).
#include <cstdio>
#include <string>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Libraries/libqorv/vm/Class.h"
#include "Libraries/libqorv/utils/StringUtils.h"
#include "Managed/VexelEngine/ObjectLiveness.h"
#include "Skarrow/AnimationPlayer.h"
#include "Skarrow/CharacterModel.h"
#include "Skarrow/CharacterModelTrace.h"
#include "Skarrow/GameSession.h"
#include "Skarrow/GenericInstances.h"
#include "VexelEngine/Debug.h"
#include "VexelEngine/Object.h"
#include "VexelEngine/Time.h"
#include "Skarrow/CharacterModelTrace.usages.h"

using qorv::codegen::NullCheck;

namespace
{
bool ModelTraceAlive(const void* target)
{
    return !IsNullByEngineComparison(static_cast<const VexelEngine_Object_t*>(target));
}

std::string ModelTraceText(QorvString* text)
{
    return text == nullptr ? std::string("none")
                           : qorv::utils::StringUtils::Utf16ToUtf8(text->chars, text->length);
}

bool ModelTraceIs(QorvString* text, const char* ascii)
{
    if (text == nullptr)
        return false;
    int32_t i = 0;
    for (; ascii[i] != '\0'; ++i)
        if (i >= text->length || text->chars[i] != char16_t(ascii[i]))
            return false;
    return i == text->length;
}
} // namespace

extern "C" void Skarrow_CharacterModelTrace_OnAnimationCommand(Skarrow_CharacterModelTrace_t* self,
                                                               Skarrow_AnimationPlayer_t*, QorvString* command,
                                                               QorvString* name, const QorvMethod*)
{
    NullCheck(self);
    if (ModelTraceIs(command, "Play") || ModelTraceIs(command, "CrossFade"))
    {
        self->clip = name;
        self->queued = nullptr;
    }
    else if (ModelTraceIs(command, "PlayQueued") || ModelTraceIs(command, "CrossFadeQueued"))
    {
        // Behind no command the queued clip is the one that plays.
        if (self->clip == nullptr)
            self->clip = name;
        else
            self->queued = name;
    }
}

namespace
{
// Joins the model's main player when it is not the one joined; false without a model or player.
bool ModelTraceJoin(Skarrow_CharacterModelTrace_t* self)
{
    Skarrow_CharacterModel_t* model = Skarrow_CharacterModel_get_Instance(nullptr);
    if (!ModelTraceAlive(self) || !ModelTraceAlive(model) || model->mainPlayer == nullptr)
        return false;
    if (self->player != model->mainPlayer)
    {
        // A player made anew (a rebuilt model) is joined again; a listener of its own is kept.
        self->player = model->mainPlayer;
        if (Skarrow_AnimationPlayer_get_Listener(self->player, nullptr) == nullptr)
            Skarrow_AnimationPlayer_set_Listener(self->player, reinterpret_cast<QorvObject*>(self), nullptr);
    }
    return true;
}
} // namespace

extern "C" void Skarrow_CharacterModelTrace_Start(Skarrow_CharacterModelTrace_t* self, const QorvMethod*)
{
    ModelTraceJoin(NullCheck(self));
}

extern "C" void Skarrow_CharacterModelTrace_LateUpdate(Skarrow_CharacterModelTrace_t* self, const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_CharacterModelTrace_LateUpdate);
    if (!ModelTraceJoin(NullCheck(self)))
        return;
    Skarrow_GameSession_t* session = Skarrow_GameSession_get_Instance(nullptr);
    if (!ModelTraceAlive(session) ||
        !Skarrow_ObservableValue_1_get_Value_Boolean(session->isRunning, nullptr) || self->clip == nullptr)
        return;
    const bool playing = Skarrow_AnimationPlayer_IsPlaying(self->player, self->clip, nullptr);
    std::string line = "ModelTrace: frame " + std::to_string(VexelEngine_Time_get_frameCount_Wrapper(nullptr)) +
                       " clip " + ModelTraceText(self->clip) + " playing " + (playing ? "yes" : "no");
    if (self->queued != nullptr)
        line += " queued " + ModelTraceText(self->queued);
    VexelEngine_Debug_Log_Object(reinterpret_cast<QorvObject*>(qorv::codegen::NewString(line.c_str())), nullptr);
}
