// Skarrow.FrameLogger (FrameLogger.decl).
#include <string>
#include "Skarrow/FrameLogger.h"
#include "Skarrow/FrameLogger.usages.h"
#include "VexelEngine/Debug.h"
#include "VexelEngine/Input.h"
#include "VexelEngine/Time.h"

namespace
{
// Writes the frame number to the engine log on every update, and adds a second line when there are
// touches or mouse button 0 is active. Pause and focus changes are logged as they arrive, so the
// log shows them in order with the frames. The names in this table are indexed by the touch phase
// number, so their order matters.
constexpr const char* kTouchPhaseNames[] = {"began", "moved", "stationary", "ended", "cancelled"};

QorvObject* Text(const std::string& text)
{
    return reinterpret_cast<QorvObject*>(qorv::codegen::NewString(text.c_str()));
}
} // namespace

extern "C" void Skarrow_FrameLogger_Update(Skarrow_FrameLogger_t*, const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_FrameLogger_Update);
    const int32_t frame = VexelEngine_Time_get_frameCount_Wrapper(nullptr);
    VexelEngine_Debug_Log_Object(Text("FrameLogger: frame " + std::to_string(frame)),
                                 QORV_METHOD("VexelEngine.Debug::Log(System.Object)"));
    // The frame's touches and mouse button 0 as the script API reports them, when there are any.
    const int32_t touches = VexelEngine_Input_get_touchCount_Wrapper(nullptr);
    // Held, down and up are read separately because the engine reports them as three queries, and
    // the line names each one that is set.
    const bool held = VexelEngine_Input_GetMouseButton_Wrapper(0, nullptr);
    const bool down = VexelEngine_Input_GetMouseButtonDown_Wrapper(0, nullptr);
    const bool up = VexelEngine_Input_GetMouseButtonUp_Wrapper(0, nullptr);
    // The release is tested too, so a frame in which the button is only let go still gets its
    // line.
    if (touches == 0 && !held && !down && !up)
        return;
    std::string text = "FrameLogger: touches " + std::to_string(touches);
    for (int32_t i = 0; i < touches; ++i)
    {
        const TouchRecord touch =
            VexelEngine_Input_GetTouch(i, QORV_METHOD("VexelEngine.Input::GetTouch(System.Int32)"));
        // A phase outside 0 to 4 would index past the name table, so it is written as its number
        // instead.
        const bool named = touch.m_Phase >= 0 && touch.m_Phase < 5;
        // Finger 0 that began at (120.7, 45.2) gives " [0 began 120,45]"; the cast to int drops
        // the fraction.
        text += " [" + std::to_string(touch.m_FingerId) + " " +
                (named ? kTouchPhaseNames[touch.m_Phase] : std::to_string(touch.m_Phase)) + " " +
                std::to_string(int(touch.m_Position[0])) + "," + std::to_string(int(touch.m_Position[1])) +
                "]";
    }
    // This word is added even if the line is there just for touches; with no state after it, the
    // button was idle.
    text += " mouse0";
    text += held ? " held" : "";
    text += down ? " down" : "";
    text += up ? " up" : "";
    VexelEngine_Debug_Log_Object(Text(text), QORV_METHOD("VexelEngine.Debug::Log(System.Object)"));
}

extern "C" void Skarrow_FrameLogger_OnApplicationPause(Skarrow_FrameLogger_t*, bool paused, const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_FrameLogger_OnApplicationPause);
    const char* text = paused ? "FrameLogger: pause true" : "FrameLogger: pause false";
    VexelEngine_Debug_Log_Object(reinterpret_cast<QorvObject*>(qorv::codegen::NewString(text)),
                                 QORV_METHOD("VexelEngine.Debug::Log(System.Object)"));
}

extern "C" void Skarrow_FrameLogger_OnApplicationFocus(Skarrow_FrameLogger_t*, bool focused,
                                                       const QorvMethod*)
{
    QORV_METHOD_PROLOGUE(Skarrow_FrameLogger_OnApplicationFocus);
    const char* text = focused ? "FrameLogger: focus true" : "FrameLogger: focus false";
    VexelEngine_Debug_Log_Object(reinterpret_cast<QorvObject*>(qorv::codegen::NewString(text)),
                                 QORV_METHOD("VexelEngine.Debug::Log(System.Object)"));
}
