// The scripting manager as the player gets it: the script runtime started on the tests' engine
// assembly, the data builder's folder as the data folder, and the engine's scene level, which loads
// the global managers from "globalgamemanagers" and wakes them.
#include <gtest/gtest.h>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>
#include "Libraries/libqorv/vm/Class.h"
#include "Libraries/libqorv/vm/Defaults.h"
#include "Libraries/libqorv/vm/Image.h"
#include "Libraries/libqorv/vm/QorvApi.h"
#include "Runtime/Cil/Bindings/GameCenterBindings.h"
#include "Runtime/Cil/CilManager.h"
#include "Runtime/Cil/CoreScriptingClasses.h"
#include "Runtime/Cil/ScriptingBindings.h"
#include "Runtime/Cil/ScriptingClassLookup.h"
#include "Runtime/Cil/ScriptingObjects.h"
#include "Runtime/Engine/ClassIDs.h"
#include "Runtime/Engine/Engine.h"
#include "Runtime/Player/PlayerLoopCallbacks.h"
#include "Runtime/Files/FileSystem.h"
#include "Runtime/Cil/CilBehaviour.h"
#include "Runtime/Cil/CilScript.h"
#include "Runtime/Cil/Serialization/ScriptSerialization.h"
#include "Runtime/Math/AnimationCurve.h"
#include "Runtime/Math/Gradient.h"
#include "Runtime/Math/RectOffset.h"
#include "Runtime/Serialize/MemoryCacheWriter.h"
#include "Runtime/Serialize/StreamedWriter.h"
#include "VexelEngine/Everything.h"
#include "VexelEngine/Inner.h"
#include "VexelEngine/Skin.h"
#include "VexelEngine/StoredSettings.h"
#include "VexelEngine/Style.h"
#include "Runtime/Objects/AddComponent.h"
#include "Runtime/Objects/DestroyObject.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/Object.h"
#include "Runtime/PersistentManager/PersistentManager.h"
#include "Runtime/PersistentManager/SerializedFileWriter.h"
#include "Runtime/Cil/CilBehaviourServices.h"
#include "Runtime/SceneLoading/LoadSceneOperation.h"
#include "Runtime/SceneLoading/PreloadManager.h"
#include "Runtime/SceneLoading/RuntimeSceneManager.h"
#include "Runtime/SceneLoading/VexelScene.h"
#include "Runtime/Utilities/EngineCallbacks.h"
#include "Runtime/Cil/Serialization/ScriptEngineValueType.h"
#include "Runtime/Engine/EngineServices.h"
#include "Runtime/Input/GUIStyle.h"
#include "TestSupport/LogCapture.h"
#include "TestSupport/TempFolder.h"
#include "TestSupport/TestRuntime.h"
#include "Tools/DataBuilder/PlayerDataBuilder.h"

void QorvRegisterProgram();
// What the tests' life-cycle scripts noted (Lifecycle.cpp).
std::vector<std::string>& LifecycleCalls();
// The tests' engine assembly (SerializationFixtureValues.h): releases the native values its wrapper
// constructors made.
void ReleaseSerializationFixtureValues();

namespace
{
// A static counter outlives a test, so SetUp sets it back to 0 before the engine starts.
int s_RegisterUECatcherCalls = 0;

void RegisterUECatcher()
{
    ++s_RegisterUECatcherCalls;
}

// Counts messages and not occurrences: a message that holds the text twice adds one.
size_t CountContaining(const LogCapture& log, const std::string& text)
{
    size_t count = 0;
    for (const CapturedLog& entry : log.Messages())
        count += entry.message.find(text) != std::string::npos ? 1 : 0;
    return count;
}

// Starts the engine in two steps, with the data folder, the script runtime and the internal call
// put in place between them. A failed ASSERT in SetUp skips the test body, but TearDown still
// runs, so it has to cope with a start that got only part of the way.
class ScriptingManagerStartup : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(StartTestEngine(kEngineLevelServices));
        // The folder has to exist before StartEngine below, which loads the global managers from
        // it.
        ASSERT_TRUE(BuildPlayerDataFolder(m_Temp.Path().c_str()));
        // The player's start: the runtime's data folder holds "Metadata/global-metadata.dat".
        const std::string data =
            std::filesystem::path(CIL_TEST_METADATA).parent_path().parent_path().string();
        const char* const arguments[] = {"CilStartupTests"};
        // The program is registered before the runtime is initialized, so that the runtime finds
        // it when it starts.
        QorvRegisterProgram();
        ASSERT_TRUE(InitializeScriptingRuntime(data.c_str(), data.c_str(), 1, arguments));
        // Set only after the runtime has started, so that TearDown does not shut down a runtime
        // that never came up.
        m_RuntimeStarted = true;
        s_RegisterUECatcherCalls = 0;
        // Registered before StartEngine, because the start itself makes this call: the first test
        // expects the counter at 1 with no call of its own.
        Scripting::RegisterInternalCall("VexelEngine.UnhandledExceptionHandler::RegisterUECatcher",
                                        reinterpret_cast<const void*>(&RegisterUECatcher));
        // The current folder belongs to the whole process. The previous one is kept so that
        // TearDown can put it back for the tests that follow.
        m_PreviousFolder = GetFileSystem()->SetCurrentDirectory(EngineString(m_Temp.Path().c_str()));
        m_Log.Clear(); // what building the folder logged
        EngineStartOptions options;
        options.level = kEngineLevelScene;
        // The result is only stored here. Each test asserts it first, so a failed start is
        // reported in the test that needed it.
        m_Started = StartEngine(options);
    }
    void TearDown() override
    {
        // The engine goes first, while the script runtime is still there for the managed instances
        // its objects hold. The native values of the fixtures follow, and the runtime is shut down
        // last.
        StopTestEngine();
        ReleaseSerializationFixtureValues();
        GetFileSystem()->SetCurrentDirectory(m_PreviousFolder);
        if (m_RuntimeStarted)
            ShutdownScriptingRuntime();
    }

    TempFolder m_Temp;
    EngineString m_PreviousFolder;
    // Being a member, it captures from before SetUp, so the tests can look at messages logged
    // while the engine started.
    LogCapture m_Log; // what the start logged
    bool m_Started = false;
    bool m_RuntimeStarted = false;
};

