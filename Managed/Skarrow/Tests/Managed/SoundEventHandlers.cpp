// The animation sound table tests' callbacks (SoundEventHandlers.decl).
#include <string>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Managed/Skarrow/Tests/Managed/Record.h"
#include "Skarrow/AnimationSoundCallback.h"
#include "Skarrow/AnimationSoundEvent.h"
#include "Skarrow/AnimationSoundEvents.h"
#include "SkarrowTests/SoundEventHandlers.h"
#include "VexelEngine/Object.h"
#include "SkarrowTests/SoundEventHandlers.usages.h"

extern "C" void SkarrowTests_SoundEventHandlers_Record(Skarrow_AnimationSoundEvent_t* entry, const QorvMethod*)
{
    SkarrowTestRecord::Calls() += "entry " + std::to_string(qorv::codegen::NullCheck(entry)->frame) + ";";
}

extern "C" Skarrow_AnimationSoundCallback_t* SkarrowTests_SoundEventHandlers_Recorder(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(SkarrowTests_SoundEventHandlers_Recorder);
    auto* made = qorv::codegen::New<Skarrow_AnimationSoundCallback_t>(QORV_CLASS("Skarrow.AnimationSoundCallback"));
    Skarrow_AnimationSoundCallback_ctor(
        made, nullptr, reinterpret_cast<intptr_t>(QORV_METHOD("SkarrowTests.SoundEventHandlers::Record")), nullptr);
    return made;
}

extern "C" void SkarrowTests_SoundEventHandlers_DestroyTarget(Skarrow_AnimationSoundEvent_t*, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(SkarrowTests_SoundEventHandlers_DestroyTarget);
    SkarrowTestRecord::Calls() += "destroy;";
    auto* statics = SkarrowTests_SoundEventHandlers_Statics(QORV_CLASS("SkarrowTests.SoundEventHandlers"));
    VexelEngine_Object_DestroyImmediate_VexelEngine_Object(reinterpret_cast<VexelEngine_Object_t*>(statics->target),
                                                           nullptr);
}

extern "C" Skarrow_AnimationSoundCallback_t* SkarrowTests_SoundEventHandlers_Destroyer(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(SkarrowTests_SoundEventHandlers_Destroyer);
    auto* made = qorv::codegen::New<Skarrow_AnimationSoundCallback_t>(QORV_CLASS("Skarrow.AnimationSoundCallback"));
    Skarrow_AnimationSoundCallback_ctor(
        made, nullptr, reinterpret_cast<intptr_t>(QORV_METHOD("SkarrowTests.SoundEventHandlers::DestroyTarget")),
        nullptr);
    return made;
}

extern "C" void SkarrowTests_SoundEventHandlers_SetTarget(Skarrow_AnimationSoundEvents_t* component,
                                                          const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(SkarrowTests_SoundEventHandlers_SetTarget);
    SkarrowTests_SoundEventHandlers_Statics(QORV_CLASS("SkarrowTests.SoundEventHandlers"))->target = component;
}
