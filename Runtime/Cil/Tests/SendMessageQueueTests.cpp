// The native send-message queue: queue order, messages queued during a delivery, producers that
// never wait on script code, the managed values of the arguments, and delivery to the scripts of
// game objects named by path.
#include <gtest/gtest.h>
#include <dlfcn.h>
#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <vector>
#include "Libraries/libqorv/vm/Array.h"
#include "Libraries/libqorv/vm/Class.h"
#include "Libraries/libqorv/vm/Defaults.h"
#include "Libraries/libqorv/vm/Field.h"
#include "Libraries/libqorv/vm/Object.h"
#include "Runtime/Cil/CilBehaviour.h"
#include "Runtime/Cil/CoreScriptingClasses.h"
#include "Runtime/Cil/ScriptingBindings.h"
#include "Runtime/Cil/ScriptingClassLookup.h"
#include "Runtime/Cil/SendMessageQueue.h"
#include "Runtime/Cil/Tests/CilTestRuntime.h"
#include "Runtime/Objects/AddComponent.h"
#include "Runtime/Objects/DestroyObject.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/ObjectRegistration.h"
#include "Runtime/Transform/Transform.h"
#include "Runtime/Transform/TransformOperations.h"
#include "TestSupport/ConsoleCapture.h"
#include "TestSupport/LogCapture.h"
#include "TestSupport/TestRuntime.h"

namespace
{

// What the recording delivery saw: "object.method(text)" per message, in delivery order.
std::vector<std::string> s_Delivered;
// Runs inside the recording delivery for each message (null: nothing).
void (*s_DuringDelivery)(const QueuedSendMessage&) = nullptr;

// Rebuilds a string from pointer and length, so it relies on no terminator; null data becomes an
// empty string, because std::string must not be built from a null pointer.
std::string Text(const SendMessageText& text)
{
    return text.data != nullptr ? std::string(text.data, text.length) : std::string();
}

// Stands in for script delivery: a message to Bank, method OnPaid, text "first" is stored as
// "Bank.OnPaid(first)". The line is stored before the hook runs, so a message precedes whatever
// its own hook queues.
void Record(const QueuedSendMessage& message)
{
    s_Delivered.push_back(Text(message.objectName) + "." + Text(message.methodName) + "(" +
                          Text(message.argument.stringValue) + ")");
    if (s_DuringDelivery != nullptr)
        s_DuringDelivery(message);
}

class SendMessageQueueTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // The hook is cleared before the drain so that leftovers cannot run an earlier test's
        // code. The second clear then removes the lines the drain itself recorded.
        s_Delivered.clear();
        s_DuringDelivery = nullptr;
        GetSendMessageQueue().Deliver(&Record); // whatever an earlier test left
        s_Delivered.clear();
    }
    // The hook is a global that outlives the fixture. Other fixtures also drain the queue through
    // Record without resetting it, so it must not stay set.
    void TearDown() override { s_DuringDelivery = nullptr; }
};

TEST_F(SendMessageQueueTest, MessagesArriveInQueueOrderWithTheirArgumentCopied)
{
    std::string text = "first";
    VexelSendMessage("Bank", "OnPaid", text.c_str());
    // Changes the buffer the first call was given. The expected "first" below holds only if the
    // queue took its own copy of the characters during the call.
    text = "overwritten";
    VexelSendMessage("Bank", "OnPaid", "second");
    VexelSendMessage("Shop", "OnClosed", "");
    VexelSendMessage("Bank", "OnPaid", "third");
    // Pushing only queues: all four messages wait here until Deliver is called, even on the thread
    // that will deliver them.
    EXPECT_EQ(GetSendMessageQueue().GetPendingCount(), 4u);
    GetSendMessageQueue().Deliver(&Record);
    EXPECT_EQ(s_Delivered, (std::vector<std::string>{"Bank.OnPaid(first)", "Bank.OnPaid(second)",
                                                     "Shop.OnClosed()", "Bank.OnPaid(third)"}));
    EXPECT_EQ(GetSendMessageQueue().GetPendingCount(), 0u);
    GetSendMessageQueue().Deliver(&Record);
    EXPECT_EQ(s_Delivered.size(), 4u) << "a message is delivered once";
}