TEST_F(ScriptingManagerStartup, TheManagerWakesWithTheBuildersAssembliesAndBuildsItsTables)
{
    ASSERT_TRUE(m_Started);
    CilManager* manager = GetCilManagerPtr();
    ASSERT_NE(manager, nullptr);
    ASSERT_EQ(manager->GetAssemblyNames().size(), 2u);
    EXPECT_EQ(manager->GetAssemblyNames()[0], "VexelEngine.dll");
    EXPECT_EQ(manager->GetAssemblyNames()[1], "Skarrow.dll");

    // The tests' program has the engine assembly but no game assembly: that image stays null.
    const CilAssemblyImages& images = GetCilAssemblyImages();
    // The image table has one entry for each assembly name, at the same index, even when an
    // assembly could not be found. Code that walks it has to expect null entries.
    ASSERT_EQ(images.GetCount(), 2u);
    ASSERT_NE(images.GetImage(0), nullptr);
    EXPECT_STREQ(qorv::vm::Image::GetName(images.GetImage(0)), "VexelEngine.dll");
    EXPECT_EQ(images.GetImage(1), nullptr);
    // Exactly one call: the start hooks the handler once and does not repeat it for the second,
    // absent assembly.
    EXPECT_EQ(s_RegisterUECatcherCalls, 1);

    const CommonScriptingClasses& common = manager->GetCommonClasses();
    EXPECT_EQ(common.engineImage, images.GetImage(0));
    // The manager's classes are compared by pointer with the runtime's own defaults, so a second
    // class object of the same name would fail here.
    EXPECT_EQ(common.systemObject, qorv_defaults.objectClass);
    EXPECT_EQ(common.int32, qorv_defaults.int32Class);
    EXPECT_NE(common.iEnumerator, nullptr);
    EXPECT_NE(common.iEnumeratorMoveNext.method, nullptr);
    EXPECT_NE(common.iDisposableDispose.method, nullptr);
    ASSERT_NE(common.singleArray, nullptr);
    EXPECT_EQ(qorv::vm::Class::GetElementClass(common.singleArray), qorv_defaults.singleClass);

    // The engine type CilBehaviour has no class of its own in the tests' assembly: it maps to
    // Behaviour's, which maps back only to Behaviour.
    QorvClass* behaviour = manager->FindClass("VexelEngine.dll", "VexelEngine", "Behaviour");
    ASSERT_NE(behaviour, nullptr);
    const RTTI* cilBehaviourType = Object::ClassIDToRTTI(ClassID::CilBehaviour);
    // The two directions are not inverse. CilBehaviour's type leads to the Behaviour class, but
    // that class leads back to Behaviour's type; mapping it to CilBehaviour would give plain
    // behaviours the wrong engine type.
    EXPECT_EQ(GetScriptingClassMaps().GetClassForTypeIndex(cilBehaviourType->typeIndex), behaviour);
    EXPECT_EQ(GetScriptingClassMaps().GetTypeForClass(behaviour), Object::ClassIDToRTTI(ClassID::Behaviour));
    EXPECT_EQ(manager->GetMessageArgumentType(qorv_defaults.int32Class)->persistentTypeID, 100000);
}

// The script runtime's module fills the player loop's Game Center step.
TEST_F(ScriptingManagerStartup, TheGameCenterStepIsAPhaseOfTheLoop)
{
    ASSERT_TRUE(m_Started);
    // Compares the address in the slot and does not run the step.
    EXPECT_EQ(GetPlayerLoopCallbacks().slots[kPlayerLoopGameCenterStep], &DeliverNextGameCenterCallback);
}

TEST_F(ScriptingManagerStartup, TheCoreClassTableIsBuiltOnceAndLogsItsMissingRequiredClasses)
{
    ASSERT_TRUE(m_Started);
    // The message is logged while the table is built, so a count of 1 also shows that the table
    // was not built a second time.
    EXPECT_EQ(CountContaining(m_Log, "Unable to find type [VexelEngine.dll]VexelEngine.Keyframe"), 1u);
    // An optional class is missing silently.
    EXPECT_EQ(CountContaining(m_Log, "VexelEngine.WWW"), 0u);
    EXPECT_NE(GetCoreScriptingClasses()->object, nullptr);
    // A missing required class leaves a null entry and does not stop the start, so users of the
    // table have to check the entries they need.
    EXPECT_EQ(GetCoreScriptingClasses()->keyframe, nullptr);
}

// A file holding a script asset (path id 1), a game object (2) and its script behaviour (3) naming
// the asset by "m_Script"; the script names `className` of the tests' "Scripts" namespace.
bool WriteScriptedObject(const std::string& path, const char* objectName, const char* className)
{
    // The script is produced unbound: Init only records the names, and no class has to exist for
    // them. This is what lets the missing-class test write a script called "NoSuchScript".
    CilScript* script = static_cast<CilScript*>(
        Object::Produce(CilScript::GetTypeStatic(), 0, kMemBaseObject, kCreateObjectDefault));
    script->Reset();
    script->Init(className, "Scripts", "VexelEngine.dll", false);
    GameObject* gameObject = CreateGameObject(objectName, nullptr);
    auto* behaviour = static_cast<CilBehaviour*>(AddComponentUnchecked(*gameObject, ClassID::CilBehaviour));
    behaviour->SetScript(script);
    SerializedFileWriter writer;
    // The ids given here, 1 to 3, are the ones the tests look the objects up by after loading. The
    // chain stops at the first failure, so an incomplete file is not written.
    const bool ok = writer.AddObject(*script, 1) && writer.AddObject(*gameObject, 2) &&
                    writer.AddObject(*behaviour, 3) && writer.WriteToFile(path.c_str(), path.c_str());
    // Destroying the game object takes its behaviour along, and only then is the script it used
    // deleted. Nothing of the originals is left to be mistaken for the loaded objects.
    DestroyObjectImmediate(gameObject, true);
    Object::DeleteObjectInternal(script);
    return ok;
}

TEST_F(ScriptingManagerStartup, AScriptBehaviourReadsBackBoundToItsScriptsClassWithAManagedInstance)
{
    ASSERT_TRUE(m_Started);
    const std::string path = m_Temp.Path() + "/scripted";
    ASSERT_TRUE(WriteScriptedObject(path, "Hero", "LifecycleScript"));

    PersistentManager* manager = GetPersistentManagerInstance();
    // LoadFileCompletely returns an error code, and 0 is success.
    ASSERT_EQ(manager->LoadFileCompletely(path.c_str()), 0);
    auto* behaviour = dynamic_cast<CilBehaviour*>(
        Object::IDToPointer(manager->GetInstanceIDFromPathAndLocalIdentifier(path.c_str(), 3)));
    ASSERT_NE(behaviour, nullptr);
    CilScript* script = behaviour->GetScript().Dereference();
    ASSERT_NE(script, nullptr);
    // The script reference is stored as a path id within the file, so it has to resolve to the
    // object that loading made for id 1.
    EXPECT_EQ(script->GetInstanceID(), manager->GetInstanceIDFromPathAndLocalIdentifier(path.c_str(), 1));
    QorvClass* klass = GetCilManager().FindClass("VexelEngine.dll", "Scripts", "LifecycleScript");
    ASSERT_NE(klass, nullptr);
    EXPECT_EQ(behaviour->GetClass(), klass);
    ASSERT_NE(behaviour->GetCachedScriptingObject(), nullptr);
    // The managed instance exists although nothing has woken: binding and field reading happen at
    // load, and Awake is separate.
    EXPECT_EQ(behaviour->GetCachedScriptingObject()->klass, klass);
    // The game object of an asset file is never active: nothing woke.
    EXPECT_FALSE(behaviour->IsAwakeCalled());
    EXPECT_FALSE(behaviour->GetUpdateNode().IsInList());
    manager->UnloadStream(path.c_str(), true);
}

