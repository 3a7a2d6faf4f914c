// Adding components with their requirements, the rule refusals and their texts, and creating game
// objects from code.
#include <gtest/gtest.h>
#include <string>
#include <vector>
#include "Runtime/Memory/EngineString.h"
#include "Runtime/Objects/AddComponent.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Transform/Tests/ComponentRuleTestSupport.h"
#include "TestSupport/LogCapture.h"

using namespace ComponentRuleTest;
using Names = std::vector<std::string>;

namespace
{
// Requests go in by class name, so each test also runs the name lookup that comes before the
// rules.
class AddComponent : public ComponentRuleModelTest
{
protected:
    // Adds by name and returns the error text ("" on success).
    std::string AddByName(GameObject& gameObject, const char* name, Vexel::Component** added = nullptr)
    {
        // Starts empty and is expected to stay empty on success, so a test that compares with ""
        // also proves that no refusal text was written.
        EngineString error;
        Vexel::Component* component = AddComponentByName(gameObject, name, &error);
        if (added != nullptr)
            *added = component;
        // Copied into a std::string here, because the EngineString ends with this call.
        return error.c_str();
    }
};

// Both cases start from a game object without components, so everything beyond the requested class
// comes from the requirement rules: GUILayer needs Camera, and Camera needs Transform.
TEST_F(AddComponent, RequiredComponentsAreAddedFirstAndTheRequestedOneIsReturned)
{
    struct Case
    {
        const char* className;
        Names expected;
    };
    const Case cases[] = {
        {"Camera", {"Transform", "Camera"}},
        {"GUILayer", {"Transform", "Camera", "GUILayer"}}, // requirements resolved recursively
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.className);
        GameObject& gameObject = NewEmptyGameObject("Eye");
        Vexel::Component* added = nullptr;
        EXPECT_EQ(AddByName(gameObject, c.className, &added), "");
        ASSERT_NE(added, nullptr);
        EXPECT_STREQ(added->GetType()->className, c.className);
        EXPECT_EQ(ComponentNames(gameObject), c.expected);
        // Requirements go in first, so the requested component must stand last: GUILayer expects
        // three names and therefore index 2.
        EXPECT_EQ(gameObject.GetComponentIndex(*added), int32_t(c.expected.size() - 1));
        // The components added on behalf of the requested one must point back at their owner too.
        for (size_t i = 0; i < gameObject.GetComponentCount(); ++i)
            EXPECT_EQ(gameObject.GetComponentAtIndex(i).GetGameObjectPtr(), &gameObject);
    }
}

// The second request finds both of GUILayer's requirements in place, so the result is three
// components. Adding the whole chain again would give five.
TEST_F(AddComponent, RequirementAlreadyPresentIsNotAddedAgain)
{
    GameObject& gameObject = NewEmptyGameObject("Eye");
    ASSERT_NE(AddComponentByName(gameObject, "Camera"), nullptr);
    ASSERT_NE(AddComponentByName(gameObject, "GUILayer"), nullptr);
    EXPECT_EQ(ComponentNames(gameObject), (Names{"Transform", "Camera", "GUILayer"}));
}

TEST_F(AddComponent, RuleRefusalsGiveTheirTextAndChangeNothing)
{
    struct Case
    {
        // Added by name before the tested request, and each add must succeed. They bring their own
        // requirements: "Camera" here leaves Transform and Camera on the game object.
        std::vector<const char*> present;
        const char* added;
        std::string message;
    };
    // The texts are compared whole, so a changed wording fails here. In the last case the message
    // names 'GameObject' although the request was 'VexelEngine.GameObject': the prefix is dropped
    // before the text is built.
    const Case cases[] = {
        {{"Rigidbody"},
         "Rigidbody2D",
         "Can't add component 'Rigidbody2D' to Box because it conflicts with the existing 'Rigidbody' "
         "derived "
         "component!"},
        {{"Camera"},
         "Camera",
         "Can't add component 'Camera' to Box because such a component is already added to the game object!"},
        // The multiplicity rule answers before the transform's own duplicate test.
        {{"Transform"},
         "Transform",
         "Can't add component 'Transform' to Box because such a component is already added to the game "
         "object!"},
        {{},
         "AudioLowPassFilter",
         "Adding component failed. Add required component of type 'AudioListener' or 'AudioSource' to the "
         "game "
         "object 'Box' first."},
        {{},
         "AudioBehaviour",
         "Cannot add component of type 'AudioBehaviour' because it is abstract. Add component of type that "
         "is "
         "derived from 'AudioBehaviour' instead."},
        {{}, "NoSuchThing", "Can't add component because class 'NoSuchThing' doesn't exist!"},
        {{},
         "VexelEngine.GameObject",
         "Can't add component because 'GameObject' is not derived from Component."},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.added);
        GameObject& gameObject = NewEmptyGameObject("Box");
        for (const char* name : c.present)
            ASSERT_EQ(AddByName(gameObject, name), "");
        // Taken after the setup adds, so that it includes the requirements they brought along.
        const Names before = ComponentNames(gameObject);
        Vexel::Component* added = nullptr;
        EXPECT_EQ(AddByName(gameObject, c.added, &added), c.message);
        // AddByName stores the result in every case, so null is the answer of the call and not the
        // initial value left over.
        EXPECT_EQ(added, nullptr);
        EXPECT_EQ(ComponentNames(gameObject), before);
    }
}

