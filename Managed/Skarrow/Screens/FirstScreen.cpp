// Skarrow.FirstScreen (FirstScreen.decl): the stand-in of the start-up routine's first screen.
#include <cstdio>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Skarrow/FirstScreen.h"
#include "Skarrow/LevelLoader.h"
#include "Skarrow/ObjectPool.h"
#include "VexelEngine/Debug.h"
#include "VexelEngine/Time.h"
#include "Skarrow/FirstScreen.usages.h"

// Holds the first screen back until a start-up time has passed and the object pool has finished
// preloading, then records the release in static fields. Update polls both conditions, latches the
// result and writes one log line; the getters expose the flag and the frame. As the state is
// static, it is shared between screen objects and stays until ResetRelease clears it.
extern "C" void Skarrow_FirstScreen_ctor(Skarrow_FirstScreen_t* self, const QorvMethod*)
{
    qorv::codegen::NullCheck(self);
}

extern "C" void Skarrow_FirstScreen_cctor(const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_FirstScreen_cctor);
    auto* statics = Skarrow_FirstScreen_Statics(QORV_CLASS("Skarrow.FirstScreen"));
    statics->released = false;
    statics->releasedFrame = 0;
}

extern "C" void Skarrow_FirstScreen_Update(Skarrow_FirstScreen_t* self, const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_FirstScreen_Update);
    qorv::codegen::NullCheck(self);
    auto* statics = Skarrow_FirstScreen_Statics(QORV_CLASS("Skarrow.FirstScreen"));
    if (statics->released)
        return;
    const float holdUntil = Skarrow_LevelLoader_Statics(QORV_CLASS("Skarrow.LevelLoader"))->HoldScreensUntil;
    // Both conditions must hold in the same call: with a hold until 3.0, a call at 2.9 returns
    // even if preloading is over, and a call at 3.2 still returns while preloading runs.
    if (VexelEngine_Time_get_realtimeSinceStartup_Wrapper(nullptr) < holdUntil ||
        Skarrow_ObjectPool_get_IsPreloading(nullptr))
        return;
    statics->released = true;
    statics->releasedFrame = VexelEngine_Time_get_frameCount_Wrapper(nullptr);
    char line[64];
    std::snprintf(line, sizeof(line), "FirstScreen: frame %d released", int(statics->releasedFrame));
    VexelEngine_Debug_Log_Object(reinterpret_cast<QorvObject*>(qorv::codegen::NewString(line)), nullptr);
}

extern "C" bool Skarrow_FirstScreen_get_Released(const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_FirstScreen_get_Released);
    return Skarrow_FirstScreen_Statics(QORV_CLASS("Skarrow.FirstScreen"))->released;
}

// 0 until a release is recorded and again after ResetRelease, so the flag tells whether the number
// stands for a release.
extern "C" int32_t Skarrow_FirstScreen_get_ReleasedFrame(const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_FirstScreen_get_ReleasedFrame);
    return Skarrow_FirstScreen_Statics(QORV_CLASS("Skarrow.FirstScreen"))->releasedFrame;
}

extern "C" void Skarrow_FirstScreen_ResetRelease(const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_FirstScreen_ResetRelease);
    auto* statics = Skarrow_FirstScreen_Statics(QORV_CLASS("Skarrow.FirstScreen"));
    statics->released = false;
    statics->releasedFrame = 0;
}