TEST_F(SendMessageQueueTest, TheTextArgumentCarriesKindStringAndMinusOnes)
{
    // Static because the lambda has to convert to a plain function pointer and therefore cannot
    // capture a local.
    static SendMessageArgument s_Seen;
    s_DuringDelivery = [](const QueuedSendMessage& message) { s_Seen = message.argument; };
    VexelSendMessage("Bank", "OnPaid", "12");
    GetSendMessageQueue().Deliver(&Record);
    EXPECT_EQ(s_Seen.kind, kSendMessageString);
    EXPECT_EQ(s_Seen.intValue, -1);
    EXPECT_EQ(s_Seen.floatValue, -1.0f);
    // Only the length is compared, since this struct is read after the delivery has ended and its
    // text pointer may no longer be valid.
    EXPECT_EQ(s_Seen.stringValue.length, 2u);
}

// A receiver on the main thread queues another message; a native thread queues one while the
// receiver waits for it. The native push must finish while the script still runs (the queue's
// lock is not held around scripts), and both messages arrive in the same pass.
std::thread s_Producer;
// Atomic because the producer thread sets it while the main thread polls it. The plain bool below
// is touched by the main thread alone.
std::atomic<bool> s_ProducerPushed{false};
bool s_PushedWhileScriptRan = false;

void QueueFromAThreadAndFromTheMainThread(const QueuedSendMessage& message)
{
    // The hook also runs for the two messages queued below. Without this filter they would queue
    // more in turn, and assigning to s_Producer while it still holds an unjoined thread would
    // terminate the process.
    if (Text(message.methodName) != "First")
        return;
    s_Producer = std::thread(
        []
        {
            VexelSendMessage("Native", "FromThread", "t");
            s_ProducerPushed.store(true);
        });
    // The wait is bounded: if pushing needed a lock held during delivery, the producer could not
    // finish until this function returned, and an endless wait would deadlock. After five seconds
    // the test fails instead of hanging.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (!s_ProducerPushed.load() && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    // Sampled before the receiver pushes its own message. When it is true, the native message is
    // already queued, which fixes the order as Native first, then Main.
    s_PushedWhileScriptRan = s_ProducerPushed.load();
    VexelSendMessage("Main", "FromReceiver", "m");
}

TEST_F(SendMessageQueueTest, ProducersDoNotWaitForScriptsAndTheirMessagesArriveInTheSamePass)
{
    s_ProducerPushed = false;
    s_PushedWhileScriptRan = false;
    s_DuringDelivery = &QueueFromAThreadAndFromTheMainThread;
    VexelSendMessage("Bank", "First", "");
    GetSendMessageQueue().Deliver(&Record);
    // The thread exists only if "First" was delivered. It must be joined here, because destroying
    // a joinable std::thread at exit terminates the process.
    if (s_Producer.joinable())
        s_Producer.join();
    EXPECT_TRUE(s_PushedWhileScriptRan) << "the native thread waited for the script to return";
    EXPECT_EQ(s_Delivered,
              (std::vector<std::string>{"Bank.First()", "Native.FromThread(t)", "Main.FromReceiver(m)"}));
    EXPECT_EQ(GetSendMessageQueue().GetPendingCount(), 0u);
}

