#pragma once
// An engine script API test whose module stands in a fake: the fake's engine classes are
// registered as the test engine's extra classes, and the fake (which fills its service slot) is
// made once the engine runs and goes before it stops.
#include <optional>
#include "Managed/VexelEngine/Tests/EngineScriptsTest.h"

class Object;

template <class F> class FakeModuleTest : public EngineScriptsTest
{
protected:
    explicit FakeModuleTest(void (*registerFakeClasses)()) : EngineScriptsTest(registerFakeClasses) {}
    void SetUp() override
    {
        EngineScriptsTest::SetUp();
        m_Fake.emplace();
    }
    void TearDown() override
    {
        m_Fake.reset();
        EngineScriptsTest::TearDown();
    }

    F& Fake() { return *m_Fake; }
    // The managed wrapper of an engine object as its generated type.
    template <class T> static T* Managed(Object& object) { return reinterpret_cast<T*>(Wrap(&object)); }

private:
    std::optional<F> m_Fake;
};
