// The generic creation helpers in the running engine: hosted components on new game objects with
// unique names, kept across scene loads or not.
#include <gtest/gtest.h>
#include <string>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Managed/Skarrow/Tests/SkarrowEngineTest.h"
#include "Runtime/Objects/GameObject.h"
#include "SkarrowTests/GenericInstances.h"
#include "SkarrowTests/Marker.h"

namespace
{
class GameHostedCreation : public SkarrowEngineTest
{
protected:
    static QorvObject* Create(const char* name, bool dontDestroyOnLoad)
    {
        return reinterpret_cast<QorvObject*>(Skarrow_GameObjectUtil_CreateHosted__SkarrowTests_Marker(
            name != nullptr ? qorv::codegen::NewString(name) : nullptr, dontDestroyOnLoad, nullptr));
    }
    static std::string HostName(QorvObject* component)
    {
        GameObject* host = GameObjectOf(component);
        return host != nullptr ? std::string(host->GetName()) : std::string("<none>");
    }
};

TEST_F(GameHostedCreation, NamelessHostsGetTheTypeNameThenNumberedOnes)
{
    QorvObject* first = Create(nullptr, true);
    QorvObject* second = Create(nullptr, true);
    QorvObject* third = Create(nullptr, true);
    EXPECT_EQ(HostName(first), "Marker");
    EXPECT_EQ(HostName(second), "Marker 1");
    EXPECT_EQ(HostName(third), "Marker 2");
    ASSERT_NE(GameObjectOf(first), nullptr);
    EXPECT_EQ(GameObjectOf(first)->GetHideFlags(), 52u);
    // A given name is used as it is, even when another object has it.
    EXPECT_EQ(HostName(Create("Marker", false)), "Marker");
    EXPECT_EQ(CountGameObjectsNamed("Marker"), 2);
    EXPECT_EQ(m_Log.Count(kLogTypeError), 0u);
}

// Hosted objects carry hide flag 4, with which the engine keeps an object through scene loads, so
// the host made without dontDestroyOnLoad survives the load too; the other one is also listed
// among the objects kept across loads.
TEST_F(GameHostedCreation, HostsSurviveTheNextSceneLoad)
{
    QorvObject* kept = Create("Kept", true);
    QorvObject* hidden = Create("Hidden", false);
    ASSERT_NE(GameObjectOf(kept), nullptr);
    ASSERT_NE(GameObjectOf(hidden), nullptr);
    LoadScene(1);
    EXPECT_EQ(CountGameObjectsNamed("Kept"), 1);
    EXPECT_EQ(CountGameObjectsNamed("Hidden"), 1);
    EXPECT_EQ(GameObjectOf(kept)->GetHideFlags(), 52u);
}
} // namespace