TEST_F(ScriptingManagerStartup, AScriptBehaviourWhoseClassIsMissingKeepsNoInstanceAndNamesItsGameObject)
{
    ASSERT_TRUE(m_Started);
    const std::string path = m_Temp.Path() + "/lost";
    ASSERT_TRUE(WriteScriptedObject(path, "Lost", "NoSuchScript"));

    const bool wasPlaying = IsWorldPlaying();
    SetIsWorldPlaying(true);
    // Created after the file is written, so that messages about the missing class from the writing
    // step do not satisfy the check below.
    LogCapture log;
    PersistentManager* manager = GetPersistentManagerInstance();
    // The result is kept and asserted only after the playing state is restored. A failed ASSERT
    // returns at once and would otherwise leave the global flag set for later tests.
    const int32_t result = manager->LoadFileCompletely(path.c_str());
    SetIsWorldPlaying(wasPlaying);
    ASSERT_EQ(result, 0);
    auto* behaviour = dynamic_cast<CilBehaviour*>(
        Object::IDToPointer(manager->GetInstanceIDFromPathAndLocalIdentifier(path.c_str(), 3)));
    ASSERT_NE(behaviour, nullptr);
    // The reference to the script asset survives, because the asset itself loads. Only the class
    // is missing, so only the managed instance is.
    EXPECT_FALSE(behaviour->GetScript().IsNull());
    EXPECT_EQ(behaviour->GetCachedScriptingObject(), nullptr);
    EXPECT_TRUE(log.Contains("The referenced script on this Behaviour (Game Object 'Lost') is missing!"));
    manager->UnloadStream(path.c_str(), true);
}

// --- Script fields in serialized files ------------------------------------------------------------

QorvObject* NewScriptObject(const char* namespaceName, const char* name)
{
    // Allocation alone runs no constructor. The call that follows matters for wrapper classes,
    // whose native value is made there. The class has to exist in the tests' assembly, since the
    // lookup is used unchecked.
    QorvObject* object = qorv_object_new(GetCilManager().FindClass("VexelEngine.dll", namespaceName, name));
    Scripting::RunParameterlessConstructor(object);
    return object;
}

// Reads the native pointer that a wrapper object keeps at a fixed offset. Nothing checks T, so it
// has to be the native type that belongs to the wrapper's class, and the constructor must have run
// first.
template <class T> T* NativeValueOf(QorvObject* wrapper)
{
    return *reinterpret_cast<T**>(reinterpret_cast<char*>(wrapper) + kNativePointerOffset);
}

// Takes the element class from the declared field, so that the array fits the field it is meant
// for. It is only returned; the caller stores it.
QorvArray* NewArrayOf(QorvObject* holder, const char* fieldName, int32_t length)
{
    const QorvField* field = qorv::vm::Class::GetFieldFromName(holder->klass, fieldName);
    return Scripting::NewArray(ScriptArrayFieldAccessor::GetElementClass(field), length);
}

// Every field of the script set to a value of its own.
void FillEverything(SerializationTests_Everything_t* e)
{
    // The owner field is left to the caller, because its value depends on the game object the
    // script sits on.
    QorvObject* self = &e->object;
    e->i8 = -8, e->u8 = 8, e->i16 = -16, e->u16 = 16, e->i32 = -32, e->u32 = 32;
    // Both 64-bit values need more than 32 bits, and the unsigned one has its top bit set, so a
    // lost half, exchanged halves or a wrong sign would show.
    e->i64 = -0x123456789, e->u64 = 0xFEDCBA9876543210u, e->f32 = 0.25f, e->f64 = -1.5;
    e->flag = 1, e->letter = 'Z', e->count = 1;
    e->text = Scripting::NewStringFromUTF8("every kind");
    e->bytes = NewArrayOf(self, "bytes", 3);
    for (int i = 0; i < 3; ++i)
        static_cast<uint8_t*>(Scripting::GetArrayElementAddress(e->bytes, i, 1))[0] = uint8_t(i + 1);
    // Only element 1 is set and element 0 stays 0, so the value's position in the array is checked
    // as well.
    e->ints = NewArrayOf(self, "ints", 2);
    static_cast<int32_t*>(Scripting::GetArrayElementAddress(e->ints, 1, 4))[0] = 77;
    e->flags = NewArrayOf(self, "flags", 1);
    static_cast<uint8_t*>(Scripting::GetArrayElementAddress(e->flags, 0, 1))[0] = 1;
    // Element 0 stays null, which puts a missing string in front of a present one.
    e->texts = NewArrayOf(self, "texts", 2);
    Scripting::SetArrayElement(e->texts, 1,
                               reinterpret_cast<QorvObject*>(Scripting::NewStringFromUTF8("two")));
    e->position = Vector3f(1, 2, 3), e->uv = Vector2f(4, 5), e->tangent = Vector4f(6, 7, 8, 9);
    e->area = Rectf(10, 11, 12, 13), e->rotation = Quaternionf(0, 0, 1, 0);
    // Sixteen different values, 0 to 15, so that exchanged or transposed matrix elements cannot go
    // unnoticed.
    for (int i = 0; i < 16; ++i)
        e->matrix.m_Data[i] = float(i);
    e->box.SetCenterAndExtent(Vector3f(1, 1, 1), Vector3f(2, 2, 2));
    e->tint = ColorRGBAf(0.5f, 0.25f, 1, 1), e->tint32.SetUInt32(0x04030201u), e->mask.m_Bits = 0x21;
    e->positions = NewArrayOf(self, "positions", 1);
    *static_cast<Vector3f*>(Scripting::GetArrayElementAddress(e->positions, 0, sizeof(Vector3f))) =
        Vector3f(3, 2, 1);
    e->inner = reinterpret_cast<SerializationTests_Inner_t*>(NewScriptObject("SerializationTests", "Inner"));
    e->inner->value = 41;
    e->point.x = 5, e->point.y = 6;
    e->points = NewArrayOf(self, "points", 2);
    // Points are 8 bytes apart with x first, so index 1 of the second element's address is its y.
    static_cast<int32_t*>(Scripting::GetArrayElementAddress(e->points, 1, 8))[1] = 9;
    e->inners = NewArrayOf(self, "inners", 1);
    QorvObject* item = NewScriptObject("SerializationTests", "Inner");
    reinterpret_cast<SerializationTests_Inner_t*>(item)->value = 42;
    Scripting::SetArrayElement(e->inners, 0, item);
    QorvObject* curve = NewScriptObject("VexelEngine", "AnimationCurve");
    const Keyframe keys[] = {Keyframe(0.0f, 1.0f), Keyframe(1.0f, 3.0f)};
    // The keys go into the native curve behind the wrapper, because the managed object holds only
    // the pointer to it.
    NativeValueOf<AnimationCurve>(curve)->SetKeys(keys, 2);
    e->curve = reinterpret_cast<decltype(e->curve)>(curve);
    QorvObject* gradient = NewScriptObject("VexelEngine", "Gradient");
    NativeValueOf<Gradient>(gradient)->SetMode(1);
    e->gradient = reinterpret_cast<decltype(e->gradient)>(gradient);
    QorvObject* offset = NewScriptObject("VexelEngine", "RectOffset");
    *NativeValueOf<RectOffset>(offset) = RectOffset{1, 2, 3, 4};
    e->offset = reinterpret_cast<decltype(e->offset)>(offset);
    e->offsets = NewArrayOf(self, "offsets", 1);
    QorvObject* element = NewScriptObject("VexelEngine", "RectOffset");
    *NativeValueOf<RectOffset>(element) = RectOffset{5, 6, 7, 8};
    Scripting::SetArrayElement(e->offsets, 0, element);
}