// Four native threads queue while the main thread delivers: every message arrives once, and the
// messages of each thread in the order it queued them.
TEST_F(SendMessageQueueTest, FourNativeThreadsQueueWhileTheMainThreadDelivers)
{
    constexpr int kThreads = 4, kMessages = 500;
    std::atomic<int> finished{0};
    std::vector<std::thread> producers;
    for (int t = 0; t < kThreads; ++t)
        producers.emplace_back(
            [t, &finished]
            {
                const std::string object = "T" + std::to_string(t);
                for (int i = 0; i < kMessages; ++i)
                    VexelSendMessage(object.c_str(), "Count", std::to_string(i).c_str());
                // Counted after the thread's last push, so once the count reaches kThreads all
                // 2000 messages have been queued.
                finished.fetch_add(1);
            });
    while (finished.load() < kThreads)
        GetSendMessageQueue().Deliver(&Record);
    for (std::thread& producer : producers)
        producer.join();
    // The last messages may be queued after the loop's final Deliver but before its condition is
    // checked again, so one more pass is needed to collect them.
    GetSendMessageQueue().Deliver(&Record);

    ASSERT_EQ(s_Delivered.size(), size_t(kThreads * kMessages));
    int next[kThreads] = {};
    for (const std::string& line : s_Delivered)
    {
        // Reads the thread number from the single digit after "T", which limits kThreads to ten.
        // For "T2.Count(17)" t is 2, and the line matches only if next[2] is 17. A lost, repeated
        // or reordered message therefore fails at the first line that differs.
        const int t = line[1] - '0';
        ASSERT_EQ(line, "T" + std::to_string(t) + ".Count(" + std::to_string(next[t]) + ")");
        ++next[t];
    }
}

TEST(SendMessageExport, NativeCodeFindsVexelSendMessageByItsPlainName)
{
    // A null path gives a handle to the running program itself. The lookup by plain name succeeds
    // only if the function has an unmangled name and is in the dynamic symbol table.
    void* self = dlopen(nullptr, RTLD_NOW);
    ASSERT_NE(self, nullptr);
    void* found = dlsym(self, "VexelSendMessage");
    dlclose(self);
    EXPECT_EQ(found, reinterpret_cast<void*>(&VexelSendMessage));
}

// The managed values of the arguments; the runtime runs on the test assembly.
class SendMessageArguments : public testing::Test
{
protected:
    // Runs before each test and nothing here stops the runtime, so starting must also succeed when
    // it is already running.
    void SetUp() override { ASSERT_TRUE(StartCilTestRuntime()); }
};

TEST_F(SendMessageArguments, KindsBecomeBoxesStringsArraysOrNull)
{
    SendMessageArgument number;
    number.kind = kSendMessageInt;
    number.intValue = 42;
    QorvObject* boxed = SendMessageQueue::MakeArgument(number);
    ASSERT_NE(boxed, nullptr);
    EXPECT_EQ(boxed->klass, qorv_defaults.int32Class);
    EXPECT_EQ(*static_cast<int32_t*>(qorv::vm::Object::Unbox(boxed)), 42);

    SendMessageArgument real;
    real.kind = kSendMessageFloat;
    real.floatValue = 2.5f;
    boxed = SendMessageQueue::MakeArgument(real);
    ASSERT_NE(boxed, nullptr);
    EXPECT_EQ(boxed->klass, qorv_defaults.singleClass);
    EXPECT_EQ(*static_cast<float*>(qorv::vm::Object::Unbox(boxed)), 2.5f);

    // Only the kind is set; the text keeps its default value.
    SendMessageArgument empty;
    empty.kind = kSendMessageString;
    QorvObject* text = SendMessageQueue::MakeArgument(empty);
    ASSERT_NE(text, nullptr) << "an empty text is an empty string, not null";
    EXPECT_EQ(text->klass, qorv_defaults.stringClass);
    EXPECT_EQ(Scripting::StringToNative(reinterpret_cast<QorvString*>(text)), "");

    // One argument keeps its default kind and the other has a number that matches none of the
    // kinds; both give null.
    SendMessageArgument none, unknown;
    unknown.kind = 9;
    EXPECT_EQ(SendMessageQueue::MakeArgument(none), nullptr);
    EXPECT_EQ(SendMessageQueue::MakeArgument(unknown), nullptr);
}

