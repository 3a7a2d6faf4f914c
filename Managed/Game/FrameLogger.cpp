// Game.FrameLogger (FrameLogger.decl).
#include <string>
#include "Game/FrameLogger.h"
#include "Game/FrameLogger.usages.h"
#include "VexelEngine/Debug.h"

// Keeps a running frame count in the object and logs each new value, so an object whose count
// stands at 0 logs "FrameLogger: frame 1" first. The pause and focus callbacks below log through
// the same call but leave the count alone.
extern "C" void Game_FrameLogger_Update(Game_FrameLogger_t* self, const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Game_FrameLogger_Update);
    self->frames += 1;
    const std::string text = "FrameLogger: frame " + std::to_string(self->frames);
    VexelEngine_Debug_Log_Object(reinterpret_cast<QorvObject*>(qorv::codegen::NewString(text.c_str())),
                                 QORV_METHOD("VexelEngine.Debug::Log(System.Object)"));
}

// One callback reports both edges of a pause, and only the flag tells them apart; the object
// itself is not read.
extern "C" void Game_FrameLogger_OnApplicationPause(Game_FrameLogger_t*, bool paused, const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Game_FrameLogger_OnApplicationPause);
    const char* text = paused ? "FrameLogger: pause true" : "FrameLogger: pause false";
    VexelEngine_Debug_Log_Object(reinterpret_cast<QorvObject*>(qorv::codegen::NewString(text)),
                                 QORV_METHOD("VexelEngine.Debug::Log(System.Object)"));
}

// Focus has its own texts, so its lines can be told from the pause lines in the log.
extern "C" void Game_FrameLogger_OnApplicationFocus(Game_FrameLogger_t*, bool focused, const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Game_FrameLogger_OnApplicationFocus);
    const char* text = focused ? "FrameLogger: focus true" : "FrameLogger: focus false";
    VexelEngine_Debug_Log_Object(reinterpret_cast<QorvObject*>(qorv::codegen::NewString(text)),
                                 QORV_METHOD("VexelEngine.Debug::Log(System.Object)"));
}