// The script fields as the writer streams them, without the trailing reference (12 bytes).
std::vector<uint8_t> ValueStream(CilBehaviour& behaviour)
{
    // The stream serves as a fingerprint of all field values: two instances are equal when their
    // streams are. The reference at the end is cut off because the loaded game object has another
    // id than the one written, so the reference has to remain the last field of the script.
    dynamic_array<uint8_t> bytes(kMemTempAlloc);
    MemoryCacheWriter memory(bytes);
    StreamedWriter writer;
    writer.GetCachedWriter().InitWrite(memory);
    QorvObject* instance = behaviour.GetCachedScriptingObject();
    TransferScriptObject(writer, instance, instance->klass, behaviour.GetScriptCache());
    // Completes the writer before bytes is read; until then data can still sit in its cache.
    writer.CompleteWriting();
    // The range built below ends 12 bytes before the end, which needs a stream of at least that
    // length.
    EXPECT_GE(bytes.size(), 12u);
    return std::vector<uint8_t>(bytes.begin(), bytes.end() - 12);
}

// A field of the script object, by name; `extra` bytes into it.
template <class T> T& FieldOf(QorvObject* holder, const char* name, size_t extra = 0)
{
    // The offset is counted from the start of the object, header included. With extra 4, the
    // second member of an embedded {int, colour} struct is reached through the struct's own field
    // name.
    const QorvField* field = qorv::vm::Class::GetFieldFromName(holder->klass, name);
    EXPECT_NE(field, nullptr) << name;
    return *reinterpret_cast<T*>(reinterpret_cast<uint8_t*>(holder) + field->offset + extra);
}

uint8_t* BytesOf(QorvArray* array, size_t elementSize)
{
    return static_cast<uint8_t*>(Scripting::GetArrayElementAddress(array, 0, elementSize));
}

// A new list of `count` zeroed elements in the holder's field; its item bytes.
uint8_t* NewListOf(QorvObject* holder, const char* name, int32_t count, size_t elementSize)
{
    const QorvField* field = qorv::vm::Class::GetFieldFromName(holder->klass, name);
    // The list's constructor is not run. The items and the count are set directly below, and those
    // are the two things the serialization looks at.
    QorvObject* list = qorv_object_new(qorv::vm::Class::FromType(field->type));
    const QorvField* items = Scripting::GetGenericListItemsField(list->klass);
    QorvArray* array = Scripting::NewArray(ScriptArrayFieldAccessor::GetElementClass(field), count);
    FieldOf<QorvArray*>(list, items->name) = array;
    // The list's count follows its items.
    FieldOf<int32_t>(list, items->name, sizeof(QorvArray*)) = count;
    FieldOf<QorvObject*>(holder, name) = list;
    return BytesOf(array, elementSize);
}

// Four bytes first, first + 1, ... into a colour.
void SetRgba(uint8_t* colour, int first)
{
    // For example, first 5 gives r 5, g 6, b 7, a 8.
    for (int i = 0; i < 4; ++i)
        colour[i] = uint8_t(first + i);
}

// Every Color32 layout of the script: alone, in an array, in a struct, in an array of structs
// (x, then the colour: 8 bytes), in a list, and in a nested class and an array of them.
void FillTints(QorvObject* o)
{
    // The colours are numbered without a gap from 1 to 56, so each of their bytes is unique within
    // the object, and a swapped or misplaced one shows where it came from.
    SetRgba(&FieldOf<uint8_t>(o, "tint"), 1);
    QorvArray* tints = NewArrayOf(o, "tints", 2);
    FieldOf<QorvArray*>(o, "tints") = tints;
    SetRgba(BytesOf(tints, 4), 5);
    SetRgba(BytesOf(tints, 4) + 4, 9);
    // The int beside the colour has four different bytes. In a file of the other byte order it
    // must be swapped while the colour next to it must not be.
    FieldOf<int32_t>(o, "point") = 0x0A0B0C0D;
    SetRgba(&FieldOf<uint8_t>(o, "point", 4), 13);
    QorvArray* points = NewArrayOf(o, "points", 2);
    FieldOf<QorvArray*>(o, "points") = points;
    for (int i = 0; i < 2; ++i)
    {
        // x becomes 0 and then 1, copied as raw bytes. The colours start at 17 and 21, 4 bytes
        // into each 8-byte element.
        std::memcpy(BytesOf(points, 8) + 8 * i, &i, 4);
        SetRgba(BytesOf(points, 8) + 8 * i + 4, 17 + 4 * i);
    }
    uint8_t* listed = NewListOf(o, "listed", 3, 4);
    // The three colours of the list start at 25, 29 and 33.
    for (int i = 0; i < 3; ++i)
        SetRgba(listed + 4 * i, 25 + 4 * i);
    QorvObject* box = NewScriptObject("SerializationTests", "TintedBox");
    FieldOf<QorvObject*>(o, "box") = box;
    FieldOf<int32_t>(box, "point") = 5;
    SetRgba(&FieldOf<uint8_t>(box, "point", 4), 37);
    QorvArray* boxTints = NewArrayOf(box, "tints", 1);
    FieldOf<QorvArray*>(box, "tints") = boxTints;
    SetRgba(BytesOf(boxTints, 4), 41);
    SetRgba(NewListOf(box, "listed", 1, 4), 45);
    QorvArray* boxes = NewArrayOf(o, "boxes", 1);
    FieldOf<QorvArray*>(o, "boxes") = boxes;
    QorvObject* element = NewScriptObject("SerializationTests", "TintedBox");
    // The element's tints array is left as its constructor made it, so the stream also holds a
    // nested object that was filled only in part.
    Scripting::SetArrayElement(boxes, 0, element);
    SetRgba(&FieldOf<uint8_t>(element, "point", 4), 49);
    SetRgba(NewListOf(element, "listed", 1, 4), 53);
}

// The script fields as the writer streams them, in the machine's byte order.
std::vector<uint8_t> ScriptStream(CilBehaviour& behaviour)
{
    // Keeps the whole stream, where ValueStream drops the last 12 bytes: the fields compared this
    // way hold no reference whose id could change on loading.
    dynamic_array<uint8_t> bytes(kMemTempAlloc);
    MemoryCacheWriter memory(bytes);
    StreamedWriter writer;
    writer.GetCachedWriter().InitWrite(memory);
    QorvObject* instance = behaviour.GetCachedScriptingObject();
    TransferScriptObject(writer, instance, instance->klass, behaviour.GetScriptCache());
    writer.CompleteWriting();
    return std::vector<uint8_t>(bytes.begin(), bytes.end());
}