TEST_F(SendMessageArguments, ArraysNestTenDeepAndTheEleventhLevelIsNull)
{
    // levels[0] holds levels[1], ..., levels[10] is an empty array.
    SendMessageArgument levels[11];
    for (int i = 0; i < 11; ++i)
    {
        levels[i].kind = kSendMessageArray;
        if (i < 10)
        {
            levels[i].itemCount = 1;
            levels[i].items = &levels[i + 1];
        }
    }
    // The native copy is freed before the managed value is walked, so the arrays must not depend
    // on its memory.
    SendMessageArgument copy = SendMessageQueue::CopyArgument(levels[0]);
    QorvObject* value = SendMessageQueue::MakeArgument(copy);
    SendMessageQueue::FreeArgument(copy);
    // Iteration 1 looks at the array made from levels[0], iteration 10 at the one from levels[9].
    // That tenth array still has length 1: the limit empties the slot for levels[10] but does not
    // remove it.
    for (int level = 1; level <= 10; ++level)
    {
        ASSERT_NE(value, nullptr) << "level " << level;
        ASSERT_EQ(qorv::vm::Array::GetLength(reinterpret_cast<QorvArray*>(value)), 1) << "level " << level;
        value = qorv::vm::Array::Element<QorvObject*>(reinterpret_cast<QorvArray*>(value), 0);
    }
    EXPECT_EQ(value, nullptr) << "the eleventh level";
}

// Delivery to the scripts of real game objects: the test assembly's Receiver keeps the last value
// Take received and counts its calls.
class SendMessageDelivery : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(StartCilTestRuntime());
        ASSERT_TRUE(StartTestEngine(kEngineLevelObjectModel));
        dynamic_array<EngineString> names(kMemString);
        // The assembly has to be open before the class lookups below, which search it by file
        // name.
        names.push_back(EngineString("VexelEngine.dll"));
        GetCilAssemblyImages().Open(names);
        {
            // The inner scope limits the capture to these two calls; anything logged later is
            // handled normally again.
            LogCapture missing;
            GetCoreScriptingClasses();
            Scripting::RebuildScriptingClassTables();
        }
        // Drains leftovers through Record, so no script of this test can receive them.
        GetSendMessageQueue().Deliver(&Record);
    }
    void TearDown() override
    {
        // Objects are destroyed while the images and the engine are still there. Roots are kept as
        // instance IDs and resolved only now, not held as pointers across the test.
        for (int32_t id : m_Roots)
            DestroyObjectImmediate(Object::IDToPointer(id));
        GetCilAssemblyImages().Clear();
        StopTestEngine();
    }

    // Creates an object with a Transform. Only objects without a parent are remembered for
    // TearDown; a child is expected to go with its root.
    GameObject* Make(const char* name, GameObject* parent)
    {
        GameObject* gameObject = CreateGameObject(name, "Transform", nullptr);
        EXPECT_NE(gameObject, nullptr);
        if (parent != nullptr)
            EXPECT_TRUE(SetParent(*gameObject->GetTransform(), parent->GetTransform(), kSetParentKeepLocal));
        else
            m_Roots.push_back(gameObject->GetInstanceID());
        return gameObject;
    }

    QorvObject* AddScript(GameObject& gameObject)
    {
        auto* behaviour = static_cast<CilBehaviour*>(
            Object::Produce(CilBehaviour::GetTypeStatic(), 0, kMemBaseObject, kCreateObjectDefault));
        gameObject.AddComponentInternal(*behaviour);
        QorvObject* receiver =
            qorv::vm::Object::New(Scripting::FindClassOptional("VexelEngine.dll", "VexelEngine", "Receiver"));
        // The link is made in both directions: the managed object gets the native pointer, and the
        // behaviour gets the managed object. Delivery starts from a game object and needs the
        // behaviour to lead to its script.
        ScriptingWrapper::SetCachedPointer(receiver, behaviour);
        behaviour->SetCachedScriptingObject(receiver);
        return receiver;
    }

    // GetValue writes straight into the local, so T must match the field's real type and size:
    // int32_t for "takes", QorvObject* for "taken".
    template <class T> static T Field(QorvObject* receiver, const char* name)
    {
        T value{};
        qorv::vm::Field::GetValue(receiver, qorv::vm::Class::GetFieldFromName(receiver->klass, name), &value);
        return value;
    }

    std::vector<int32_t> m_Roots;
};

