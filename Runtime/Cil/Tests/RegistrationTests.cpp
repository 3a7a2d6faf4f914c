// Class registration goes through the module table: once the object-model level ran, the type
// manager knows the scripting bridge's classes at their persistent ids, and the message parameter
// types at theirs.
#include <gtest/gtest.h>
#include <string>
#include "Runtime/Objects/RTTI.h"
#include "Runtime/Objects/TypeManager.h"
#include "TestSupport/TestRuntime.h"

namespace
{

struct RegisteredType
{
    const char* name;
    int32_t persistentTypeID;
};

constexpr RegisteredType kTypes[] = {
    {"CilBehaviour", 114},
    {"CilScript", 115},
    {"CilManager", 116},
    {"GameObject", 1},
    {"Transform", 4},
    {"int", 100000},
    {"bool", 100001},
    {"float", 100002},
    {"CilObject", 100003},
    {"Collision", 100004},
    {"Vector3f", 100005},
    {"RootMotionData", 100006},
    {"Collision2D", 100007},
    {"AudioMixerLiveUpdateFloat", 100008},
    {"AudioMixerLiveUpdateBool", 100009},
    {"Polygon2D", 100010},
    {"void", 100011},
};

class EngineRegistration : public testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(StartTestEngine(kEngineLevelObjectModel)); }
    void TearDown() override { StopTestEngine(); }
};

TEST_F(EngineRegistration, TheTypeManagerKnowsEachClassAndParameterTypeAtItsPersistentId)
{
    for (const RegisteredType& expected : kTypes)
    {
        const RTTI* byName = GetTypeManager().FindTypeByName(expected.name);
        ASSERT_NE(byName, nullptr) << expected.name;
        EXPECT_EQ(byName->persistentTypeID, expected.persistentTypeID) << expected.name;
        EXPECT_EQ(GetTypeManager().FindTypeByPersistentID(expected.persistentTypeID), byName)
            << expected.name;
    }
}

} // namespace
