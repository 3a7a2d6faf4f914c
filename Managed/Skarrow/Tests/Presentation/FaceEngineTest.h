#pragma once
// The face and eye tests' fixture: the running engine on a clock the tests move, a 60th of a
// second a frame from 1000 s, and the objects a test keeps destroyed at its end. Main thread.
#include <cstdint>
#include <vector>
#include "Managed/Skarrow/Tests/SkarrowEngineTest.h"
#include "Runtime/Cil/ScriptingObjects.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Objects/DestroyObject.h"
#include "Runtime/Objects/Object.h"

class FaceEngineTest : public SkarrowEngineTest
{
protected:
    void SetUp() override
    {
        Clock() = 1000.0;
        TimeManager::SetClock(&ReadClock);
        SkarrowEngineTest::SetUp();
    }
    void TearDown() override
    {
        for (int32_t id : m_Made)
            if (Object* made = Object::IDToPointer(id))
                DestroyObjectImmediate(made);
        SkarrowEngineTest::TearDown();
        TimeManager::SetClock(nullptr);
    }
    static void Frames(int32_t count)
    {
        for (int32_t i = 0; i < count; ++i)
        {
            Clock() += 1.0 / 60.0;
            RunFrames(1);
        }
    }
    template <class T> T* Keep(T* made)
    {
        m_Made.push_back(made->GetInstanceID());
        return made;
    }
    template <class T> static T* ManagedOf(Object* native)
    {
        return reinterpret_cast<T*>(Scripting::GetOrCreateManagedObject(native));
    }

    // The instance ids of what the test made, destroyed at tear-down.
    std::vector<int32_t> m_Made;

private:
    static double& Clock()
    {
        static double clock = 0.0;
        return clock;
    }
    static double ReadClock() { return Clock(); }
};
