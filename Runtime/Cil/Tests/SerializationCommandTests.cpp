// Field selection and the command lists of script classes (Tests/Managed/VexelEngine/
// SerializationFixtures.decl): which fields take part, the depth limit, the order and shape of the
// commands, the receiver commands, the field kinds, and the command-list set of a script cache with
// its publication, hooks and release.
#include <gtest/gtest.h>
#include <atomic>
#include <functional>
#include <string>
#include <thread>
#include <vector>
#include "Libraries/libqorv/vm/Class.h"
#include "Libraries/libqorv/vm/QorvApi.h"
#include "Runtime/Cil/CilBehaviourServices.h"
#include "Runtime/Cil/CilScript.h"
#include "Runtime/Cil/CilScriptCache.h"
#include "Runtime/Cil/CoreScriptingClasses.h"
#include "Runtime/Cil/ScriptingClassLookup.h"
#include "Runtime/Cil/ScriptingThreads.h"
#include "Runtime/Cil/Serialization/ScriptSerialization.h"
#include "Runtime/Cil/Tests/CilScriptTestManager.h"
#include "Runtime/Cil/Tests/ScriptFieldTestSupport.h"
#include "Runtime/Engine/EngineServices.h"
#include "Runtime/Serialize/MemoryCacheReader.h"
#include "Runtime/Serialize/MemoryCacheWriter.h"
#include "Runtime/Serialize/PPtrRemapper.h"
#include "Runtime/Serialize/StreamedReader.h"
#include "Runtime/Serialize/StreamedWriter.h"
#include "Runtime/Serialize/SwappedStreamedReader.h"
#include "Runtime/Serialize/TypeTree.h"
#include "Runtime/Serialize/TypeTreeConvertingReader.h"
#include "Runtime/Serialize/TypeTreeGenerator.h"
#include "TestSupport/Gate.h"
#include "TestSupport/LogCapture.h"

namespace
{
using qorv::vm::Class;

class SerializationCommands : public CilScriptTestManager
{
protected:
    void TearDown() override
    {
        for (CilScriptCache* cache : m_Caches)
            cache->Release();
        m_Caches.clear();
        CilScriptTestManager::TearDown();
    }

    static QorvClass* TestClass(const char* name)
    {
        QorvClass* klass = Scripting::FindClassOptional("VexelEngine.dll", "SerializationTests", name);
        EXPECT_NE(klass, nullptr) << name;
        return klass;
    }

    CilScriptCache* Cache(const char* name)
    {
        CilScriptCache* cache = BuildScriptCache(TestClass(name), nullptr, 0);
        m_Caches.push_back(cache);
        return cache;
    }

    // The list one functor builds for a class, on its own.
    template <class TransferFunction>
    static SerializationCommandList Build(const char* name, SerializationCommandKey key)
    {
        SerializationCommandBuildState state;
        state.walkedClass = TestClass(name);
        state.listClass = state.walkedClass;
        state.coreClasses = GetCoreScriptingClasses();
        state.key = key;
        SerializationCommandList list;
        BuildSerializationCommands<TransferFunction>(state, list, false, nullptr);
        return list;
    }

    // "name" per command, "[before]"/"[after]" for receiver commands, "{n}" appended to the headers
    // of nested classes and arrays of them (n: the commands they own).
    static std::vector<std::string> Describe(const SerializationCommandList& list)
    {
        std::vector<std::string> out;
        for (const SerializationCommand& command : list.commands)
        {
            const SerializationCommandFields& f = command.fields;
            std::string text = f.isBeforeSerialize    ? "[before]"
                               : f.isAfterDeserialize ? "[after]"
                                                      : f.field.name;
            const bool nested =
                f.valueTypeCode == kScriptTypeClass || f.valueTypeCode == kScriptTypeValueType;
            if (!f.isBeforeSerialize && !f.isAfterDeserialize && (nested || f.elementClassName != nullptr))
                text += "{" + std::to_string(f.subCommandCount) + "}";
            out.push_back(text);
        }
        return out;
    }

