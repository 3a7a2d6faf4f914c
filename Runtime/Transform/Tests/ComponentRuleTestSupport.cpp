#include "Runtime/Transform/Tests/ComponentRuleTestSupport.h"
#include "Runtime/Objects/ComponentRules.h"
#include "Runtime/Objects/MessageHandler.h"
#include "Runtime/Objects/ObjectModelRegistration.h"
#include "Runtime/Objects/ObjectRegistration.h"
#include "Runtime/Objects/TypeManager.h"
#include "Runtime/Serialize/Serialize.h"
#include "Runtime/Transform/TransformRegistration.h"
#include "TestSupport/LogCapture.h"
#include "TestSupport/TestRuntime.h"
#include "Runtime/Engine/ClassIDs.h"

namespace ComponentRuleTest
{
#define SK_RULE_TEST_TRANSFER(ClassName)                                                                     \
    template <class TransferFunction> void ClassName::Transfer(TransferFunction& transfer)                   \
    {                                                                                                        \
        Super::Transfer(transfer);                                                                           \
    }                                                                                                        \
    SK_IMPLEMENT_OBJECT_SERIALIZE(ClassName)

SK_RULE_TEST_TRANSFER(Camera)
SK_RULE_TEST_TRANSFER(SpecialCamera)
SK_RULE_TEST_TRANSFER(GUILayer)
SK_RULE_TEST_TRANSFER(Rigidbody)
SK_RULE_TEST_TRANSFER(Rigidbody2D)
SK_RULE_TEST_TRANSFER(AudioLowPassFilter)
SK_RULE_TEST_TRANSFER(AudioBehaviour)
SK_RULE_TEST_TRANSFER(AudioSource)
SK_RULE_TEST_TRANSFER(AudioListener)
#undef SK_RULE_TEST_TRANSFER

void ComponentRuleModelTest::SetUp()
{
    // Lives until SetUp returns, so messages logged while the engine starts are captured here.
    LogCapture quiet;
    CleanupComponentRules();
    // Stand-ins for the engine classes the component rules name by id, and a test class.
    ASSERT_TRUE(StartTestEngine(kEngineLevelObjectModel, []
                                {
                                    TransformTest::RegisterTransformTestClasses();
                                    // A base is registered before its derived classes: Camera
                                    // before SpecialCamera, AudioBehaviour before AudioSource and
                                    // AudioListener.
                                    RegisterObjectClass<Camera>(20);
                                    RegisterObjectClass<SpecialCamera>(kSpecialCameraID);
                                    RegisterObjectClass<GUILayer>(92);
                                    RegisterObjectClass<Rigidbody>(54);
                                    RegisterObjectClass<Rigidbody2D>(50);
                                    RegisterObjectClass<AudioLowPassFilter>(169);
                                    RegisterAbstractObjectClass<AudioBehaviour>(180);
                                    RegisterObjectClass<AudioSource>(ClassID::AudioSource);
                                    RegisterObjectClass<AudioListener>(81);
                                }));
    // Drops whatever start-up recorded, so that a test counts just the events it causes.
    TransformTest::Events().clear();
}

void ComponentRuleModelTest::TearDown()
{
    TransformTest::StopTransformModel();
    CleanupComponentRules();
}

GameObject& ComponentRuleModelTest::NewEmptyGameObject(const char* name, bool active)
{
    GameObject* gameObject = Create<GameObject>();
    gameObject->Reset();
    gameObject->SetName(name);
    // Awake comes before Activate, so activation acts on an object that is already set up.
    gameObject->AwakeFromLoad(kAwakeFromLoadCreatedByCode);
    if (active)
        gameObject->Activate();
    return *gameObject;
}

std::vector<std::string> ComponentRuleModelTest::ComponentNames(const GameObject& gameObject)
{
    std::vector<std::string> names;
    // Reads the type through every entry, so the list must not contain empty ones.
    for (size_t i = 0; i < gameObject.GetComponentCount(); ++i)
        names.push_back(gameObject.GetComponentAtIndex(i).GetType()->className);
    return names;
}
} // namespace ComponentRuleTest