// A Color32 keeps its bytes r, g, b, a in every layout through a serialized file in either byte
// order, with and without type trees, and through the stored fields that a behaviour read before
// its script keeps until it wakes.
TEST_F(ScriptingManagerStartup, AColor32KeepsItsBytesThroughASerializedFileInEveryLayout)
{
    ASSERT_TRUE(m_Started);
    QorvClass* klass = GetCilManager().FindClass("VexelEngine.dll", "SerializationTests", "TintedScript");
    ASSERT_NE(klass, nullptr);
    // Two byte orders, with and without type trees, and two script ids make eight files. Script id
    // 9 lies above the behaviour's 3, so the behaviour is read before its script; id 1 gives the
    // usual order.
    for (const bool bigEndian : {false, true})
        for (const bool typeTrees : {true, false})
            for (const int64_t scriptPathID : {1, 9})
            {
                // The name does double duty: it keeps the eight paths apart, and through
                // SCOPED_TRACE it tells which combination failed.
                const std::string name = std::string(bigEndian ? "big-endian" : "little-endian") +
                                         (typeTrees ? "" : "-without-type-trees") +
                                         (scriptPathID == 9 ? "-script-last" : "");
                SCOPED_TRACE(name);
                const std::string path = m_Temp.Path() + "/tints-" + name;
                std::vector<uint8_t> written;
                {
                    CilScript* script = CreateCilScriptForClass(klass);
                    ASSERT_NE(script, nullptr);
                    GameObject* gameObject = CreateGameObject("Tinted", nullptr);
                    auto* behaviour =
                        static_cast<CilBehaviour*>(AddComponentUnchecked(*gameObject, ClassID::CilBehaviour));
                    behaviour->SetScript(script);
                    ASSERT_NE(behaviour->GetCachedScriptingObject(), nullptr);
                    FillTints(behaviour->GetCachedScriptingObject());
                    // Taken from the original instance before it is destroyed, as the expected
                    // value for the loaded one.
                    written = ScriptStream(*behaviour);
                    SerializedFileWriter writer(bigEndian);
                    // Chosen before the first AddObject, so that it holds for all three objects.
                    writer.SetWritesTypeTrees(typeTrees);
                    ASSERT_TRUE(writer.AddObject(*script, scriptPathID) && writer.AddObject(*gameObject, 2) &&
                                writer.AddObject(*behaviour, 3) &&
                                writer.WriteToFile(path.c_str(), path.c_str()));
                    DestroyObjectImmediate(gameObject, true);
                    Object::DeleteObjectInternal(script);
                }
                PersistentManager* manager = GetPersistentManagerInstance();
                LogCapture log;
                ASSERT_EQ(manager->LoadFileCompletely(path.c_str()), 0);
                EXPECT_EQ(log.Count(kLogTypeError), 0u);
                auto* behaviour = dynamic_cast<CilBehaviour*>(
                    Object::IDToPointer(manager->GetInstanceIDFromPathAndLocalIdentifier(path.c_str(), 3)));
                ASSERT_NE(behaviour, nullptr);
                QorvObject* read = behaviour->GetCachedScriptingObject();
                ASSERT_NE(read, nullptr);
                // Looks at the object's memory directly and so does not depend on the writer that
                // ScriptStream uses for the comparison after it.
                const uint8_t* tint = &FieldOf<uint8_t>(read, "tint");
                EXPECT_EQ(std::vector<uint8_t>(tint, tint + 4), (std::vector<uint8_t>{1, 2, 3, 4}));
                EXPECT_EQ(ScriptStream(*behaviour), written);
                // Each pass unloads its file before the next one is written and loaded.
                manager->UnloadStream(path.c_str(), true);
            }
}

TEST_F(ScriptingManagerStartup, AScriptWithAFieldOfEveryKindRoundTripsThroughASerializedFile)
{
    ASSERT_TRUE(m_Started);
    for (bool bigEndian : {false, true})
    {
        const std::string path = m_Temp.Path() + (bigEndian ? "/everything-big" : "/everything");
        std::vector<uint8_t> written;
        {
            CilScript* script = CreateCilScriptForClass(
                GetCilManager().FindClass("VexelEngine.dll", "SerializationTests", "Everything"));
            ASSERT_NE(script, nullptr);
            GameObject* gameObject = CreateGameObject("Holder", nullptr);
            auto* behaviour =
                static_cast<CilBehaviour*>(AddComponentUnchecked(*gameObject, ClassID::CilBehaviour));
            behaviour->SetScript(script);
            auto* everything =
                reinterpret_cast<SerializationTests_Everything_t*>(behaviour->GetCachedScriptingObject());
            ASSERT_NE(everything, nullptr);
            FillEverything(everything);
            // FillEverything has no game object to point at, so the reference is set here, to the
            // managed object of the behaviour's own game object.
            everything->owner = reinterpret_cast<decltype(everything->owner)>(
                Scripting::GetOrCreateManagedObject(gameObject));
            // Has to follow the filling and precede the destruction below, since it reads the live
            // instance.
            written = ValueStream(*behaviour);
            SerializedFileWriter writer(bigEndian);
            ASSERT_TRUE(writer.AddObject(*script, 1) && writer.AddObject(*gameObject, 2) &&
                        writer.AddObject(*behaviour, 3) && writer.WriteToFile(path.c_str(), path.c_str()));
            DestroyObjectImmediate(gameObject, true);
            Object::DeleteObjectInternal(script);
        }

        PersistentManager* manager = GetPersistentManagerInstance();
        LogCapture log;
        ASSERT_EQ(manager->LoadFileCompletely(path.c_str()), 0);
        EXPECT_EQ(log.Count(kLogTypeError), 0u) << bigEndian;
        auto* behaviour = dynamic_cast<CilBehaviour*>(
            Object::IDToPointer(manager->GetInstanceIDFromPathAndLocalIdentifier(path.c_str(), 3)));
        ASSERT_NE(behaviour, nullptr);
        ASSERT_NE(behaviour->GetCachedScriptingObject(), nullptr);
        // Covers all fields except the cut-off reference, which is checked on its own further
        // down.
        EXPECT_EQ(ValueStream(*behaviour), written) << bigEndian;
        auto* everything =
            reinterpret_cast<SerializationTests_Everything_t*>(behaviour->GetCachedScriptingObject());
        // Checked directly as well: a 64-bit value is swapped over all 8 bytes, not as two words
        // that keep their places.
        EXPECT_EQ(everything->u64, 0xFEDCBA9876543210u);
        ASSERT_NE(everything->curve, nullptr);
        EXPECT_EQ(
            NativeValueOf<AnimationCurve>(reinterpret_cast<QorvObject*>(everything->curve))->GetKeyCount(),
            2);
        // The reference within the file comes back as the loaded game object.
        GameObject* owner = behaviour->GetGameObjectPtr();
        ASSERT_NE(owner, nullptr);
        // The comparison is by object: the field has to hold the very managed object that stands
        // for the loaded game object, not a second wrapper of it.
        EXPECT_EQ(reinterpret_cast<QorvObject*>(everything->owner),
                  Scripting::GetOrCreateManagedObject(owner))
            << bigEndian;
        manager->UnloadStream(path.c_str(), true);
    }
}

// --- Stored fields of script behaviours read without binding ------------------------------------

// How a stored-settings file is written: an unresolved script names its class without binding
// it, so its behaviours are written without fields.
struct StoredSettingsFile
{
    bool bigEndian;
    bool typeTrees;
    // True by default, so the two-value forms used in the tests describe a bound script, and only
    // the unresolved cases name a third value.
    bool resolved = true;
};

