// The script method cache built for the tests' script classes (Tests/Managed/VexelEngine/
// Scripts.decl): the kinds, the fixed slots with their checks, the message slots, and the sharing
// of one cache through the scripting manager.
#include <gtest/gtest.h>
#include <cstring>
#include <string>
#include <thread>
#include <vector>
#include "Libraries/libqorv/vm/Class.h"
#include "Libraries/libqorv/vm/Method.h"
#include "Runtime/Cil/CilManager.h"
#include "Runtime/Cil/CilScriptCache.h"
#include "Runtime/Cil/ScriptingBindings.h"
#include "Runtime/Cil/Serialization/ScriptSerialization.h"
#include "Runtime/Cil/Tests/CilScriptTestManager.h"
#include "Runtime/Cil/Tests/CilTestRuntime.h"
#include "Runtime/Objects/MessageHandler.h"
#include "Runtime/Objects/MessageIdentifier.h"
#include "TestSupport/LogCapture.h"

namespace
{
using qorv::vm::Class;

// Caches made through Build belong to the fixture, which gives back their references in TearDown.
// A test that calls BuildScriptCache or GetOrCreateScriptCache itself has to balance the
// references on its own.
class ScriptCache : public CilScriptTestManager
{
protected:
    // A cache built for the class of the tests' "Scripts" namespace, released when the test ends.
    CilScriptCache* Build(const char* name)
    {
        QorvClass* klass = Script(name);
        // ASSERT_NE can't be used in a function that returns a value. After a failed look-up the
        // build goes on with null, which gives a cache of the missing kind.
        EXPECT_NE(klass, nullptr) << name;
        CilScriptCache* cache = BuildScriptCache(klass, nullptr, 0);
        m_Built.push_back(cache);
        return cache;
    }
    void TearDown() override
    {
        // The caches have to go before the base's TearDown: releasing one may drop its entry from
        // the map of the scripting manager, and the base deletes that manager and stops the
        // engine.
        for (CilScriptCache* cache : m_Built)
            cache->Release();
        m_Built.clear();
        CilScriptTestManager::TearDown();
    }

