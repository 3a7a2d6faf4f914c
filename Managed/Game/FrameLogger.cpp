// Game.FrameLogger (FrameLogger.decl).
#include <string>
#include "Game/FrameLogger.h"
#include "Game/FrameLogger.usages.h"
#include "VexelEngine/Debug.h"

extern "C" void Game_FrameLogger_Update(Game_FrameLogger_t* self, const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Game_FrameLogger_Update);
    self->frames += 1;
    const std::string text = "FrameLogger: frame " + std::to_string(self->frames);
    VexelEngine_Debug_Log_Object(reinterpret_cast<QorvObject*>(qorv::codegen::NewString(text.c_str())),
                                 QORV_METHOD("VexelEngine.Debug::Log(System.Object)"));
}