    static const SerializationCommand* Find(const SerializationCommandList& list, const char* name)
    {
        for (const SerializationCommand& command : list.commands)
        {
            if (command.fields.field.name != nullptr && std::string(command.fields.field.name) == name)
                return &command;
        }
        return nullptr;
    }

private:
    std::vector<CilScriptCache*> m_Caches;
};

TEST_F(SerializationCommands, FieldSelectionFollowsAccessAttributesAndFieldKinds)
{
    struct Case
    {
        const char* className;
        const char* fieldName;
        bool selected;
    };
    const Case cases[] = {
        {"Selection", "visible", true},
        {"Selection", "hidden", false},     // private without SerializeField
        {"Selection", "marked", true},      // private with SerializeField
        {"Selection", "shared", false},     // static
        {"Selection", "fixedValue", false}, // readonly
        {"Selection", "transient", false},  // NonSerialized
        {"Selection", "notify", false},     // delegate
        {"Selection", "self", true},        // its own class, but an engine object
        {"Selection", "table", false},      // a generic dictionary
        {"Selection", "lookup", false},     // a class derived from it
        {"Selection", "numbers", true},     // a generic list
        {"PrivateVariables", "hidden", true},
        {"Node", "value", true},
        {"Node", "next", false}, // its own class, not an engine object: a cycle
    };
    for (const Case& c : cases)
    {
        QorvClass* klass = TestClass(c.className);
        ASSERT_NE(klass, nullptr);
        QorvField* field = Class::GetFieldFromName(klass, c.fieldName);
        ASSERT_NE(field, nullptr) << c.fieldName;
        SerializationCommandBuildState state;
        state.walkedClass = klass;
        state.listClass = klass;
        state.coreClasses = GetCoreScriptingClasses();
        state.key = kSerializationKeyStreamedWriter;
        SerializationCommandList list;
        ScriptFieldInfo info;
        EXPECT_EQ(FillScriptFieldInfo(info, nullptr, field, klass, state, list), c.selected)
            << c.className << "." << c.fieldName;
    }
}

TEST_F(SerializationCommands, AChainDeeperThanTheLimitWarnsOnceAndKeepsPrimitivesAtTheLastDepth)
{
    LogCapture log;
    const SerializationCommandList list =
        Build<StreamedWriter>("DeepHolder", kSerializationKeyStreamedWriter);
    ASSERT_EQ(log.Messages().size(), 1u);
    const CapturedLog& warning = log.Messages()[0];
    EXPECT_EQ(warning.mode, kLogModeWarning);
    EXPECT_EQ(
        warning.message,
        "Serialization depth limit 7 exceeded at 'SerializationTests::Level8.next'. There may be an object "
        "composition cycle in one or more of your serialized classes.\n\nSerialization hierarchy:\n"
        "8: SerializationTests::Level8.next\n7: SerializationTests::Level7.next\n"
        "6: SerializationTests::Level6.next\n5: SerializationTests::Level5.next\n"
        "4: SerializationTests::Level4.next\n3: SerializationTests::Level3.next\n"
        "2: SerializationTests::Level2.next\n1: SerializationTests::Level1.next\n"
        "0: SerializationTests::DeepHolder.first\n");
    EXPECT_TRUE(list.depthLimitReported);
    // Eight nested headers, each followed by the class's "value"; Level8's value (depth 8) is the last.
    ASSERT_EQ(list.commands.size(), 16u);
    const SerializationCommand& last = list.commands.back();
    EXPECT_STREQ(last.fields.field.name, "value");
    EXPECT_STREQ(last.fields.field.field->parent->name, "Level8");
    EXPECT_EQ(list.commands[0].fields.subCommandCount, 15);

    // On the main thread the warning names the script asset of the class that declares the field.
    CilScript* script = CreateCilScriptForClass(TestClass("Level8"));
    ASSERT_NE(script, nullptr);
    log.Clear();
    Build<StreamedWriter>("DeepHolder", kSerializationKeyStreamedWriter);
    ASSERT_EQ(log.Messages().size(), 1u);
    EXPECT_EQ(log.Messages()[0].instanceID, script->GetInstanceID());
    Object::DeleteObjectInternal(script);

    // A whole set reports once for all its lists.
    log.Clear();
    bool reported = false;
    ASSERT_NE(GetSerializationCommandList(Cache("DeepHolder"), kSerializationKeyStreamedReader, &reported),
              nullptr);
    EXPECT_TRUE(reported);
    EXPECT_EQ(log.Count(kLogTypeWarning), 1u);
}

TEST_F(SerializationCommands, InheritedFieldsComeBeforeOwnAndReceiversOpenAndCloseEveryList)
{
    EXPECT_EQ(Describe(Build<StreamedWriter>("DerivedFields", kSerializationKeyStreamedWriter)),
              (std::vector<std::string>{"first", "second"}));

    CilScriptCache* cache = Cache("CallbackReceiver");
    const SerializationCommandKey keys[] = {kSerializationKeyStreamedReader, kSerializationKeyStreamedWriter,
                                            kSerializationKeyTypeTreeGenerator,
                                            kSerializationKeyConvertingReader};
    for (SerializationCommandKey key : keys)
    {
        const SerializationCommandList* list = GetSerializationCommandList(cache, key);
        ASSERT_NE(list, nullptr) << key;
        EXPECT_EQ(Describe(*list), (std::vector<std::string>{"[before]", "value", "[after]"})) << key;
    }
    // The references-only list keeps the receivers but not the primitive.
    const SerializationCommandList* remap = GetSerializationCommandList(cache, kSerializationKeyRemapper);
    ASSERT_NE(remap, nullptr);
    EXPECT_EQ(Describe(*remap), (std::vector<std::string>{"[before]", "[after]"}));

    // A nested receiver has its own pair inside its block.
    EXPECT_EQ(Describe(Build<StreamedWriter>("ReceiverHolder", kSerializationKeyStreamedWriter)),
              (std::vector<std::string>{"nested{3}", "[before]", "value", "[after]", "receivers{3}",
                                        "[before]", "value", "[after]"}));
    // A nested class without fields keeps an empty header, except in the references-only list.
    EXPECT_EQ(Describe(Build<StreamedWriter>("EmptyHolder", kSerializationKeyStreamedWriter)),
              (std::vector<std::string>{"empty{0}"}));
    EXPECT_TRUE(Build<PPtrRemapper>("EmptyHolder", kSerializationKeyRemapper).commands.empty());
}

// Which receiver each functor calls; the counts live in the object's non-serialized fields.
TEST_F(SerializationCommands, EachFunctorInvokesTheReceiversOfItsKind)
{
    QorvClass* klass = TestClass("CallbackReceiver");
    CilScriptCache* cache = Cache("CallbackReceiver");
    const QorvField* before = Class::GetFieldFromName(klass, "beforeCalls");
    const QorvField* after = Class::GetFieldFromName(klass, "afterCalls");
    auto counts = [&](QorvObject* object)
    {
        const char* base = reinterpret_cast<const char*>(object);
        return std::pair<int32_t, int32_t>(*reinterpret_cast<const int32_t*>(base + before->offset),
                                           *reinterpret_cast<const int32_t*>(base + after->offset));
    };
    struct NoRemap : GenerateIDFunctor
    {
        int32_t GenerateInstanceID(int32_t id, TransferMetaFlags) override { return id; }
    } ids;
    dynamic_array<uint8_t> data(kMemTempAlloc);
    data.resize_initialized(16, 0);

    struct Case
    {
        const char* functor;
        std::function<void(QorvObject*)> run;
        std::pair<int32_t, int32_t> expected;
    };
    const Case cases[] = {
        {"writer",
         [&](QorvObject* o)
         {
             dynamic_array<uint8_t> bytes;
             MemoryCacheWriter memory(bytes);
             StreamedWriter writer;
             writer.GetCachedWriter().InitWrite(memory);
             TransferScriptObject(writer, o, klass, cache);
             writer.CompleteWriting();
         },
         {1, 0}},
        {"reader",
         [&](QorvObject* o)
         {
             MemoryCacheReader memory(data);
             StreamedReader reader(kNoTransferInstructionFlags, kMemTempAlloc);
             reader.GetCachedReader().InitRead(memory, 0, data.size());
             TransferScriptObject(reader, o, klass, cache);
             reader.GetCachedReader().End();
         },
         {0, 1}},
        {"swapped reader",
         [&](QorvObject* o)
         {
             MemoryCacheReader memory(data);
             SwappedStreamedReader reader(kSwapEndianess, kMemTempAlloc);
             reader.GetCachedReader().InitRead(memory, 0, data.size());
             TransferScriptObject(reader, o, klass, cache);
             reader.GetCachedReader().End();
         },
         {0, 1}},
        {"type tree",
         [&](QorvObject* o)
         {
             TypeTree tree(kMemTempAlloc);
             TypeTreeGenerator generator(0, tree);
             generator.BeginTransfer("Base", "CallbackReceiver", nullptr, 0);
             TransferScriptObject(generator, o, klass, cache);
             generator.EndTransfer();
         },
         {0, 0}},
        {"remapper without write-back",
         [&](QorvObject* o)
         {
             PPtrRemapper remapper(0, ids, false);
             TransferScriptObject(remapper, o, klass, cache);
         },
         {1, 0}},
        {"remapper with write-back",
         [&](QorvObject* o)
         {
             PPtrRemapper remapper(0, ids, true);
             TransferScriptObject(remapper, o, klass, cache);
         },
         {1, 1}},
    };
    for (const Case& c : cases)
    {
        QorvObject* object = qorv_object_new(klass);
        ASSERT_NE(object, nullptr);
        c.run(object);
        EXPECT_EQ(counts(object), c.expected) << c.functor;
    }
}

TEST_F(SerializationCommands, BooleanAndCharFieldsCarryTheirMetaFlagsAndWideEnumsAreRefused)
{
    LogCapture log;
    const SerializationCommandList list = Build<StreamedWriter>("Kinds", kSerializationKeyStreamedWriter);
    const SerializationCommand* flag = Find(list, "flag");
    const SerializationCommand* letter = Find(list, "letter");
    const SerializationCommand* plain = Find(list, "plain");
    ASSERT_TRUE(flag && letter && plain);
    EXPECT_EQ(flag->fields.metaFlags, kScriptMetaUInt8IsBool);
    EXPECT_EQ(letter->fields.metaFlags, kScriptMetaUInt16IsChar);
    EXPECT_EQ(plain->fields.metaFlags, 0u);
    // An enum over a 64-bit integer gets no command, for a single field and for an array.
    EXPECT_EQ(Find(list, "wide"), nullptr);
    EXPECT_EQ(Find(list, "wides"), nullptr);
    std::vector<std::string> errors;
    for (const CapturedLog& entry : log.Messages())
    {
        errors.push_back(entry.message);
        EXPECT_EQ(entry.line, 165);
        EXPECT_EQ(entry.file, "");
    }
    EXPECT_EQ(errors,
              (std::vector<std::string>{
                  "Unsupported enum type 'SerializationTests.Wide' used for field 'wide' in class 'Kinds'",
                  "Unsupported enum type 'SerializationTests.Wide[]' used for field 'wides' in class 'Kinds'",
              }));
    // Enums over other integers, Color32 and strings have commands.
    for (const char* name : {"count", "lane", "tint", "label"})
        EXPECT_NE(Find(list, name), nullptr) << name;
    // A Color32 is one value, not a nested header over its four bytes.
    EXPECT_EQ(Find(list, "tint")->fields.subCommandCount, 0);
}

TEST_F(SerializationCommands, TheStyleKindExistsOnlyWhileTheGUIModuleIsRegistered)
{
    QorvClass* style = TestClass("Style");
    QorvObject* object = qorv_object_new(style);
    const QorvField* calls = Class::GetFieldFromName(style, "afterReadCalls");
    auto afterReadCalls = [&]
    { return *reinterpret_cast<int32_t*>(reinterpret_cast<char*>(object) + calls->offset); };

    // Without the module the class is one more nested serializable class.
    EXPECT_EQ(Describe(Build<StreamedWriter>("StyleHolder", kSerializationKeyStreamedWriter)),
              (std::vector<std::string>{"style{1}", "fontSize"}));
    CallInternalOnAfterDeserialize(object);
    EXPECT_EQ(afterReadCalls(), 0);

    FakeStyleGUI gui(style);
    ScopedEngineService<IIMGUIBehaviours*> registered(&EngineServices::imguiBehaviours, &gui);
    // With it the field is a style: one command that owns no others (never walked as a nested
    // class), kept by the references-only list too (styles refer to textures and fonts).
    EXPECT_EQ(Describe(Build<StreamedWriter>("StyleHolder", kSerializationKeyStreamedWriter)),
              (std::vector<std::string>{"style{0}"}));
    EXPECT_EQ(Describe(Build<PPtrRemapper>("StyleHolder", kSerializationKeyRemapper)),
              (std::vector<std::string>{"style{0}"}));
    CallInternalOnAfterDeserialize(object);
    EXPECT_EQ(afterReadCalls(), 1);
    CallInternalOnAfterDeserialize(nullptr);
}

TEST_F(SerializationCommands, TheSetHoldsTheBuiltInKeysAndEveryEntryAHookAdds)
{
    static int s_HookCalls = 0;
    struct Hooks
    {
        // Adds five lists: with the seven of the engine the set holds twelve.
        static void AddFive(QorvClass*, SerializationCommandListSet* set, bool*)
        {
            ++s_HookCalls;
            for (SerializationCommandKey key = 0x20; key < 0x25; ++key)
                set->Add(key).commands.push_back(SerializationCommand{});
        }
    };
    s_HookCalls = 0;
    RegisterSerializationCommandHook(&Hooks::AddFive);
    RegisterSerializationCommandHook(&Hooks::AddFive); // kept once
    CilScriptCache* cache = Cache("DerivedFields");
    EXPECT_NE(GetSerializationCommandList(cache, kSerializationKeyStreamedWriter), nullptr);
    UnregisterSerializationCommandHook(&Hooks::AddFive);
    UnregisterSerializationCommandHook(&Hooks::AddFive); // absent: nothing happens
    EXPECT_EQ(s_HookCalls, 1);

    const auto* set = static_cast<const SerializationCommandListSet*>(cache->serializationCommands.load());
    ASSERT_NE(set, nullptr);
    // The five built-in lists, the two JSON lists the module's hooks add, and the test hook's five.
    ASSERT_EQ(set->GetCount(), 12u);
    const SerializationCommandKey builtIn[] = {1, 3, 6, 0x107, 5};
    for (size_t i = 0; i < 5; ++i)
        EXPECT_EQ(set->GetKey(i), builtIn[i]);
    EXPECT_NE(GetSerializationCommandList(cache, kSerializationKeyJSONWrite), nullptr);
    EXPECT_NE(GetSerializationCommandList(cache, kSerializationKeyJSONRead), nullptr);
    for (SerializationCommandKey key = 0x20; key < 0x25; ++key)
    {
        const SerializationCommandList* list = GetSerializationCommandList(cache, key);
        ASSERT_NE(list, nullptr) << key;
        EXPECT_EQ(list->commands.size(), 1u) << key;
    }
    // The byte-swapped reader's list is never kept.
    EXPECT_EQ(GetSerializationCommandList(cache, kSerializationKeySwappedStreamedReader), nullptr);
    EXPECT_EQ(GetSerializationCommandList(nullptr, kSerializationKeyStreamedWriter), nullptr);
}

TEST_F(SerializationCommands, TheSetIsFreedWithItsCache)
{
    const int32_t live = SerializationCommandListSet::GetLiveCount();
    CilScriptCache* cache = BuildScriptCache(TestClass("Carrier"), nullptr, 0);
    ASSERT_NE(GetSerializationCommandList(cache, kSerializationKeyStreamedWriter), nullptr);
    EXPECT_EQ(SerializationCommandListSet::GetLiveCount(), live + 1);
    cache->Release();
    EXPECT_EQ(SerializationCommandListSet::GetLiveCount(), live);
}

// Thread A builds a set and is held just before publishing it; thread B builds and publishes its
// own meanwhile. A's compare-and-swap then fails: A frees its set and both use B's.
TEST_F(SerializationCommands, TwoThreadsBuildingOneSetEndWithOneSetAndTheLoserFreesItsOwn)
{
    static std::atomic<std::thread::id> s_HeldThread;
    static Gate* s_AtHook = nullptr;
    static Gate* s_Release = nullptr;
    struct Hook
    {
        static void BeforePublish(const CilScriptCache*)
        {
            if (std::this_thread::get_id() != s_HeldThread.load())
                return;
            s_AtHook->Open();
            s_Release->Wait();
        }
    };
    Gate atHook;
    Gate release;
    s_AtHook = &atHook;
    s_Release = &release;
    CilScriptCache* cache = Cache("Carrier");
    // Complete the class on this thread first; the workers only walk it.
    SerializationCommandList warm = Build<StreamedWriter>("Carrier", kSerializationKeyStreamedWriter);
    const int32_t live = SerializationCommandListSet::GetLiveCount();
    SetSerializationCommandPublishHook(&Hook::BeforePublish);

    const SerializationCommandList* fromA = nullptr;
    const SerializationCommandList* fromB = nullptr;
    std::thread a(
        [&]
        {
            s_HeldThread.store(std::this_thread::get_id());
            Scripting::AttachCurrentThread();
            fromA = GetSerializationCommandList(cache, kSerializationKeyStreamedWriter);
            Scripting::DetachCurrentThread();
        });
    atHook.Wait();
    std::thread b(
        [&]
        {
            Scripting::AttachCurrentThread();
            fromB = GetSerializationCommandList(cache, kSerializationKeyStreamedWriter);
            Scripting::DetachCurrentThread();
        });
    b.join();
    // A's set is built and not yet published; B's is published.
    EXPECT_EQ(SerializationCommandListSet::GetLiveCount(), live + 2);
    release.Open();
    a.join();
    SetSerializationCommandPublishHook(nullptr);
    s_HeldThread.store(std::thread::id());

    ASSERT_NE(fromB, nullptr);
    EXPECT_EQ(fromA, fromB);
    EXPECT_EQ(SerializationCommandListSet::GetLiveCount(), live + 1);
    EXPECT_EQ(fromB, GetSerializationCommandList(cache, kSerializationKeyStreamedWriter));
}
} // namespace
