// The further singleton forms in the running engine (Managed/Skarrow/Framework/SingletonBases.decl): scene,
// auto, persistent and asset singletons.
#include <gtest/gtest.h>
#include <string>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Managed/Skarrow/Tests/Managed/Record.h"
#include "Runtime/Objects/DestroyObject.h"
#include "Runtime/Objects/GameObject.h"
#include "Managed/Skarrow/Tests/SkarrowEngineTest.h"
#include "SkarrowTests/GenericInstances.h"
#include "VexelEngine/Scene.h"
#include "VexelEngine/SceneManager.h"
#include "TestSupport/LogCapture.h"

namespace
{
// Calls the generated accessors of the scene, auto, persistent and asset singletons on test
// classes and checks what happens when the object is missing, doubled or asked for again. Results
// are read from the returned pointers, the captured log, the number of game objects of a name, and
// the text that test classes append to a shared record. That record is static, so the fixture
// empties it before every test. A destroyed object is recognised by its null native side, since
// the managed pointer outlives it.
class SingletonForms : public SkarrowEngineTest
{
protected:
    void SetUp() override
    {
        // The record is emptied after the base set-up, so text written while the engine starts
        // cannot enter the whole-string comparisons.
        SkarrowEngineTest::SetUp();
        SkarrowTestRecord::Calls().clear();
    }
    static void RaiseSceneLoaded()
    {
        VexelEngine_SceneManagement_Scene_t scene{};
        VexelEngine_SceneManagement_SceneManager_Internal_SceneLoaded(scene, 0, nullptr);
    }
    static void* SceneOnly()
    {
        return Skarrow_SceneSingleton_1_get_Instance_SkarrowTests_SceneManagerOnly(nullptr);
    }
    static void* SceneOnlyIfPresent()
    {
        return Skarrow_SceneSingleton_1_get_InstanceIfPresent_SkarrowTests_SceneManagerOnly(nullptr);
    }
};

TEST_F(SingletonForms, ASceneSingletonIsFoundNeverMadeAndTwoObjectsGiveNullWithAnError)
{
    LogCapture log;
    // The quiet form is asked first, while the log is still empty; the plain form below also
    // returns null but adds one error.
    EXPECT_EQ(SceneOnlyIfPresent(), nullptr);
    EXPECT_TRUE(log.Messages().empty()) << "quiet";
    EXPECT_EQ(SceneOnly(), nullptr);
    EXPECT_EQ(log.Count(kLogTypeError), 1u);
    EXPECT_EQ(CountGameObjectsNamed("SceneManagerOnly"), 0);

    QorvObject* first = NewObjectWith("First", TestClass("SceneManagerOnly"));
    QorvObject* second = NewObjectWith("Second", TestClass("SceneManagerOnly"));
    log.Clear();
    EXPECT_EQ(SceneOnlyIfPresent(), nullptr);
    // This one is an ASSERT because the next line indexes Messages()[0], which must exist.
    ASSERT_EQ(log.Count(kLogTypeError), 1u);
    EXPECT_NE(log.Messages()[0].message.find("2 times"), std::string::npos) << log.Messages()[0].message;
    EXPECT_EQ(SceneOnly(), nullptr);
    EXPECT_EQ(log.Count(kLogTypeError), 2u) << "every access searches again";

    // The immediate form removes the object before the next line runs, so the search meets 2 - 1 =
    // 1 match and returns it.
    DestroyObjectImmediate(GameObjectOf(second));
    EXPECT_EQ(SceneOnly(), first);
    DestroyObjectImmediate(GameObjectOf(first));
    EXPECT_EQ(SceneOnlyIfPresent(), nullptr);
}

TEST_F(SingletonForms, AnAutoSingletonIsMadeOnceOnAnObjectNamedAfterItsClass)
{
    void* made = Skarrow_AutoSingleton_1_get_Instance_SkarrowTests_AutoManager(nullptr);
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(Skarrow_AutoSingleton_1_get_Instance_SkarrowTests_AutoManager(nullptr), made);
    EXPECT_EQ(CountGameObjectsNamed("AutoManager"), 1);
    // The object was made in the scene being left, so an ordinary one would go with this load.
    LoadScene(1);
    RunFrames(1);
    EXPECT_NE(Native(static_cast<QorvObject*>(made)), nullptr) << "kept across scene loads";
}

// The kept instance runs OnSceneChanged and OnSceneReady once per later scene load; a copy made
// afterwards destroys itself. The object is made in the test, so the load of its own scene is
// raised by hand; the later load raises SceneManager.sceneLoaded from the engine's scene manager.
TEST_F(SingletonForms, APersistentSingletonKeepsItsFirstInstanceAndHearsLaterSceneLoads)
{
    QorvObject* kept = NewObjectWith("Kept", TestClass("KeptManager"));
    ASSERT_NE(kept, nullptr);
    // Awake and the ready hook have both run inside NewObjectWith, as no frame has passed yet.
    EXPECT_EQ(SkarrowTestRecord::Calls(), "KeptManager awake;KeptManager ready;");
    RaiseSceneLoaded();
    EXPECT_EQ(SkarrowTestRecord::Calls(), "KeptManager awake;KeptManager ready;")
        << "its own scene's load is skipped";
    // Start needs a frame to run; the flag has to be down before the load below, which must be
    // heard.
    RunFrames(1);
    EXPECT_FALSE(
        reinterpret_cast<Skarrow_PersistentSingleton_1_SkarrowTests_KeptManager_t*>(kept)->skipSceneLoaded)
        << "Start cleared the skip";
    SkarrowTestRecord::Calls().clear();
    LoadScene(1);
    RunFrames(1);
    EXPECT_EQ(SkarrowTestRecord::Calls(), "KeptManager changed;KeptManager ready;");
    EXPECT_NE(Native(kept), nullptr);

    QorvObject* copy = NewObjectWith("Copy", TestClass("KeptManager"));
    ASSERT_NE(copy, nullptr);
    RunFrames(1);
    EXPECT_EQ(Native(copy), nullptr);
    EXPECT_EQ(
        static_cast<void*>(Skarrow_PersistentSingleton_1_get_Instance_SkarrowTests_KeptManager(nullptr)),
        static_cast<void*>(kept));
    EXPECT_EQ(SkarrowTestRecord::Calls(), "KeptManager changed;KeptManager ready;") << "the copy ran no hook";
}

TEST_F(SingletonForms, AMissingAssetIsMadeInMemoryWithAWarningAndOnCreatedOnce)
{
    // Set up before the first access, which is the one that warns.
    LogCapture log;
    void* asset = Skarrow_AssetSingleton_1_get_Instance_SkarrowTests_SettingsAsset(nullptr);
    ASSERT_NE(asset, nullptr);
    EXPECT_EQ(log.Count(kLogTypeWarning), 1u);
    EXPECT_EQ(SkarrowTestRecord::Calls(), "SettingsAsset created;");
    EXPECT_EQ(Skarrow_AssetSingleton_1_get_Instance_SkarrowTests_SettingsAsset(nullptr), asset);
    EXPECT_EQ(SkarrowTestRecord::Calls(), "SettingsAsset created;");
    QorvString* name = Skarrow_AssetSingleton_1_get_TypeName_SkarrowTests_SettingsAsset(nullptr);
    const std::u16string_view text = qorv::codegen::StringView(name);
    // The name is plain ASCII, so narrowing each UTF-16 unit to a char loses nothing.
    EXPECT_EQ(std::string(text.begin(), text.end()), "SettingsAsset");
}
} // namespace
