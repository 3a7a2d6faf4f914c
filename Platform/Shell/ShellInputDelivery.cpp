// The event source's input events as the system delivers them: a touch with the touches on the
// screen at its event, accelerometer samples on the sensor thread, motion and game controllers
// on the main thread.
#include <algorithm>
#include "Platform/Shell/ShellApplication.h"

void HeadlessApplication::DeliverInput(const ShellEvent& event)
{
    switch (event.kind)
    {
    case ShellEventKind::kTouch:
    {
        const uint64_t id = event.touch.id;
        if (std::find(m_TouchesOnScreen.begin(), m_TouchesOnScreen.end(), id) == m_TouchesOnScreen.end())
            m_TouchesOnScreen.push_back(id);
        ShellTouch touch = event.touch;
        touch.time = m_RunLoop.Now();
        m_Engine.DeliverTouch(touch, m_TouchesOnScreen);
        // Ended and cancelled touches leave the screen after their event.
        if (event.touch.phase >= 3)
            m_TouchesOnScreen.erase(std::remove(m_TouchesOnScreen.begin(), m_TouchesOnScreen.end(), id),
                                    m_TouchesOnScreen.end());
        break;
    }
    case ShellEventKind::kAcceleration:
    {
        if (!m_SensorThread)
            m_SensorThread = std::make_unique<ShellSensorThread>();
        const ShellAcceleration sample = event.acceleration;
        ShellEngine& engine = m_Engine;
        m_SensorThread->Post([&engine, sample] { engine.DeliverAcceleration(sample); });
        break;
    }
    case ShellEventKind::kMotion:
        m_Engine.DeliverMotion(event.motion);
        break;
    case ShellEventKind::kPad:
        m_Engine.DeliverPad(event.pad);
        break;
    default:
        break;
    }
}