// Camera refuses a second instance, AudioSource accepts one. The repeat brings no second
// Transform, since the first add already met that requirement.
TEST_F(AddComponent, ClassesThatAllowSeveralMayRepeat)
{
    GameObject& gameObject = NewEmptyGameObject("Speaker");
    EXPECT_NE(AddComponentByName(gameObject, "AudioSource"), nullptr);
    EXPECT_NE(AddComponentByName(gameObject, "AudioSource"), nullptr);
    EXPECT_EQ(ComponentNames(gameObject), (Names{"Transform", "AudioSource", "AudioSource"}));
}

// The request names the class by id and so passes by the name lookup; the refusal has to come from
// the dependency step. A count of zero shows that no requirement slipped in before it.
TEST_F(AddComponent, BeingDestroyedRefusesEveryAdd)
{
    GameObject& gameObject = NewEmptyGameObject("Doomed");
    gameObject.WillDestroyGameObject();
    EngineString error;
    EXPECT_EQ(AddComponentWithDependencies(gameObject, 20, &error), nullptr);
    EXPECT_STREQ(error.c_str(), "Can't add component to object that is being destroyed.");
    EXPECT_EQ(gameObject.GetComponentCount(), 0u);
}

TEST_F(AddComponent, NamespacePrefixIsIgnored)
{
    GameObject& gameObject = NewEmptyGameObject("Eye");
    Vexel::Component* camera = AddComponentByName(gameObject, "VexelEngine.Camera");
    ASSERT_NE(camera, nullptr);
    EXPECT_TRUE(camera->Is<Camera>());
}

TEST_F(AddComponent, RectTransformReplacesThePlainTransform)
{
    GameObject& parent = NewGameObject("Parent");
    GameObject& child = NewGameObject("Child");
    Attach(*parent.GetTransform(), *child.GetTransform());
    AwakeTree(*parent.GetTransform());
    Transform* old = child.GetTransform();
    // x and y differ, so swapped coordinates would show below. Rotation and scale are handed back
    // as read, because the setter takes all three together.
    old->SetLocalTRSWithoutNotification(Vector3f(1.0f, 2.0f, 3.0f), old->GetLocalRotation(),
                                        old->GetLocalScale());
    // Kept because the old transform is gone after the add: from then on only its id may be used,
    // not the pointer.
    const int32_t oldID = old->GetInstanceID();

    Vexel::Component* added = AddComponentByName(child, "RectTransform");
    ASSERT_NE(added, nullptr);
    // The count stays at one and the new component sits at index 0: it takes the old transform's
    // slot instead of being appended.
    ASSERT_EQ(child.GetComponentCount(), 1u);
    EXPECT_EQ(&child.GetComponentAtIndex(0), added);
    EXPECT_EQ(Object::IDToPointer(oldID), nullptr);
    Transform* replacement = child.GetTransform();
    // The place under the parent must pass to the replacement, though nothing here attaches it
    // again.
    EXPECT_EQ(replacement->GetParent(), parent.GetTransform());
    // The stand-in rectangle transform keeps x and y of the position it takes over.
    auto* rect = static_cast<UI::RectTransform*>(replacement);
    EXPECT_EQ(rect->takeOvers, 1);
    EXPECT_FLOAT_EQ(rect->anchoredPosition[0], 1.0f);
    EXPECT_FLOAT_EQ(rect->anchoredPosition[1], 2.0f);
}

TEST_F(AddComponent, CreateGameObjectAddsWhatItCanAndLogsTheRest)
{
    // Has to exist before the creation, which hands back no error text: the refusal can be seen
    // only in the log.
    LogCapture log;
    // The class names end with a null pointer. The unknown name stands in the middle, so GUILayer
    // in the result shows that a refusal does not stop the names after it.
    GameObject* gameObject = CreateGameObject("Player", "Camera", "NoSuchThing", "GUILayer", nullptr);
    ASSERT_NE(gameObject, nullptr);
    EXPECT_STREQ(gameObject->GetName(), "Player");
    EXPECT_TRUE(gameObject->IsActive());
    EXPECT_EQ(ComponentNames(*gameObject), (Names{"Transform", "Camera", "GUILayer"}));
    EXPECT_TRUE(log.Contains("Can't add component because class 'NoSuchThing' doesn't exist!"));

    // A null name gives the default name, and the Transform is added without being asked for.
    GameObject* unnamed = CreateGameObjectForScripting(nullptr);
    ASSERT_NE(unnamed, nullptr);
    EXPECT_STREQ(unnamed->GetName(), "New Game Object");
    EXPECT_EQ(ComponentNames(*unnamed), (Names{"Transform"}));

    GameObject* hidden = CreateGameObjectWithHideFlags("Hidden", false, 1, "Camera", nullptr);
    ASSERT_NE(hidden, nullptr);
    EXPECT_FALSE(hidden->IsSelfActive());
    EXPECT_EQ(hidden->GetHideFlags(), 1u);
    // Index 1 is the Camera, behind the Transform at 0: the hide flags reach the added components
    // as well as the game object.
    EXPECT_EQ(hidden->GetComponentAtIndex(1).GetHideFlags(), 1u);
}
} // namespace
