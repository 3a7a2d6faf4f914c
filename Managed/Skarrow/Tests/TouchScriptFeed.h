// Hands a touch script (the shell's event lines, parsed by ParseShellEvents) to the platform input
// frame by frame, as the shell does: Feed(tick) sends the touches of every event up to that tick,
// with the touches still down, gives key events to the input manager, and runs the input step. The
// caller runs its frame after each Feed.
#pragma once
#include <algorithm>
#include <cstdint>
#include <vector>
#include "Platform/Input/TouchTable.h"
#include "Platform/Shell/ShellEvents.h"
#include "Runtime/Input/InputManager.h"
#include "Runtime/Input/PlatformInputStep.h"

class TouchScriptFeed
{
public:
    explicit TouchScriptFeed(const std::vector<ShellEvent>& events) : m_Events(events) {}

    void Feed(uint64_t tick)
    {
        std::vector<TouchEvent> touches;
        for (; m_Next < m_Events.size() && m_Events[m_Next].frame <= tick; ++m_Next)
        {
            const ShellEvent& event = m_Events[m_Next];
            if (event.kind == ShellEventKind::kKey)
                GetInputManager().SetKeyState(event.key.code, event.key.down);
            if (event.kind != ShellEventKind::kTouch)
                continue;
            TouchEvent touch;
            touch.touch = event.touch.id;
            touch.phase = event.touch.phase;
            touch.location[0] = touch.previousLocation[0] = event.touch.x;
            touch.location[1] = touch.previousLocation[1] = event.touch.y;
            touch.tapCount = event.touch.taps;
            touches.push_back(touch);
            m_Down.erase(std::remove(m_Down.begin(), m_Down.end(), touch.touch), m_Down.end());
            if (touch.phase != kTouchEnded && touch.phase != kTouchCanceled)
                m_Down.push_back(touch.touch);
        }
        SendTouchEvents(touches.data(), touches.size(), m_Down.data(), m_Down.size());
        RunPlatformInputStep();
    }

private:
    const std::vector<ShellEvent>& m_Events;
    size_t m_Next = 0;
    std::vector<uint64_t> m_Down;
};