// A file of two StoredSettings behaviours, each on a game object with a Transform: "Settings"
// (speed 7, title "stored title", target the game object "Target", laps 3, 5, 8, marks "Settings",
// none, "Target") and the one on "Target" (speed 9, title "second", nothing else). The script asset
// is at path id `scriptPathID`, the others at 2 to 7: a higher script id makes the behaviours be
// read before their script.
bool WriteStoredSettings(const std::string& path, int64_t scriptPathID, const StoredSettingsFile& form)
{
    QorvClass* klass = GetCilManager().FindClass("VexelEngine.dll", "Scripts", "StoredSettings");
    CilScript* script = nullptr;
    if (form.resolved)
    {
        // A class that cannot be found leaves the script null, and the function then returns false
        // before it has made any game object.
        script = klass != nullptr ? CreateCilScriptForClass(klass) : nullptr;
    }
    else
    {
        script = static_cast<CilScript*>(
            Object::Produce(CilScript::GetTypeStatic(), 0, kMemBaseObject, kCreateObjectDefault));
        script->Reset();
        // The names are right, but nothing is bound to them, so the behaviours below get no
        // managed instance and have no fields to write.
        script->Init("StoredSettings", "Scripts", "VexelEngine.dll", false);
    }
    if (script == nullptr)
        return false;
    // The component names end with a null pointer, as the variable argument list needs.
    GameObject* holder = CreateGameObject("Settings", "Transform", nullptr);
    GameObject* target = CreateGameObject("Target", "Transform", nullptr);
    auto* first = static_cast<CilBehaviour*>(AddComponentUnchecked(*holder, ClassID::CilBehaviour));
    auto* second = static_cast<CilBehaviour*>(AddComponentUnchecked(*target, ClassID::CilBehaviour));
    first->SetScript(script);
    second->SetScript(script);
    auto* a = reinterpret_cast<Scripts_StoredSettings_t*>(first->GetCachedScriptingObject());
    auto* b = reinterpret_cast<Scripts_StoredSettings_t*>(second->GetCachedScriptingObject());
    // Checks that the setup matches the form asked for: a resolved script has to give both
    // behaviours an instance. With an unresolved one both are null, so the left side is false and
    // equals resolved.
    bool ok = (a != nullptr && b != nullptr) == form.resolved;
    if (ok && a != nullptr)
    {
        a->speed = 7;
        a->title = Scripting::NewStringFromUTF8("stored title");
        QorvObject* self = &a->object;
        a->target = reinterpret_cast<VexelEngine_GameObject_t*>(Scripting::GetOrCreateManagedObject(target));
        a->laps = NewArrayOf(self, "laps", 3);
        const int32_t laps[] = {3, 5, 8};
        for (int32_t i = 0; i < 3; ++i)
            static_cast<int32_t*>(Scripting::GetArrayElementAddress(a->laps, i, 4))[0] = laps[i];
        a->marks = NewArrayOf(self, "marks", 3);
        // Elements 0 and 2 are set and 1 stays null, so a reader that drops empty references would
        // shift the last one.
        Scripting::SetArrayElement(a->marks, 0, Scripting::GetOrCreateManagedObject(holder));
        Scripting::SetArrayElement(a->marks, 2, Scripting::GetOrCreateManagedObject(target));
        b->speed = 9;
        b->title = Scripting::NewStringFromUTF8("second");
        // Set to null explicitly, so that the second behaviour does not depend on what the
        // constructor left there.
        b->target = nullptr;
        b->laps = nullptr;
        b->marks = nullptr;
    }
    if (ok)
    {
        SerializedFileWriter writer(form.bigEndian);
        writer.SetWritesTypeTrees(form.typeTrees);
        // Ids 2 to 7 are taken by the two groups of game object, transform and behaviour, so
        // scriptPathID has to lie outside them. The tests use 1 and 9, and look the behaviours up
        // at 4 and 7.
        ok = writer.AddObject(*script, scriptPathID) && writer.AddObject(*holder, 2) &&
             writer.AddObject(*holder->GetTransform(), 3) && writer.AddObject(*first, 4) &&
             writer.AddObject(*target, 5) && writer.AddObject(*target->GetTransform(), 6) &&
             writer.AddObject(*second, 7) && writer.WriteToFile(path.c_str(), path.c_str());
    }
    // Runs on failure too. FindStoredSettingsOn searches all live behaviours by game object name,
    // so originals left behind would be found in place of the loaded ones.
    DestroyObjectImmediate(holder, true);
    DestroyObjectImmediate(target, true);
    Object::DeleteObjectInternal(script);
    return ok;
}

CilBehaviour* FindStoredSettingsOn(const char* gameObjectName)
{
    dynamic_array<Object*> all(kMemTempAlloc);
    Object::FindObjectsOfType(*CilBehaviour::GetTypeStatic(), all);
    for (Object* object : all)
    {
        auto* behaviour = static_cast<CilBehaviour*>(object);
        GameObject* gameObject = behaviour->GetGameObjectPtr();
        // The name alone is not enough, since other behaviours could sit on an object of the same
        // name, so the script's class is compared as well. Behaviours without a game object are
        // passed over, and null is returned when none fits.
        if (gameObject != nullptr && std::string(gameObject->GetName()) == gameObjectName &&
            behaviour->GetScriptFullClassName() == "Scripts.StoredSettings")
            return behaviour;
    }
    return nullptr;
}

// The fields both behaviours of WriteStoredSettings came back with: the references too when the file
// has type trees (without them the references are found only once the class is bound, after the
// file's objects are known, and read as none).
void ExpectStoredSettings(CilBehaviour* first, CilBehaviour* second, bool referencesKept)
{
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    // Once the fields have gone into the instance, the kept copy has to be gone; a behaviour that
    // still had it could apply the old values again.
    EXPECT_FALSE(first->HasKeptScriptFields());
    EXPECT_FALSE(second->HasKeptScriptFields());
    auto* a = reinterpret_cast<Scripts_StoredSettings_t*>(first->GetCachedScriptingObject());
    auto* b = reinterpret_cast<Scripts_StoredSettings_t*>(second->GetCachedScriptingObject());
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(a->speed, 7);
    EXPECT_EQ(b->speed, 9);
    // The expected objects are those of the loaded behaviours' own game objects, since target and
    // marks pointed at these two. Without kept references both are null, and the checks below then
    // expect null.
    QorvObject* settings =
        referencesKept ? Scripting::GetOrCreateManagedObject(first->GetGameObjectPtr()) : nullptr;
    QorvObject* target =
        referencesKept ? Scripting::GetOrCreateManagedObject(second->GetGameObjectPtr()) : nullptr;
    ASSERT_NE(a->title, nullptr);
    EXPECT_EQ(Scripting::StringToNative(a->title), "stored title");
    ASSERT_NE(a->laps, nullptr);
    ASSERT_EQ(a->laps->maxLength, 3);
    EXPECT_EQ(static_cast<int32_t*>(Scripting::GetArrayElementAddress(a->laps, 2, 4))[0], 8);
    EXPECT_EQ(reinterpret_cast<QorvObject*>(a->target), target);
    ASSERT_NE(a->marks, nullptr);
    // The length is 3 in either case: references that read as none still take their places in the
    // array.
    ASSERT_EQ(a->marks->maxLength, 3);
    const QorvObject* marks[3];
    for (int32_t i = 0; i < 3; ++i)
        marks[i] = *static_cast<QorvObject**>(Scripting::GetArrayElementAddress(a->marks, i, sizeof(void*)));
    EXPECT_EQ(marks[0], settings);
    EXPECT_EQ(marks[1], nullptr);
    EXPECT_EQ(marks[2], target);
    EXPECT_EQ(b->target, nullptr);
}