TEST_F(SendMessageDelivery, APathNamesTheGameObjectAndAnEmptyTextArrivesAsAnEmptyString)
{
    GameObject* bank = Make("Bank", nullptr);
    GameObject* vault = Make("Vault", bank);
    QorvObject* bankScript = AddScript(*bank);
    QorvObject* vaultScript = AddScript(*vault);

    VexelSendMessage("Bank/Vault", "Take", "gold");
    VexelSendMessage("Bank/Vault", "Take", "");
    GetSendMessageQueue().Deliver();
    EXPECT_EQ(Field<int32_t>(vaultScript, "takes"), 2);
    // The parent named in the path receives nothing; the last part of the path selects the target.
    EXPECT_EQ(Field<int32_t>(bankScript, "takes"), 0);
    QorvObject* taken = Field<QorvObject*>(vaultScript, "taken");
    ASSERT_NE(taken, nullptr) << "the empty text arrives as a string";
    EXPECT_EQ(taken->klass, qorv_defaults.stringClass);
    EXPECT_EQ(Scripting::StringToNative(reinterpret_cast<QorvString*>(taken)), "")
        << "the later message came last";
}

TEST_F(SendMessageDelivery, AMissingObjectOrReceiverPrintsItsConsoleLine)
{
    GameObject* bank = Make("Bank", nullptr);
    QorvObject* script = AddScript(*bank);
    ConsoleCapture console;
    VexelSendMessage("Nowhere", "Take", "x");
    VexelSendMessage("Bank", "Nobody", "x");
    // This message comes after two that find no target, so its call shows that a failed message
    // does not end the pass. It also adds no console line.
    VexelSendMessage("Bank", "Ping", "x");
    GetSendMessageQueue().Deliver();
    EXPECT_EQ(console.Text(), "SendMessage: object Nowhere not found!\n"
                              "SendMessage: object Bank does not have receiver for function Nobody!\n");
    EXPECT_EQ(Field<int32_t>(script, "pings"), 1);
}

} // namespace

// Messages still queued when the engine stops go with it: an object of the same name in the next
// run gets none of them.
TEST_F(SendMessageDelivery, MessagesQueuedWhenTheEngineStopsNeverReachTheNextRun)
{
    VexelSendMessage("Bank", "Take", "stale");
    VexelSendMessage("Bank", "Take", "stale");
    EXPECT_EQ(GetSendMessageQueue().GetPendingCount(), 2u);
    // Stops the engine by hand in TearDown's order; no roots exist yet.
    GetCilAssemblyImages().Clear();
    StopTestEngine();
    // Must be checked before SetUp, whose own drain would also empty the queue and hide messages
    // that survived the stop.
    EXPECT_EQ(GetSendMessageQueue().GetPendingCount(), 0u);
    // Starts a second run, which also gives TearDown an engine to stop.
    SetUp();
    GameObject* bank = Make("Bank", nullptr);
    QorvObject* script = AddScript(*bank);
    VexelSendMessage("Bank", "Take", "fresh");
    GetSendMessageQueue().Deliver();
    // One call, from "fresh"; had the stale pair survived, the count would be three.
    EXPECT_EQ(Field<int32_t>(script, "takes"), 1);
}
