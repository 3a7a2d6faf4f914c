#pragma once
// The transform test model plus stand-ins for engine classes that the built-in component rules
// name, registered under those classes' ids and names:
//
//   Component   Camera (20) -> SpecialCamera (kSpecialCameraID, a test class the rules do not name), GUILayer (92, requires
//   Camera), Rigidbody (54), Rigidbody2D (50),
//               AudioLowPassFilter (169, requires the abstract AudioBehaviour),
//               AudioBehaviour (180, abstract) -> AudioSource (82), AudioListener (81)
#include "Runtime/Engine/ClassIDs.h"
#include <string>
#include <vector>
#include "Runtime/Objects/Component.h"
#include "Runtime/Transform/Tests/TransformTestSupport.h"

namespace ComponentRuleTest
{
constexpr int32_t kSpecialCameraID = ClassID::FirstTest + 110;

#define SK_RULE_TEST_COMPONENT(ClassName, BaseName)                                                          \
    class ClassName : public BaseName                                                                        \
    {                                                                                                        \
        SK_DECLARE_OBJECT_CLASS(ClassName, BaseName)                                                         \
    public:                                                                                                  \
        ClassName(MemLabelId label, ObjectCreationMode mode) : BaseName(label, mode) {}                      \
    };

SK_RULE_TEST_COMPONENT(Camera, Vexel::Component)
SK_RULE_TEST_COMPONENT(SpecialCamera, Camera)
SK_RULE_TEST_COMPONENT(GUILayer, Vexel::Component)
SK_RULE_TEST_COMPONENT(Rigidbody, Vexel::Component)
SK_RULE_TEST_COMPONENT(Rigidbody2D, Vexel::Component)
SK_RULE_TEST_COMPONENT(AudioLowPassFilter, Vexel::Component)
SK_RULE_TEST_COMPONENT(AudioBehaviour, Vexel::Component)
SK_RULE_TEST_COMPONENT(AudioSource, AudioBehaviour)
SK_RULE_TEST_COMPONENT(AudioListener, AudioBehaviour)
#undef SK_RULE_TEST_COMPONENT

// The transform model with the classes above; the rule tables are built afresh for each test.
class ComponentRuleModelTest : public TransformTest::TransformModelTest
{
protected:
    void SetUp() override;
    void TearDown() override;

    // A game object without components, active unless told otherwise.
    GameObject& NewEmptyGameObject(const char* name, bool active = true);
    // The class names of the game object's components, in list order.
    static std::vector<std::string> ComponentNames(const GameObject& gameObject);
};
} // namespace ComponentRuleTest