TEST_F(ScriptingManagerStartup, AScenesScriptFieldsReadOnTheLoadingThreadArriveBeforeAwake)
{
    ASSERT_TRUE(m_Started);
    const bool wasPlaying = IsWorldPlaying();
    // The scene is loaded as in a running game, so that Awake runs on the scripts. The previous
    // state is put back at the end.
    SetIsWorldPlaying(true);
    struct SceneCase
    {
        StoredSettingsFile form;
        const char* firstAwake;
        const char* secondAwake;
    };
    // A note lists speed, title, target, laps and a number that matches the marks that are set.
    // The first behaviour has two of three marks set, so it ends in 2 with type trees and in 0
    // without them, where the references are lost.
    const char* const kSecond = "StoredSettings.Awake 9 second null none 0";
    const char* const kConstructed = "StoredSettings.Awake 1 constructed null none 0";
    const SceneCase cases[] = {
        {{false, true}, "StoredSettings.Awake 7 stored title target 3,5,8 2", kSecond},
        {{true, true}, "StoredSettings.Awake 7 stored title target 3,5,8 2", kSecond},
        {{false, false}, "StoredSettings.Awake 7 stored title null 3,5,8 0", kSecond},
        // Behaviours written without fields wake with the constructor's values, and nothing else.
        {{false, true, false}, kConstructed, kConstructed},
        {{true, false, false}, kConstructed, kConstructed},
    };
    for (const SceneCase& c : cases)
    {
        SCOPED_TRACE(std::string(c.form.bigEndian ? "big-endian" : "little-endian") +
                     (c.form.typeTrees ? "" : " without type trees") +
                     (c.form.resolved ? "" : " unresolved"));
        // The build's second scene: the level file the scene load reads on the loading thread.
        ASSERT_TRUE(WriteStoredSettings(m_Temp.Path() + "/level1", 1, c.form));
        // Cleared after the file is written, so that notes from the behaviours made for writing it
        // do not count.
        LifecycleCalls().clear();
        // Registered and not yet awake, the behaviours have no instance and hold their fields.
        static size_t s_KeptBeforeAwake;
        // The counter is static because the callback captures nothing. A static is initialized
        // only once, so each case has to set it back to 0.
        s_KeptBeforeAwake = 0;
        // Runs between the integration of the loaded objects and their Awake. It counts the
        // behaviours that hold stored fields and have no managed instance yet.
        auto beforeAwake = [](int32_t, AwakeFromLoadQueue&, int32_t)
        {
            dynamic_array<Object*> all(kMemTempAlloc);
            Object::FindObjectsOfType(*CilBehaviour::GetTypeStatic(), all);
            for (Object* object : all)
                if (static_cast<CilBehaviour*>(object)->HasKeptScriptFields() &&
                    object->GetCachedScriptingObject() == nullptr)
                    ++s_KeptBeforeAwake;
        };
        EngineCallbacks::Get().sceneLoadedBeforeAwake.Register(beforeAwake);
        LogCapture log;
        // The name is empty, so the scene is chosen by its index 1, which is the "level1" file
        // just written.
        LoadSceneOperation* op = GetRuntimeSceneManager().LoadSceneAsyncNameIndexInternal("", 1, true, false);
        ASSERT_NE(op, nullptr);
        // Blocks until loading, integration and waking are done, so the callback has run and can
        // be taken out before any result is checked.
        GetPreloadManager().WaitForAllAsyncOperationsToComplete();
        EngineCallbacks::Get().sceneLoadedBeforeAwake.Unregister(beforeAwake);
        EXPECT_TRUE(op->IsDone());
        // The scene is fetched while the operation is still held; after Release the operation must
        // not be used.
        VexelScene* scene = op->GetScene();
        op->Release();
        EXPECT_EQ(log.Count(kLogTypeError), 0u);
        // Both behaviours of a resolved file keep their fields until they wake. The unresolved
        // files stored none, so there is nothing to keep.
        EXPECT_EQ(s_KeptBeforeAwake, c.form.resolved ? 2u : 0u);
        // Each Awake finds the stored values, not the constructor's.
        std::vector<std::string> calls = LifecycleCalls();
        // Sorting makes the check independent of which behaviour wakes first. The expected pair
        // has to be given in sorted order too, as it is: "7" comes before "9".
        std::sort(calls.begin(), calls.end());
        EXPECT_EQ(calls, (std::vector<std::string>{c.firstAwake, c.secondAwake}));
        CilBehaviour* first = FindStoredSettingsOn("Settings");
        CilBehaviour* second = FindStoredSettingsOn("Target");
        if (c.form.resolved)
            ExpectStoredSettings(first, second, c.form.typeTrees);
        if (first != nullptr)
        {
            EXPECT_TRUE(first->IsAwakeCalled());
        }
        ASSERT_NE(scene, nullptr);
        // The next case writes the same level file and searches by the same object names, so this
        // scene has to be gone first.
        EXPECT_TRUE(GetRuntimeSceneManager().UnloadScene(*scene));
    }
    SetIsWorldPlaying(wasPlaying);
}

TEST_F(ScriptingManagerStartup, ScriptFieldsReadBeforeTheirScriptArriveWhenTheBehaviourWakes)
{
    ASSERT_TRUE(m_Started);
    const StoredSettingsFile forms[] = {{false, true}, {true, true}, {false, false}, {true, false}};
    for (const StoredSettingsFile& form : forms)
    {
        const std::string name = std::string(form.bigEndian ? "big-endian" : "little-endian") +
                                 (form.typeTrees ? "" : "-without-type-trees");
        SCOPED_TRACE(name);
        const std::string path = m_Temp.Path() + "/late-script-" + name;
        // Script id 9 lies above the behaviours' 4 and 7, so they are read while their class is
        // not yet bound and have to keep their fields until they wake.
        ASSERT_TRUE(WriteStoredSettings(path, 9, form));
        PersistentManager* manager = GetPersistentManagerInstance();
        LogCapture log;
        ASSERT_EQ(manager->LoadFileCompletely(path.c_str()), 0);
        EXPECT_EQ(log.Count(kLogTypeError), 0u);
        auto behaviourAt = [&](int64_t pathID)
        {
            return dynamic_cast<CilBehaviour*>(
                Object::IDToPointer(manager->GetInstanceIDFromPathAndLocalIdentifier(path.c_str(), pathID)));
        };
        // Loaded as a plain file and not as a scene, the behaviours still have to end with an
        // instance, the stored values and no kept fields. References are expected only from the
        // forms with type trees.
        ExpectStoredSettings(behaviourAt(4), behaviourAt(7), form.typeTrees);
        manager->UnloadStream(path.c_str(), true);
    }
}
} // namespace