    // Tells an inherited method from a class's own by naming the class that declares it. The
    // "(empty)" text lets a slot without a method be compared as a string like the filled ones.
    static const char* DeclaringClassName(ScriptingMethodRef method)
    {
        return method.method != nullptr ? Class::GetName(qorv::vm::Method::GetClass(method.method))
                                        : "(empty)";
    }
    static std::vector<std::string> Texts(const LogCapture& log)
    {
        std::vector<std::string> texts;
        for (const CapturedLog& entry : log.Messages())
            texts.push_back(entry.message);
        return texts;
    }

private:
    // Holds one entry for each call of Build, with the reference its cache was created with. A
    // test must not release such a cache itself, or TearDown would release it a second time.
    std::vector<CilScriptCache*> m_Built;
};

TEST_F(ScriptCache, TheKindOfAClassSaysWhetherItCanBeAScript)
{
    struct Case
    {
        const char* name;
        int32_t kind;
    };
    // A generic class is looked up by its metadata name: the `1 after GenericScript counts its
    // type parameters.
    const Case cases[] = {
        {"PlainStart", kScriptKindBehaviour},         {"Settings", kScriptKindScriptableObject},
        {"SharedState", kScriptKindScriptableObject}, {"AbstractScript", kScriptKindAbstract},
        {"GenericScript`1", kScriptKindGeneric},      {"NotAScript", kScriptKindWrongBase},
    };
    for (const Case& c : cases)
    {
        LogCapture log;
        const CilScriptCache* cache = Build(c.name);
        EXPECT_EQ(cache->scriptType, c.kind) << c.name;
        // A class that cannot be a script gets no method slots, and nothing is logged.
        EXPECT_EQ(cache->methods.empty(), c.kind < 0) << c.name;
        EXPECT_TRUE(log.Messages().empty()) << c.name;
    }
    // An instance of a generic class is generic too; a class derived from one is not.
    QorvClass* closed = Script("ClosedGeneric");
    ASSERT_NE(closed, nullptr);
    EXPECT_EQ(Build("ClosedGeneric")->scriptType, kScriptKindBehaviour);
    // The parent of ClosedGeneric is the generic class with its type argument filled in, and it
    // still counts as generic. This cache bypasses Build, so the test releases it itself.
    CilScriptCache* instance = BuildScriptCache(Class::GetParent(closed), nullptr, 0);
    EXPECT_EQ(instance->scriptType, kScriptKindGeneric);
    instance->Release();
    // A null class still gives a cache, not a null pointer. It carries the missing kind and has to
    // be released like any other.
    CilScriptCache* missing = BuildScriptCache(nullptr, nullptr, 0);
    EXPECT_EQ(missing->scriptType, kScriptKindMissing);
    missing->Release();

    const CilScriptCache* shared = Build("SharedState");
    EXPECT_TRUE(shared->isStateMachineBehaviour);
    EXPECT_TRUE(shared->sharedBetweenAnimators);
    EXPECT_FALSE(Build("Settings")->isStateMachineBehaviour);
}

// Checks, row by row, which class's method ends up in a fixed slot and what the build logs. A
// wrong signature leaves the slot empty and logs one error; a method that merely belongs to
// another slot, or is inherited, logs nothing.
TEST_F(ScriptCache, FixedSlotsTakeFittingMethodsAndLogWrongOnes)
{
    struct Case
    {
        const char* name;
        int32_t slot;
        const char* filledFrom; // the declaring class of the slot's method; null: empty
        const char* logged;     // the one error the build logs; null: nothing
    };
    // CoroutineStart and PlainStart show that the two start slots differ: a plain Start fills
    // both, a coroutine fills the coroutine slot alone. DerivedUpdate has its own Update, so that
    // slot names DerivedUpdate, while LateUpdate is found in BaseUpdate. For StaticUpdate the
    // search passes on to BaseUpdate, as static methods don't count.
    const Case cases[] = {
        {"CoroutineStart", kScriptSlotStartCoroutine, "CoroutineStart", nullptr},
        {"CoroutineStart", kScriptSlotStart, nullptr, nullptr},
        {"PlainStart", kScriptSlotStart, "PlainStart", nullptr},
        {"PlainStart", kScriptSlotStartCoroutine, "PlainStart", nullptr},
        {"UpdateWithParameter", kScriptSlotUpdate, nullptr,
         "Script error (UpdateWithParameter): Update() can not take parameters."},
        {"CoroutineUpdate", kScriptSlotUpdate, nullptr,
         "Script error (CoroutineUpdate): Update() can not be a coroutine."},
        {"DerivedUpdate", kScriptSlotUpdate, "DerivedUpdate", nullptr},
        {"DerivedUpdate", kScriptSlotLateUpdate, "BaseUpdate", nullptr},
        {"StaticUpdate", kScriptSlotUpdate, "BaseUpdate", nullptr},
        {"AudioFilter", kScriptSlotOnAudioFilterRead, "AudioFilter", nullptr},
        {"AudioFilterObjects", kScriptSlotOnAudioFilterRead, "AudioFilterObjects", nullptr},
        {"AudioFilterArrayOnly", kScriptSlotOnAudioFilterRead, nullptr,
         "Script error (AudioFilterArrayOnly): OnAudioFilterRead.\nThe function must have exactly 2 "
         "parameters.\nThe function will be ignored."},
        {"AudioFilterDoubles", kScriptSlotOnAudioFilterRead, nullptr,
         "Script error(AudioFilterDoubles): OnAudioFilterRead.\nThe function parameters have to be of type: "
         "Single[] and Int32.\nThe function will be ignored."},
        {"NetworkViewStream", kScriptSlotOnSerializeNetworkView, "NetworkViewStream", nullptr},
        {"NetworkViewStreamAndInfo", kScriptSlotOnSerializeNetworkView, "NetworkViewStreamAndInfo", nullptr},
        {"NetworkViewInfoOnly", kScriptSlotOnSerializeNetworkView, nullptr,
         "Script error(NetworkViewInfoOnly): OnSerializeNetworkView.\nThe function parameters have to be of "
         "type: BitStream.\nThe function will be ignored."},
    };
    for (const Case& c : cases)
    {
        // A new capture for each row keeps the counts below to the messages of this one build.
        LogCapture log;
        const CilScriptCache* cache = Build(c.name);
        ASSERT_EQ(cache->scriptType, kScriptKindBehaviour) << c.name;
        EXPECT_STREQ(DeclaringClassName(cache->GetMethod(c.slot)),
                     c.filledFrom != nullptr ? c.filledFrom : "(empty)")
            << c.name << " slot " << c.slot;
        if (c.logged == nullptr)
        {
            EXPECT_TRUE(log.Messages().empty()) << c.name << ": " << testing::PrintToString(Texts(log));
            continue;
        }
        // This has to be fatal, because the checks after it read the first message.
        ASSERT_EQ(log.Messages().size(), 1u) << c.name << ": " << testing::PrintToString(Texts(log));
        EXPECT_EQ(log.Messages()[0].message, c.logged);
        EXPECT_EQ(log.Messages()[0].type, kLogTypeError);
        EXPECT_EQ(log.Messages()[0].mode, 2052);
    }
}

// Walks the handler's message table instead of a fixed list. Adding a message that scripts receive
// with a parameter therefore means adding a method of that name with one parameter to the
// ObjectMessages class, or the look-up inside the loop stops the test and names the message.
TEST_F(ScriptCache, ASystemObjectParameterFitsEveryMessageThatHasOne)
{
    LogCapture log;
    const CilScriptCache* cache = Build("ObjectMessages");
    QorvClass* klass = Script("ObjectMessages");
    const MessageHandler& handler = GetMessageHandler();
    int32_t checked = 0;
    for (int32_t id = 0; id < handler.GetMessageCount(); ++id)
    {
        const MessageIdentifier& message = handler.GetMessage(id);
        const bool hasParameter = message.parameterType != nullptr || message.scriptParameterName != nullptr;
        if ((message.options & kSendToScripts) == 0 || !hasParameter)
            continue;
        ASSERT_NE(Class::GetMethodFromName(klass, message.messageName, 1), nullptr)
            << "ObjectMessages lacks " << message.messageName;
        // Message slots follow the fixed ones: the message with id 0 has slot
        // kScriptFixedSlotCount, id 1 the next.
        EXPECT_NE(cache->GetMethod(kScriptFixedSlotCount + id).method, nullptr) << message.messageName;
        ++checked;
    }
    // Without this the test would also pass if the filter let no message through.
    EXPECT_GT(checked, 0);
    // Only the deprecation warning of OnLevelWasLoaded: no refusal.
    EXPECT_EQ(log.Count(kLogTypeError), 0u) << testing::PrintToString(Texts(log));
}

TEST_F(ScriptCache, MessageMethodsWithWrongShapesAreRefusedWithTheirTexts)
{
    LogCapture log;
    const CilScriptCache* cache = Build("MessageShapes");
    const MessageHandler& handler = GetMessageHandler();
    auto slot = [&](const char* name)
    { return cache->GetMethod(kScriptFixedSlotCount + handler.FindMessageID(name)); };
    EXPECT_EQ(slot("OnBecameVisible").method, nullptr);
    EXPECT_EQ(slot("OnApplicationPause").method, nullptr);
    EXPECT_EQ(slot("OnApplicationFocus").method, nullptr);
    EXPECT_NE(slot("OnApplicationQuit").method, nullptr);
    // The engine type GameObject's class fits the message that carries a GameObject.
    EXPECT_NE(slot("OnParticleCollision").method, nullptr);
    EXPECT_TRUE(log.Contains("Script error: OnBecameVisible\nThe message may not have any parameters.\n"
                             "The message will be ignored."));
    EXPECT_TRUE(log.Contains("Script error: OnApplicationPause\nThe message must have 0 or 1 parameters.\n"
                             "The message will be ignored."));
    EXPECT_TRUE(
        log.Contains("Script error: OnApplicationFocus\nThis message parameter has to be of type: bool\n"
                     "The message will be ignored."));
    // OnBecameVisible, OnApplicationPause and OnApplicationFocus are refused with one error each,
    // which makes 3. The count would expose an additional refusal that the text checks above would
    // not notice.
    EXPECT_EQ(log.Count(kLogTypeError), 3u) << testing::PrintToString(Texts(log));
}

TEST_F(ScriptCache, OnLevelWasLoadedWarnsAndKeepsItsSlot)
{
    LogCapture log;
    const CilScriptCache* cache = Build("LevelLoaded");
    const int32_t id = GetMessageHandler().FindMessageID("OnLevelWasLoaded");
    ASSERT_GE(id, 0);
    EXPECT_NE(cache->GetMethod(kScriptFixedSlotCount + id).method, nullptr);
    ASSERT_EQ(log.Messages().size(), 1u) << testing::PrintToString(Texts(log));
    EXPECT_EQ(log.Messages()[0].type, kLogTypeWarning);
    EXPECT_EQ(
        log.Messages()[0].message,
        "OnLevelWasLoaded was found on LevelLoaded\nThis message has been deprecated and will be removed in "
        "a later version of Vexel.\nAdd a delegate to SceneManager.sceneLoaded instead to get notifications "
        "after scene loading has completed");
}

// The callback below is a lambda without captures, so it needs a variable at namespace scope to
// write to. The test empties it first, since values from an earlier run in the same process would
// remain.
std::vector<std::string> s_RemoteCalls;

TEST_F(ScriptCache, RemoteCallMethodsAreHandedToTheCallbackAndRegisteredSlotsFilled)
{
    s_RemoteCalls.clear();
    SetRPCMethodCallback([](const char* name) { s_RemoteCalls.push_back(name); });
    // The callback and the slot's name take effect while a cache is built, so both have to be set
    // before Build. They are held outside the fixture, which is why they are reset right after it;
    // otherwise later tests would build their caches with them.
    RegisterScriptMethodSlot(kScriptSlotFirstAnimation, nullptr, "Pong");
    const CilScriptCache* cache = Build("RemoteCalls");
    SetRPCMethodCallback(nullptr);
    RegisterScriptMethodSlot(kScriptSlotFirstAnimation, nullptr, nullptr);
    // Static methods are never script methods.
    EXPECT_EQ(s_RemoteCalls, std::vector<std::string>{"Ping"});
    EXPECT_STREQ(DeclaringClassName(cache->GetMethod(kScriptSlotFirstAnimation)), "RemoteCalls");
    EXPECT_EQ(GetScriptMethodSlotName(kScriptSlotFirstAnimation), nullptr);

    LogCapture log;
    // kScriptFixedSlotCount is one past the last fixed slot. Registering a name there is refused
    // with an error, and the name of an existing slot such as Update stays as it was.
    RegisterScriptMethodSlot(kScriptFixedSlotCount, nullptr, "Update");
    EXPECT_EQ(log.Count(kLogTypeError), 1u);
    EXPECT_STREQ(GetScriptMethodSlotName(kScriptSlotUpdate), "Update");
}

TEST_F(ScriptCache, KindTextsNameTheClass)
{
    EXPECT_EQ(GetScriptKindErrorMessage(kScriptKindAbstract, "Mover"),
              "The class named 'Mover' is abstract. The script class can't be abstract!");
    EXPECT_EQ(GetScriptKindErrorMessage(kScriptKindGeneric, ""),
              "The class named 'Unknown' is generic. Generic CilBehaviours are not supported!");
    EXPECT_EQ(GetScriptKindErrorMessage(kScriptKindWrongBase, "Plain"),
              "The class named 'Plain' is not derived from CilBehaviour or ScriptableObject!");
    EXPECT_EQ(GetScriptKindErrorMessage(kScriptKindMissing, "Any"),
              "The referenced script on this Behaviour is missing!");
    EXPECT_EQ(GetScriptKindErrorMessage(kScriptKindBehaviour, "Any"), "");
    EXPECT_EQ(GetScriptKindErrorMessage(42, "Any"), "");
    // 2 is the last valid kind, so 3 is already out of range, as is -1.
    EXPECT_TRUE(IsValidScriptKind(2));
    EXPECT_FALSE(IsValidScriptKind(-1));
    EXPECT_FALSE(IsValidScriptKind(3));
}

TEST_F(ScriptCache, TwoHoldersShareOneCacheAndTheLastReleaseDropsTheMapEntry)
{
    QorvClass* klass = Script("PlainStart");
    CilScriptCache* first = GetOrCreateScriptCache(klass, nullptr, 0);
    first->Retain();
    CilScriptCache* second = GetOrCreateScriptCache(klass, nullptr, 7);
    ASSERT_EQ(second, first);
    EXPECT_EQ(first->executionOrder, 7); // a non-zero order is stored into the shared cache
    second->Retain();
    // A cache starts with a count of 1 before a holder retains it, so the two Retain calls give 3.
    // The look-up by GetOrCreateScriptCache adds nothing.
    EXPECT_EQ(first->GetRefCount(), 3);
    EXPECT_EQ(Manager().FindScriptCache(klass), first);

    first->Release();
    EXPECT_EQ(Manager().FindScriptCache(klass), first);
    EXPECT_EQ(first->GetRefCount(), 2);
    // This takes the count from 2 to the initial 1, with no holder left. That 1 doesn't keep the
    // cache in the map, so its entry goes and neither pointer may be used from here on.
    second->Release();
    EXPECT_EQ(Manager().FindScriptCache(klass), nullptr);
    EXPECT_EQ(Manager().GetScriptCacheCount(), 0u);
}

TEST_F(ScriptCache, ReleasingACacheTheMapDoesNotHoldLeavesTheMappedOneAlone)
{
    // Two caches of one class: the map keeps the first; the second, released by its last holder,
    // must not take the first's entry with it.
    QorvClass* klass = Script("PlainStart");
    CilScriptCache* mapped = BuildScriptCache(klass, nullptr, 0);
    CilScriptCache* other = BuildScriptCache(klass, nullptr, 0);
    mapped->Retain();
    other->Retain();
    EXPECT_EQ(Manager().FindScriptCache(klass), mapped);
    other->Release();
    EXPECT_EQ(Manager().FindScriptCache(klass), mapped);
    EXPECT_EQ(mapped->GetRefCount(), 2);
    mapped->Release();
    EXPECT_EQ(Manager().FindScriptCache(klass), nullptr);
}

TEST_F(ScriptCache, TheSerializationCommandsOfTheFirstPublisherWin)
{
    CilScriptCache* cache = Build("PlainStart");
    // Sets without a class: the cache frees the published one when it is released.
    SerializationCommandListSet* first = BuildSerializationCommandListSet(nullptr, nullptr);
    SerializationCommandListSet* second = BuildSerializationCommandListSet(nullptr, nullptr);
    void* seenByFirst = nullptr;
    void* seenBySecond = nullptr;
    // The losing thread publishes only after the winner did: it gets the winner's set.
    std::thread winner([&] { seenByFirst = cache->PublishSerializationCommands(first); });
    winner.join();
    std::thread loser([&] { seenBySecond = cache->PublishSerializationCommands(second); });
    loser.join();
    // The first publisher gets its own set back; a caller tells from the returned pointer whether
    // it won. The first set then belongs to the cache, which frees it when TearDown releases it,
    // so freeing both here would free it twice.
    EXPECT_EQ(seenByFirst, first);
    EXPECT_EQ(seenBySecond, first);
    EXPECT_EQ(cache->serializationCommands.load(), first);
    // The loser destroys its own set.
    FreeSerializationCommandListSet(second);
}
} // namespace
