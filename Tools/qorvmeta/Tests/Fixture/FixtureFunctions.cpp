#include "Tools/qorvmeta/Tests/Fixture/FixtureFunctions.h"

extern "C"
{
    int g_FixtureLastCalled = 0;

    void Fixture_Object_ToString()
    {
        g_FixtureLastCalled = 1;
    }
    void Fixture_Animal_Ctor()
    {
        g_FixtureLastCalled = 2;
    }
    void Fixture_Animal_ToString()
    {
        g_FixtureLastCalled = 3;
    }
    void Fixture_Dog_Speak()
    {
        g_FixtureLastCalled = 4;
    }
    void Fixture_Dog_Run()
    {
        g_FixtureLastCalled = 5;
    }
    void Fixture_Puppy_Speak()
    {
        g_FixtureLastCalled = 6;
    }
    void Fixture_Box_Convert_Int_String()
    {
        g_FixtureLastCalled = 7;
    }
    void Fixture_Animal_ReversePInvoke()
    {
        g_FixtureLastCalled = 8;
    }
    void Fixture_Unresolved_Void_Object()
    {
        g_FixtureLastCalled = 9;
    }
    QorvObject* Fixture_Invoker_Void(const QorvMethod*, void*, void**)
    {
        g_FixtureLastCalled = 10;
        return nullptr;
    }
    void Fixture_Animal_Attributes(QorvCustomAttributesCache*)
    {
        g_FixtureLastCalled = 11;
    }
}