namespace
{
// A GUI module whose style class is the tests' Style, with the test support's native style.
class SkinStyleGUI : public IIMGUIBehaviours
{
public:
    explicit SkinStyleGUI(QorvClass* style) : m_Style(style) {}
    // The drawing half of the interface does nothing here; the test needs only the two style
    // methods at the end of the class.
    int32_t GetGUIOwnerID(QorvClass*) override { return 0; }
    void AddGUIBehaviour(ListNode&, int32_t) override {}
    bool DoGUI(CilBehaviour&, ScriptingMethodRef, CilBehaviourGUIState&, int32_t, int32_t, int32_t,
               int32_t) override
    {
        return false;
    }
    QorvClass* GetGUIStyleClass() override { return m_Style; }
    const ScriptEngineValueType* GetGUIStyleValueType() override
    {
        // A function static, so the pointer handed out stays valid after the call and is the same
        // each time.
        static const ScriptEngineValueTypeOf<GUIStyle> type;
        return &type;
    }

private:
    // Not owned; it belongs to the script runtime.
    QorvClass* m_Style;
};

// With SKARROW_WRITE_FUZZ_SEEDS set to a folder, the file is also written there as a seed of the
// serialized-file reader fuzz target (a leading flag byte 0, then the file).
void WriteSerializedFileSeed(const char* name, const std::string& path)
{
    // An unset or empty variable is the normal case, and the function then does nothing. The
    // folder has to exist already, since opening the output file does not create it.
    const char* folder = std::getenv("SKARROW_WRITE_FUZZ_SEEDS");
    if (folder == nullptr || *folder == 0)
        return;
    std::FILE* in = std::fopen(path.c_str(), "rb");
    ASSERT_NE(in, nullptr) << path;
    std::vector<uint8_t> bytes(1, 0);
    // An int and not a char, so that a byte 0xFF in the file can be told from EOF.
    int c = 0;
    while ((c = std::fgetc(in)) != EOF)
        bytes.push_back(uint8_t(c));
    std::fclose(in);
    const std::string seed = std::string(folder) + "/" + name;
    std::FILE* out = std::fopen(seed.c_str(), "wb");
    ASSERT_NE(out, nullptr) << seed;
    std::fwrite(bytes.data(), 1, bytes.size(), out);
    std::fclose(out);
}

TEST_F(ScriptingManagerStartup, AGUISkinOfStylesRoundTripsThroughASerializedFile)
{
    ASSERT_TRUE(m_Started);
    QorvClass* styleClass = GetCilManager().FindClass("VexelEngine.dll", "SerializationTests", "Style");
    ASSERT_NE(styleClass, nullptr);
    // Declared before the installed service, so it is destroyed after it: the service pointer is
    // put back while the object still exists.
    SkinStyleGUI gui(styleClass);
    ScopedEngineService<IIMGUIBehaviours*> installed(&EngineServices::imguiBehaviours, &gui);
    for (bool bigEndian : {false, true})
    {
        const std::string path = m_Temp.Path() + (bigEndian ? "/skin-big" : "/skin");
        {
            CilScript* script = CreateCilScriptForClass(
                GetCilManager().FindClass("VexelEngine.dll", "SerializationTests", "Skin"));
            ASSERT_NE(script, nullptr);
            GameObject* gameObject = CreateGameObject("Skin", nullptr);
            auto* behaviour =
                static_cast<CilBehaviour*>(AddComponentUnchecked(*gameObject, ClassID::CilBehaviour));
            behaviour->SetScript(script);
            auto* skin = reinterpret_cast<SerializationTests_Skin_t*>(behaviour->GetCachedScriptingObject());
            ASSERT_NE(skin, nullptr);
            // Pairs each style field with its name, so the four styles differ only in that name
            // and a mix-up of fields would show in it.
            const struct
            {
                const char* name;
                SerializationTests_Style_t** slot;
            } slots[] = {{"box", &skin->box},
                         {"button", &skin->button},
                         {"label", &skin->label},
                         {"window", &skin->window}};
            for (const auto& slot : slots)
            {
                QorvObject* style = NewScriptObject("SerializationTests", "Style");
                GUIStyle* native = NativeValueOf<GUIStyle>(style);
                native->name = slot.name;
                native->fontSize = 11;
                // The first two values differ from the last two, so the later check that m_Top is
                // 3 also notices an exchange of the pairs.
                native->offsets[2] = RectOffset{2, 2, 3, 3};
                native->states[1].textColor = ColorRGBAf(1.0f, 0.5f, 0.0f, 1.0f);
                *slot.slot = reinterpret_cast<SerializationTests_Style_t*>(style);
            }
            // The array holds two styles with different names; reading back index 1 as "Footnote"
            // checks the order of the elements too.
            QorvArray* custom = NewArrayOf(&skin->object, "customStyles", 2);
            for (int32_t i = 0; i < 2; ++i)
            {
                QorvObject* style = NewScriptObject("SerializationTests", "Style");
                NativeValueOf<GUIStyle>(style)->name = i == 0 ? "Title" : "Footnote";
                NativeValueOf<GUIStyle>(style)->wordWrap = 1;
                NativeValueOf<GUIStyle>(style)->fixedHeight = 12.5f;
                Scripting::SetArrayElement(custom, i, style);
            }
            skin->customStyles = custom;
            SerializedFileWriter writer(bigEndian);
            ASSERT_TRUE(writer.AddObject(*script, 1) && writer.AddObject(*gameObject, 2) &&
                        writer.AddObject(*behaviour, 3) && writer.WriteToFile(path.c_str(), path.c_str()));
            DestroyObjectImmediate(gameObject, true);
            Object::DeleteObjectInternal(script);
        }
        // Done as soon as the file is complete and before it is loaded, so a seed is written even
        // when the load below fails.
        WriteSerializedFileSeed(bigEndian ? "gui-skin-big-endian.bin" : "gui-skin.bin", path);

        PersistentManager* manager = GetPersistentManagerInstance();
        LogCapture log;
        ASSERT_EQ(manager->LoadFileCompletely(path.c_str()), 0);
        EXPECT_EQ(log.Count(kLogTypeError), 0u) << bigEndian;
        auto* behaviour = dynamic_cast<CilBehaviour*>(
            Object::IDToPointer(manager->GetInstanceIDFromPathAndLocalIdentifier(path.c_str(), 3)));
        ASSERT_NE(behaviour, nullptr);
        auto* skin = reinterpret_cast<SerializationTests_Skin_t*>(behaviour->GetCachedScriptingObject());
        ASSERT_NE(skin, nullptr);
        ASSERT_NE(skin->button, nullptr);
        // Reads through the new wrapper's native pointer: the values have to have reached the
        // native style, which the managed object only points to.
        const GUIStyle* native = NativeValueOf<GUIStyle>(&skin->button->object);
        EXPECT_EQ(native->name, "button");
        EXPECT_EQ(native->fontSize, 11);
        EXPECT_EQ(native->offsets[2].m_Top, 3);
        // Exact comparison works because 0.5 has an exact float value, as has the 12.5 further
        // down, and the bytes are stored unrounded.
        EXPECT_EQ(native->states[1].textColor.g, 0.5f);
        QorvArray* custom = skin->customStyles;
        ASSERT_NE(custom, nullptr);
        ASSERT_EQ(custom->maxLength, 2);
        const GUIStyle* footnote = NativeValueOf<GUIStyle>(Scripting::GetArrayElement(custom, 1));
        EXPECT_EQ(footnote->name, "Footnote");
        EXPECT_EQ(footnote->wordWrap, 1);
        EXPECT_EQ(footnote->fixedHeight, 12.5f);
        manager->UnloadStream(path.c_str(), true);
    }
}
} // namespace
