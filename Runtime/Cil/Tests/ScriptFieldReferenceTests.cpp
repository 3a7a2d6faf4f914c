// Script fields that refer to engine objects, and fields of the engine value classes
// (AnimationCurve, Gradient, RectOffset, the GUI module's style) that stand for native values.
#include <gtest/gtest.h>
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>
#include "Runtime/Cil/Tests/ScriptFieldTestSupport.h"
#include "Runtime/Engine/EngineServices.h"
#include "Runtime/Math/AnimationCurve.h"
#include "Runtime/Math/Gradient.h"
#include "Runtime/Math/RectOffset.h"
#include "Runtime/Objects/AddComponent.h"
#include "Runtime/Objects/DestroyObject.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Cil/ScriptingObjects.h"
#include "Runtime/Serialize/EngineSerializeTraits.h"
#include "Runtime/Serialize/PPtrRemapper.h"
#include "Runtime/Input/GUIStyle.h"
#include "TestSupport/LogCapture.h"

namespace
{
using qorv::vm::Class;

// Hands out the replacement of one instance id.
struct ReplaceID : GenerateIDFunctor
{
    // With both ids at 0 the functor changes nothing, so a test has to set the pair before it
    // hands the functor over.
    int32_t from = 0;
    int32_t to = 0;
    // Keeps repeats and zeros in the order of the calls, so a test can check which references were
    // visited and in what sequence.
    std::vector<int32_t> seen;
    // The incoming id is recorded before it is mapped, so `seen` holds the old ids and never the
    // replacements. With `from` 7 and `to` 9, an id of 7 returns 9, while 5 and 0 return
    // unchanged.
    int32_t GenerateInstanceID(int32_t id, TransferMetaFlags) override
    {
        seen.push_back(id);
        return id == from ? to : id;
    }
};

// Fixture that owns the game objects its tests create: NewGameObject puts each one on a list and
// TearDown destroys what is still there. A test that destroys an object itself has to take it off
// the list first with ForgetGameObject, or it would be destroyed twice.
class ScriptFieldReferences : public ScriptFieldTest
{
protected:
    // The base fixture is torn down last, so the game objects are destroyed while it is still set
    // up.
    void TearDown() override
    {
        for (GameObject* gameObject : m_GameObjects)
            DestroyObjectImmediate(gameObject);
        m_GameObjects.clear();
        ScriptFieldTest::TearDown();
    }

    // A game object and its managed wrapper.
    QorvObject* NewGameObject(const char* name)
    {
        GameObject* gameObject = CreateGameObject(name, nullptr);
        // Listed before the wrapper is requested, so the object is cleaned up even when the
        // expectation below fails. That check is an EXPECT because gtest's ASSERT macros cannot be
        // used in a function that returns a value.
        m_GameObjects.push_back(gameObject);
        QorvObject* wrapper = Scripting::GetOrCreateManagedObject(gameObject);
        EXPECT_NE(wrapper, nullptr);
        return wrapper;
    }
    // Gives 0 when the wrapper has lost its native object, which is also the id a reference to
    // such an object is written with.
    static int32_t InstanceIDOf(QorvObject* wrapper)
    {
        const Object* object = ScriptingWrapper::GetCachedPointer(wrapper);
        return object != nullptr ? object->GetInstanceID() : 0;
    }

