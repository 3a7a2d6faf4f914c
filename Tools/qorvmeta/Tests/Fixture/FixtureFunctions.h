#pragma once
// Functions the fixture's registration tables point at. Each records that it ran, so a test can
// call through a table entry and see which function answered.
#include "Libraries/libqorv/vm/RegistrationTables.h"

extern "C"
{
    extern int g_FixtureLastCalled; // id of the last fixture function that ran

    void Fixture_Object_ToString();
    void Fixture_Animal_Ctor();
    void Fixture_Animal_ToString();
    void Fixture_Dog_Speak();
    void Fixture_Dog_Run();
    void Fixture_Puppy_Speak();
    void Fixture_Box_Convert_Int_String();
    void Fixture_Animal_ReversePInvoke();
    void Fixture_Unresolved_Void_Object();
    QorvObject* Fixture_Invoker_Void(const QorvMethod* method, void* object, void** arguments);
    void Fixture_Animal_Attributes(QorvCustomAttributesCache* cache);
}