    // Call this before destroying the object. The list is searched by the native pointer, and
    // destruction clears that pointer in the wrapper; the search would then find nothing, and
    // erasing the end iterator is undefined behaviour. The object must also have come from
    // NewGameObject.
    void ForgetGameObject(QorvObject* wrapper)
    {
        GameObject* gameObject = static_cast<GameObject*>(ScriptingWrapper::GetCachedPointer(wrapper));
        m_GameObjects.erase(std::find(m_GameObjects.begin(), m_GameObjects.end(), gameObject));
    }

private:
    std::vector<GameObject*> m_GameObjects;
};

// Builds the expected bytes of one reference: a 4-byte file id followed directly by an 8-byte path
// id, 12 bytes without padding, in the machine's byte order.
std::vector<uint8_t> Reference(int32_t fileID, int64_t pathID = 0)
{
    std::vector<uint8_t> bytes(12);
    std::memcpy(bytes.data(), &fileID, 4);
    // Offset 4 is not a multiple of 8, so the value is copied bytewise and not stored through an
    // int64_t pointer.
    std::memcpy(bytes.data() + 4, &pathID, 8);
    return bytes;
}

// Joins the parts without any alignment between them. The result is a separate vector, so a caller
// may pass its own buffer as a part and assign the result back to it, as the reference array test
// does to append.
std::vector<uint8_t> Concat(std::initializer_list<std::vector<uint8_t>> parts)
{
    std::vector<uint8_t> out;
    for (const std::vector<uint8_t>& part : parts)
        out.insert(out.end(), part.begin(), part.end());
    return out;
}

// The 4-byte element count that stands in front of an array's elements; a count of 0 is the whole
// of an empty array.
std::vector<uint8_t> Count(int32_t count)
{
    std::vector<uint8_t> bytes(4);
    std::memcpy(bytes.data(), &count, 4);
    return bytes;
}

// A single reference takes three nodes, while the array adds the levels vector, Array, and size
// with data before its reference members. Script fields have a `$` before the class name; the
// native members of a style, checked further down, do not.
TEST_F(ScriptFieldReferences, AReferenceIsAPersistentPointerNamedAfterItsClass)
{
    TypeTree tree(kMemTempAlloc);
    GenerateTree(tree, New("References"));
    EXPECT_EQ(Nodes(tree), (std::vector<std::string>{
                               "0 Base References",
                               "1 target PPtr<$GameObject>",
                               "2 m_FileID int",
                               "2 m_PathID SInt64",
                               "1 texture PPtr<$Texture2D>",
                               "2 m_FileID int",
                               "2 m_PathID SInt64",
                               "1 targets vector",
                               "2 Array Array",
                               "3 size int",
                               "3 data PPtr<$GameObject>",
                               "4 m_FileID int",
                               "4 m_PathID SInt64",
                           }));
    // The path id node directly follows the file id node, so `fileID + 1` reaches it. Their sizes,
    // 4 and 8, are the 12 bytes that Reference() lays out.
    const size_t fileID = FindNode(tree, "m_FileID", 2);
    EXPECT_EQ(tree.GetNode(fileID).m_ByteSize, 4);
    EXPECT_EQ(tree.GetNode(fileID + 1).m_ByteSize, 8);
    // Masked before comparing, because other flags may be set on the node as well.
    EXPECT_EQ(tree.GetNode(fileID).m_MetaFlags & kMetaHidden, kMetaHidden);
}

// The stream is 64 bytes: 12 for `target`, 12 for `texture`, 4 for the count and three times 12
// for the elements. Null fields and wrappers of destroyed objects look the same in it.
TEST_F(ScriptFieldReferences, NullAndDestroyedObjectsAreWrittenAsIdZeroAndLiveOnesReadBack)
{
    QorvObject* live = NewGameObject("Live");
    QorvObject* gone = NewGameObject("Gone");
    QorvObject* references = New("References");
    // Stored while the object is still alive, so at the time of writing the field holds a wrapper
    // that is not null. The zero id must therefore come from the missing native object and not
    // from an empty field.
    Field<QorvObject*>(references, "target") = gone;
    QorvArray* targets = NewArrayIn(references, "targets", 3);
    Scripting::SetArrayElement(targets, 0, live);
    Scripting::SetArrayElement(targets, 2, gone);
    ForgetGameObject(gone);
    DestroyObjectImmediate(static_cast<GameObject*>(ScriptingWrapper::GetCachedPointer(gone)));
    ASSERT_EQ(ScriptingWrapper::GetCachedPointer(gone), nullptr);

    // Without pointer conversion the file id carries the instance id and the path id is 0.
    const std::vector<uint8_t> bytes = Write(references);
    EXPECT_EQ(bytes, Concat({Reference(0), Reference(0), Count(3), Reference(InstanceIDOf(live)),
                             Reference(0), Reference(0)}));

    QorvObject* read = New("References");
    // The result is the position where reading ended; equality with the size shows that the whole
    // stream was consumed.
    EXPECT_EQ(Read<StreamedReader>(bytes, read), bytes.size());
    EXPECT_EQ(Field<QorvObject*>(read, "target"), nullptr);
    QorvArray* readTargets = Field<QorvArray*>(read, "targets");
    ASSERT_NE(readTargets, nullptr);
    ASSERT_EQ(readTargets->maxLength, 3);
    // Compared by wrapper identity: the id has to lead back to the existing managed object, not to
    // a second wrapper for the same game object.
    EXPECT_EQ(Scripting::GetArrayElement(readTargets, 0), live);
    EXPECT_EQ(Scripting::GetArrayElement(readTargets, 2), nullptr);

    // The converting reader reads the pointer whatever its stored type name says.
    TypeTree tree(kMemTempAlloc);
    GenerateTree(tree, references);
    QorvObject* converted = New("References");
    ReadConverted(bytes, tree, converted);
    ASSERT_NE(Field<QorvArray*>(converted, "targets"), nullptr);
    EXPECT_EQ(Scripting::GetArrayElement(Field<QorvArray*>(converted, "targets"), 0), live);
}

// The same id is stored for both fields, so only the declared class of each field can make the
// results differ.
TEST_F(ScriptFieldReferences, AnObjectOfAnotherClassThanTheFieldDeclaresReadsAsNull)
{
    QorvObject* gameObject = NewGameObject("NotATexture");
    const std::vector<uint8_t> bytes =
        Concat({Reference(InstanceIDOf(gameObject)), Reference(InstanceIDOf(gameObject)), Count(0)});
    QorvObject* read = New("References");
    Read<StreamedReader>(bytes, read);
    // This shows that the id can be resolved, so the null in `texture` below is due to the class
    // and not to an unknown id.
    EXPECT_EQ(Field<QorvObject*>(read, "target"), gameObject);
    EXPECT_EQ(Field<QorvObject*>(read, "texture"), nullptr);
}

// The array starts with length 3. Two stored references force a new array, while three fill the
// existing one in place.
TEST_F(ScriptFieldReferences, AReferenceArrayKeepsItsObjectWhenTheCountIsItsLength)
{
    QorvObject* a = NewGameObject("A");
    QorvObject* b = NewGameObject("B");
    QorvObject* c = NewGameObject("C");
    struct Case
    {
        std::vector<QorvObject*> stored;
        bool keepsArray;
    };
    const Case cases[] = {{{b, c}, false}, {{c, b, a}, true}};
    for (const Case& test : cases)
    {
        // The two leading null references are `target` and `texture`, which come before `targets`
        // in the stream.
        std::vector<uint8_t> bytes = Concat({Reference(0), Reference(0), Count(int32_t(test.stored.size()))});
        for (QorvObject* object : test.stored)
            bytes = Concat({bytes, Reference(InstanceIDOf(object))});
        QorvObject* read = New("References");
        QorvArray* three = NewArrayIn(read, "targets", 3);
        // Gives the array old content to overwrite: in the second case the stored order is c, b,
        // a, so element 0 has to change from `a` to `c`.
        Scripting::SetArrayElement(three, 0, a);
        Read<StreamedReader>(bytes, read);
        QorvArray* targets = Field<QorvArray*>(read, "targets");
        ASSERT_NE(targets, nullptr);
        EXPECT_EQ(targets == three, test.keepsArray) << test.stored.size();
        // Fatal on a mismatch, because the loop below indexes the array by the stored size.
        ASSERT_EQ(size_t(targets->maxLength), test.stored.size());
        for (size_t i = 0; i < test.stored.size(); ++i)
            EXPECT_EQ(Scripting::GetArrayElement(targets, int32_t(i)), test.stored[i]) << i;
    }
}

TEST_F(ScriptFieldReferences, TheRemapperSeesEveryIdAndWritesBackOnlyWhenAskedButReStoresAlways)
{
    QorvObject* first = NewGameObject("First");
    QorvObject* second = NewGameObject("Second");
    for (bool writeBack : {false, true})
    {
        // Each round needs a fresh object, since the transfer itself changes the fields: the
        // wrong-class `texture` is null afterwards in both rounds.
        QorvObject* references = New("References");
        Field<QorvObject*>(references, "target") = first;
        QorvArray* targets = NewArrayIn(references, "targets", 2);
        Scripting::SetArrayElement(targets, 0, first);
        Scripting::SetArrayElement(targets, 1, second);
        // A field of the wrong class is re-stored as null even without write-back.
        Field<QorvObject*>(references, "texture") = second;

        ReplaceID ids;
        ids.from = InstanceIDOf(first);
        ids.to = InstanceIDOf(second);
        PPtrRemapper remapper(0, ids, writeBack);
        TransferScriptObject(remapper, references, references->klass, nullptr);

        // The order is `target` (first), `texture` (second), then the two elements (first,
        // second). The id in `texture` is reported although its object does not fit the field, and
        // write-back has no influence on what is visited.
        EXPECT_EQ(ids.seen, (std::vector<int32_t>{ids.from, ids.to, ids.from, ids.to})) << writeBack;
        // With write-back the references to the first object become references to the second.
        // Element 1 already refers to the second object, whose id the functor leaves alone, so it
        // is the same in both rounds.
        QorvObject* expected = writeBack ? second : first;
        EXPECT_EQ(Field<QorvObject*>(references, "target"), expected) << writeBack;
        EXPECT_EQ(Field<QorvObject*>(references, "texture"), nullptr) << writeBack;
        EXPECT_EQ(Field<QorvArray*>(references, "targets"), targets) << writeBack;
        EXPECT_EQ(Scripting::GetArrayElement(targets, 0), expected) << writeBack;
        EXPECT_EQ(Scripting::GetArrayElement(targets, 1), second) << writeBack;
    }
}

// A class name of any length gives the whole type name.
TEST_F(ScriptFieldReferences, ReferenceTypeNamesAreNotCutForLongClassNames)
{
    TypeTree tree(kMemTempAlloc);
    GenerateTree(tree, New("LongReference"));
    // With the 6 characters in front and the closing bracket, the expected type name has 157
    // characters. Node 0 is the class itself, so node 1 is its first field.
    const std::string name(150, 'L');
    ASSERT_GT(tree.GetNodeCount(), 1u);
    EXPECT_EQ(std::string(tree.GetTypeName(1)), "PPtr<$" + name + ">");
}

class ScriptFieldEngineValues : public ScriptFieldTest
{
};

// Writing must not create wrappers in the source object, so the fields are checked after the Write
// call. Reading the same bytes has to create them, through the streamed reader as well as through
// the converting one.
TEST_F(ScriptFieldEngineValues, ANullFieldWritesTheDefaultValueAndStaysNullWhileReadingCreatesTheWrapper)
{
    QorvObject* values = New("EngineValues");
    const std::vector<uint8_t> bytes = Write(values);
    EXPECT_EQ(Field<QorvObject*>(values, "curve"), nullptr);
    EXPECT_EQ(Field<QorvObject*>(values, "gradient"), nullptr);
    EXPECT_EQ(Field<QorvObject*>(values, "offset"), nullptr);

    // The defaults of new native values, one after the other.
    AnimationCurve curve;
    Gradient gradient;
    RectOffset offset;
    dynamic_array<uint8_t> expected(kMemTempAlloc);
    {
        // The inner block ends the life of the writer and its memory target before `expected` is
        // compared.
        MemoryCacheWriter memory(expected);
        StreamedWriter writer;
        writer.GetCachedWriter().InitWrite(memory);
        curve.Transfer(writer);
        gradient.Transfer(writer);
        offset.Transfer(writer);
        // A null array is written like an empty one, as a count of 0. The class has two such
        // fields after the three single values, and the order of the transfers has to match the
        // order of the fields.
        int32_t empty = 0;
        writer.Transfer(empty, "offsets");
        writer.Transfer(empty, "curves");
        writer.CompleteWriting();
    }
    EXPECT_EQ(bytes, std::vector<uint8_t>(expected.begin(), expected.end()));

    for (int reader = 0; reader < 2; ++reader)
    {
        QorvObject* read = New("EngineValues");
        if (reader == 0)
        {
            Read<StreamedReader>(bytes, read);
        }
        else
        {
            TypeTree tree(kMemTempAlloc);
            GenerateTree(tree, values);
            ReadConverted(bytes, tree, read);
        }
        for (const char* name : {"curve", "gradient", "offset"})
        {
            QorvObject* wrapper = Field<QorvObject*>(read, name);
            ASSERT_NE(wrapper, nullptr) << name;
            // The three native types differ and only their presence matters here, hence the
            // untyped pointer.
            EXPECT_NE(NativeOf<void>(wrapper), nullptr) << name;
        }
    }
}

TEST_F(ScriptFieldEngineValues, ARectOffsetIsFourIntsInTheOrderLeftRightTopBottom)
{
    QorvObject* values = New("EngineValues");
    QorvObject* offset = NewOf(EngineClass("RectOffset"));
    *NativeOf<RectOffset>(offset) = RectOffset{1, 2, 3, 4};
    Field<QorvObject*>(values, "offset") = offset;
    // Element 0 stays null on purpose, so one array covers both a missing wrapper and a filled
    // one.
    QorvArray* offsets = Scripting::NewArray(EngineClass("RectOffset"), 2);
    QorvObject* element = NewOf(EngineClass("RectOffset"));
    *NativeOf<RectOffset>(element) = RectOffset{5, 6, 7, 8};
    Scripting::SetArrayElement(offsets, 1, element);
    Field<QorvArray*>(values, "offsets") = offsets;

    const std::vector<uint8_t> bytes = Write(values);
    TypeTree tree(kMemTempAlloc);
    GenerateTree(tree, values);
    const size_t node = FindNode(tree, "offset");
    // The four members are read at `node + 1` to `node + 4`, so the last of these has to exist.
    ASSERT_LT(node + 4, tree.GetNodeCount());
    EXPECT_STREQ(tree.GetTypeName(node), "RectOffset");
    const char* members[] = {"m_Left", "m_Right", "m_Top", "m_Bottom"};
    for (int i = 0; i < 4; ++i)
    {
        EXPECT_STREQ(tree.GetName(node + 1 + size_t(i)), members[i]);
        EXPECT_STREQ(tree.GetTypeName(node + 1 + size_t(i)), "int");
    }
    // After the curve and the gradient: 1, 2, 3, 4; then the array's count and elements (a null
    // element as zeros).
    const std::vector<int32_t> tail = {1, 2, 3, 4, 2, 0, 0, 0, 0, 5, 6, 7, 8, 0};
    ASSERT_GE(bytes.size(), tail.size() * 4);
    std::vector<int32_t> words(tail.size());
    std::memcpy(words.data(), bytes.data() + bytes.size() - tail.size() * 4, tail.size() * 4);
    EXPECT_EQ(words, tail);
    EXPECT_EQ(Scripting::GetArrayElement(offsets, 0), nullptr) << "writing leaves null elements null";

    // Reading into an array of the same length keeps it and its wrappers and fills the null one.
    QorvObject* read = New("EngineValues");
    QorvArray* same = Scripting::NewArray(EngineClass("RectOffset"), 2);
    QorvObject* kept = NewOf(EngineClass("RectOffset"));
    // Only element 1 gets a wrapper, so the read has to reuse one element and create the other.
    Scripting::SetArrayElement(same, 1, kept);
    Field<QorvArray*>(read, "offsets") = same;
    Read<StreamedReader>(bytes, read);
    EXPECT_EQ(*NativeOf<RectOffset>(Field<QorvObject*>(read, "offset")), (RectOffset{1, 2, 3, 4}));
    EXPECT_EQ(Field<QorvArray*>(read, "offsets"), same);
    EXPECT_EQ(Scripting::GetArrayElement(same, 1), kept);
    // `kept` is the wrapper from before the read, so its native value was updated in place.
    EXPECT_EQ(*NativeOf<RectOffset>(kept), (RectOffset{5, 6, 7, 8}));
    ASSERT_NE(Scripting::GetArrayElement(same, 0), nullptr);
    EXPECT_EQ(*NativeOf<RectOffset>(Scripting::GetArrayElement(same, 0)), RectOffset{});
}

TEST_F(ScriptFieldEngineValues, AConvertingReadGivesMembersTheDataLacksTheDefaultsNotTheOldValues)
{
    // The data of a default curve: no keys.
    QorvObject* written = New("EngineValues");
    QorvObject* curve = NewOf(EngineClass("AnimationCurve"));
    Field<QorvObject*>(written, "curve") = curve;
    const std::vector<uint8_t> bytes = Write(written);
    TypeTree tree(kMemTempAlloc);
    GenerateTree(tree, written);

    QorvObject* read = New("EngineValues");
    QorvObject* old = NewOf(EngineClass("AnimationCurve"));
    // Fetched before the read and inspected again after it, so the test expects the read to empty
    // this very curve and not to give the wrapper another one.
    AnimationCurve* native = NativeOf<AnimationCurve>(old);
    Keyframe key(1.0f, 2.0f);
    // One key is enough to tell the outcomes apart: a count of 1 at the end would mean that the
    // old content survived.
    native->SetKeys(&key, 1);
    Field<QorvObject*>(read, "curve") = old;
    ReadConverted(bytes, tree, read);
    EXPECT_EQ(Field<QorvObject*>(read, "curve"), old);
    EXPECT_EQ(native->GetKeyCount(), 0);
}

TEST_F(ScriptFieldEngineValues, TheStyleIsItsTwentySixFieldsInOrderAndReadStylesGetTheirAfterReadCall)
{
    FakeStyleGUI gui(TestClass("Style"));
    // Declared after `gui`, so it is destroyed first and the service registration ends before the
    // fake it points to goes away.
    ScopedEngineService<IIMGUIBehaviours*> registered(&EngineServices::imguiBehaviours, &gui);
    QorvObject* styles = New("Styles");
    TypeTree tree(kMemTempAlloc);
    GenerateTree(tree, styles);
    const size_t style = FindNode(tree, "style");
    ASSERT_LT(style, tree.GetNodeCount());
    EXPECT_STREQ(tree.GetTypeName(style), "GUIStyle");
    std::vector<std::string> fields;
    // Stops at the next node of depth 1, which is the following field of the class. Only nodes of
    // depth 2 are collected, so the inner members of the states, offsets and vectors are stepped
    // over.
    for (size_t i = style + 1; i < tree.GetNodeCount() && tree.GetNode(i).m_Depth > 1; ++i)
    {
        if (tree.GetNode(i).m_Depth == 2)
            fields.push_back(std::string(tree.GetName(i)) + " " + tree.GetTypeName(i));
    }
    EXPECT_EQ(fields, (std::vector<std::string>{
                          "m_Name string",
                          "m_Normal GUIStyleState",
                          "m_Hover GUIStyleState",
                          "m_Active GUIStyleState",
                          "m_Focused GUIStyleState",
                          "m_OnNormal GUIStyleState",
                          "m_OnHover GUIStyleState",
                          "m_OnActive GUIStyleState",
                          "m_OnFocused GUIStyleState",
                          "m_Border RectOffset",
                          "m_Margin RectOffset",
                          "m_Padding RectOffset",
                          "m_Overflow RectOffset",
                          "m_Font PPtr<Font>",
                          "m_FontSize int",
                          "m_FontStyle int",
                          "m_Alignment int",
                          "m_WordWrap bool",
                          "m_RichText bool",
                          "m_TextClipping int",
                          "m_ImagePosition int",
                          "m_ContentOffset Vector2f",
                          "m_FixedWidth float",
                          "m_FixedHeight float",
                          "m_StretchWidth bool",
                          "m_StretchHeight bool",
                      }));
    EXPECT_STREQ(tree.GetTypeName(FindNode(tree, "m_Background", 3)), "PPtr<Texture2D>");

    // A style read into a field, and into an array, gets its after-read call.
    QorvObject* source = NewOf(TestClass("Style"));
    // A recognisable value that has to survive the round trip.
    NativeOf<GUIStyle>(source)->fontSize = 12;
    Field<QorvObject*>(styles, "style") = source;
    QorvArray* array = Scripting::NewArray(TestClass("Style"), 1);
    Scripting::SetArrayElement(array, 0, NewOf(TestClass("Style")));
    Field<QorvArray*>(styles, "styles") = array;
    const std::vector<uint8_t> bytes = Write(styles);

    QorvObject* read = New("Styles");
    EXPECT_EQ(Read<StreamedReader>(bytes, read), bytes.size());
    QorvObject* readStyle = Field<QorvObject*>(read, "style");
    ASSERT_NE(readStyle, nullptr);
    EXPECT_EQ(NativeOf<GUIStyle>(readStyle)->fontSize, 12);
    // Exactly 1 rules out both a missed and a repeated call. The counter is not among the 26
    // streamed fields, so it cannot have come from the data.
    EXPECT_EQ(Field<int32_t>(readStyle, "afterReadCalls"), 1);
    QorvArray* readArray = Field<QorvArray*>(read, "styles");
    ASSERT_NE(readArray, nullptr);
    ASSERT_EQ(readArray->maxLength, 1);
    EXPECT_EQ(Field<int32_t>(Scripting::GetArrayElement(readArray, 0), "afterReadCalls"), 1);
}

// A style holds eight background textures and one font. The ids 7 and 5 are set directly on the
// native style, so the test needs no game objects or textures.
TEST_F(ScriptFieldEngineValues, TheRemapperVisitsTheNineReferencesOfAStyle)
{
    FakeStyleGUI gui(TestClass("Style"));
    ScopedEngineService<IIMGUIBehaviours*> registered(&EngineServices::imguiBehaviours, &gui);
    QorvObject* styles = New("Styles");
    QorvObject* style = NewOf(TestClass("Style"));
    NativeOf<GUIStyle>(style)->font.SetInstanceID(7);
    // The second state, so its id has to turn up in second place; a wrong state order would move
    // the 5.
    NativeOf<GUIStyle>(style)->states[1].background.SetInstanceID(5);
    Field<QorvObject*>(styles, "style") = style;

    ReplaceID ids;
    ids.from = 7;
    ids.to = 9;
    PPtrRemapper remapper(0, ids, true);
    TransferScriptObject(remapper, styles, styles->klass, nullptr);
    // The eight backgrounds in state order, then the font; the null array gets no elements.
    EXPECT_EQ(ids.seen, (std::vector<int32_t>{0, 5, 0, 0, 0, 0, 0, 0, 7}));
    EXPECT_EQ(Field<QorvObject*>(styles, "style"), style);
    // Write-back is on, so the replacement of 7 reaches the native style while its wrapper stays
    // the same object.
    EXPECT_EQ(NativeOf<GUIStyle>(style)->font.GetInstanceID(), 9);
}
} // namespace
