/*
 * Sends small objects through binary, type-tree, object-copy and JSON transfers and checks the
 * bytes, fields and log messages that result. The fixture starts the engine with a callback that
 * registers the two test classes, and Create then produces instances through their registered
 * type. A class describes its fields once, in a templated Transfer, and writers, readers, tree
 * generators and pointer collection all run that same function. The order of calls in Transfer
 * therefore decides the expected byte counts and JSON text. Tests that read a stored layout
 * differing from the live class build the tree and bytes by hand from the Stored structs.
 */
#include <gtest/gtest.h>
#include <cstring>
#include <set>
#include "Runtime/Engine/ClassIDs.h"
#include "Runtime/Objects/NamedObject.h"
#include "Runtime/Objects/ObjectRegistration.h"
#include "Runtime/Objects/PPtr.h"
#include "Runtime/Serialize/MemoryCacheReader.h"
#include "Runtime/Serialize/MemoryCacheWriter.h"
#include "Runtime/Serialize/Serialize.h"
#include "Runtime/Serialize/TypeTree.h"
#include "Runtime/SerializedFile/ObjectSerialization.h"
#include "Runtime/SerializedFile/TextAsset.h"
#include "TestSupport/LogCapture.h"
#include "TestSupport/TestRuntime.h"

namespace
{
// An asset that depends on another through m_Dependency and only refers to a third through
// m_Reference.
class LinkAsset : public NamedObject
{
    SK_DECLARE_OBJECT_CLASS(LinkAsset, NamedObject)
public:
    LinkAsset(MemLabelId label, ObjectCreationMode mode) : NamedObject(label, mode) {}
    void AwakeFromLoad(int32_t mode) override { m_AwakeMode = mode; }
    void CheckConsistency() override { ++m_ConsistencyChecks; }

    int32_t m_Value = 0;
    PPtr<Object> m_Dependency;
    PPtr<Object> m_Reference;
    // Stays -1 until AwakeFromLoad runs, so a test can tell an object that was only read from one
    // that was also awakened.
    int32_t m_AwakeMode = -1;
    int m_ConsistencyChecks = 0;
};

// The base goes first, so the name leads the data. Reordering these calls changes the byte layout
// and the exact JSON text expected below.
template <class TransferFunction> void LinkAsset::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_Value, "m_Value");
    // This flag is the only difference from m_Reference, and it is what makes CollectPPtrs follow
    // the pointer.
    transfer.Transfer(m_Dependency, "m_Dependency", kMetaDependency);
    transfer.Transfer(m_Reference, "m_Reference");
}
SK_IMPLEMENT_OBJECT_SERIALIZE(LinkAsset)

class OtherAsset : public NamedObject
{
    SK_DECLARE_OBJECT_CLASS(OtherAsset, NamedObject)
public:
    OtherAsset(MemLabelId label, ObjectCreationMode mode) : NamedObject(label, mode) {}
};
template <class TransferFunction> void OtherAsset::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
}
SK_IMPLEMENT_OBJECT_SERIALIZE(OtherAsset)

void RegisterTestClasses()
{
    RegisterObjectClass<LinkAsset>(ClassID::FirstTest + 1);
    RegisterObjectClass<OtherAsset>(ClassID::FirstTest + 2);
}

class ObjectSerialization : public testing::Test
{
protected:
    // The classes must be registered before Create can ask for their types. A fatal failure here
    // makes gtest skip the test body.
    void SetUp() override { ASSERT_TRUE(StartTestEngine(kEngineLevelObjectModel, &RegisterTestClasses)); }
    void TearDown() override { StopTestEngine(); }

    template <class T> T* Create()
    {
        // The cast needs no check because the type asked for is T's own.
        return static_cast<T*>(Object::Produce(T::GetTypeStatic(), 0, kMemBaseObject, kCreateObjectDefault));
    }
};
} // namespace

namespace
{
// Has the fields of TextAsset except m_PathName, under the same type name, so a tree generated
// from it describes a TextAsset stored without that field.
struct StoredTextAsset
{
    EngineString m_Name;
    EngineString m_Script;
    static const char* GetTypeString() { return "TextAsset"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_Name, "m_Name");
        transfer.Transfer(m_Script, "m_Script");
    }
};

// Stores a type as a bare 16-bit class id. The test below asks for the same field as "Type*", and
// this mismatch is what brings the conversion into play.
struct StoredID
{
    uint16_t m_Type = 0;
    static const char* GetTypeString() { return "Holder"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_Type, "m_Type");
    }
};
} // namespace

TEST_F(ObjectSerialization, WriteAndReadConsumeExactlyTheArray)
{
    LinkAsset* source = Create<LinkAsset>();
    source->SetName("source");
    source->m_Value = 42;
    // Pointing at itself gives the pointer a real id to carry through without needing a second
    // object.
    source->m_Dependency = PPtr<Object>(source->GetInstanceID());
    dynamic_array<uint8_t> data(kMemTest);
    LogCapture log;
    WriteObjectToMemory(*source, data);
    // Name (4 + 6 + 2 padding), value, two pointers.
    EXPECT_EQ(data.size(), 12u + 4u + 24u);
    LinkAsset* copy = Create<LinkAsset>();
    ReadObjectFromMemory(*copy, data);
    // Reading returns no status, so a size mismatch would show up only in the log. An empty log
    // here also proves that the message expected below comes from the shortened read.
    EXPECT_TRUE(log.Messages().empty());
    EXPECT_STREQ(copy->GetName(), "source");
    EXPECT_EQ(copy->m_Value, 42);
    EXPECT_EQ(copy->m_Dependency.GetInstanceID(), source->GetInstanceID());

    // A short array is reported.
    data.resize_uninitialized(data.size() - 1);
    // With 39 of the 40 bytes left, the data ends one byte short, inside m_Reference, the last
    // field read.
    ReadObjectFromMemory(*copy, data);
    EXPECT_TRUE(log.Contains("Error while reading serialized data."));
}

TEST_F(ObjectSerialization, TypeTreeIsRebuiltFromANewRoot)
{
    LinkAsset* asset = Create<LinkAsset>();
    TypeTree tree(kMemTest);
    // Leaves a stray named node at index 1, a place the generated tree will use itself, so a
    // generator that only appended would be caught.
    tree.AppendNode(1);
    tree.SetName(1, "left over");
    GenerateTypeTree(*asset, tree);
    EXPECT_STREQ(tree.GetName(0), "Base");
    EXPECT_STREQ(tree.GetTypeName(0), "LinkAsset");
    EXPECT_STREQ(tree.Root().FindChild("m_Value").Type(), "int");
    EXPECT_TRUE(tree.Root().FindChild("m_Dependency"));
    // Every node is searched because a surviving one could have moved to another index.
    for (size_t i = 0; i < tree.GetNodeCount(); ++i)
        EXPECT_STRNE(tree.GetName(i), "left over");
}

TEST_F(ObjectSerialization, CopySerializedCopiesStateAndAwakensTheDestination)
{
    LinkAsset* source = Create<LinkAsset>();
    source->SetName("copied");
    source->m_Value = 5;
    // A cycle: the copy must not loop.
    source->m_Dependency = PPtr<Object>(source->GetInstanceID());
    LinkAsset* destination = Create<LinkAsset>();
    CopySerialized(*source, *destination);
    EXPECT_STREQ(destination->GetName(), "copied");
    EXPECT_EQ(destination->m_Value, 5);
    // The pointer is copied as it stands: it still names the source and is not redirected to the
    // destination.
    EXPECT_EQ(destination->m_Dependency.GetInstanceID(), source->GetInstanceID());
    EXPECT_EQ(destination->m_ConsistencyChecks, 1);
    EXPECT_EQ(destination->m_AwakeMode, kAwakeFromLoadDefault);

    // Both classes derive from NamedObject, yet the shared base is not enough: the types must
    // match, and a refused copy leaves even the common name untouched.
    OtherAsset* other = Create<OtherAsset>();
    other->SetName("other");
    LogCapture log;
    CopySerialized(*other, *destination);
    EXPECT_TRUE(log.Contains("Source and Destination Types do not match"));
    EXPECT_STREQ(destination->GetName(), "copied");
    // Still 1 from the first copy, so the refused one did not reach the consistency check.
    EXPECT_EQ(destination->m_ConsistencyChecks, 1);
}

TEST_F(ObjectSerialization, CollectPPtrsFollowsDependenciesOnceThroughCycles)
{
    LinkAsset* a = Create<LinkAsset>();
    LinkAsset* b = Create<LinkAsset>();
    LinkAsset* c = Create<LinkAsset>();
    LinkAsset* unrelated = Create<LinkAsset>();
    a->m_Dependency = PPtr<Object>(b->GetInstanceID());
    b->m_Dependency = PPtr<Object>(c->GetInstanceID());
    c->m_Dependency = PPtr<Object>(a->GetInstanceID());        // back to the start
    a->m_Reference = PPtr<Object>(unrelated->GetInstanceID()); // not a dependency
    std::set<int32_t> collected;
    CollectPPtrs(*a, collected);
    EXPECT_EQ(collected, (std::set<int32_t>{a->GetInstanceID(), b->GetInstanceID(), c->GetInstanceID()}));

    // A long chain is walked without recursion.
    std::vector<LinkAsset*> chain;
    for (int i = 0; i < 5000; ++i)
    {
        chain.push_back(Create<LinkAsset>());
        // The first object has no predecessor, so 5000 objects make 4999 links.
        if (i != 0)
            chain[size_t(i) - 1]->m_Dependency = PPtr<Object>(chain.back()->GetInstanceID());
    }
    std::set<int32_t> all;
    CollectPPtrs(*chain.front(), all);
    // Nothing points at the front of the chain, so getting 5000 ids and not 4999 shows that the
    // starting object is collected too.
    EXPECT_EQ(all.size(), chain.size());
}

TEST_F(ObjectSerialization, TextAssetWritesItsStringsAfterTheName)
{
    TextAsset* asset = Create<TextAsset>();
    EXPECT_TRUE(asset->SetScript("hello"));
    dynamic_array<uint8_t> data(kMemTest);
    WriteObjectToMemory(*asset, data);
    // Empty name (4), "m_Script" of 5 bytes (4 + 5 + 3 padding), empty "m_PathName" (4).
    EXPECT_EQ(data.size(), 4u + 4u + 5u + 3u + 4u);
    EXPECT_STREQ(asset->GetScriptClassName(), "");

    TextAsset* other = Create<TextAsset>();
    // Passes true where the one-argument overload passes false; the stored text must come out the
    // same.
    other->SetScript("hello", 5, true);
    EXPECT_EQ(other->GetScript(), asset->GetScript());

    TypeTree tree(kMemTest);
    GenerateTypeTree(*asset, tree);
    EXPECT_STREQ(tree.GetTypeName(0), "TextAsset");
    TypeTreeIterator script = tree.Root().FindChild("m_Script");
    ASSERT_TRUE(script);
    EXPECT_STREQ(script.Type(), "string");
    // The alignment bit is masked out, leaving just the flags that Transfer passed to be compared.
    EXPECT_EQ(script.GetNode().m_MetaFlags & ~uint32_t(kMetaChildAligned), TextAsset::kScriptMetaFlags);
    EXPECT_STREQ(script.Next().Name(), "m_PathName");
    EXPECT_EQ(script.Next().GetNode().m_MetaFlags & ~uint32_t(kMetaChildAligned), uint32_t(kMetaHidden));
}

TEST_F(ObjectSerialization, TextAssetStoredWithoutPathNameReadsItsScriptThroughTheConvertingReader)
{
    // What older data holds: the name and the script only.
    StoredTextAsset stored;
    stored.m_Name = "notes";
    stored.m_Script = "line one\nline two";
    TypeTree tree(kMemTest);
    TypeTreeGenerator generator(0, tree, &stored, sizeof(stored));
    // The tree and the bytes both come from the same Transfer, so they agree on field order and
    // types.
    generator.Transfer(stored, "Base");
    dynamic_array<uint8_t> data(kMemTest);
    MemoryCacheWriter memory(data);
    StreamedWriter writer(0, kMemTest);
    writer.GetCachedWriter().InitWrite(memory);
    stored.Transfer(writer);
    // Has to come before data is read, as it finishes what the cached writer began in InitWrite.
    writer.CompleteWriting();

    TextAsset* asset = Create<TextAsset>();
    MemoryCacheReader source(data);
    TypeTreeConvertingReader reader(tree, 0, asset->GetMemoryLabel());
    reader.InitRead(source, 0, data.size());
    // TextAsset's own Transfer asks for three fields while the tree describes two; the reader goes
    // by the stored tree.
    asset->VirtualRedirectTransfer(reader);
    reader.End();
    EXPECT_STREQ(asset->GetName(), "notes");
    EXPECT_EQ(asset->GetScript(), "line one\nline two");
    // With no stored node to read from, the field keeps the empty value it was constructed with.
    EXPECT_TRUE(asset->GetPathName().empty());
}

TEST_F(ObjectSerialization, StoredClassIDsConvertToTypeRecords)
{
    // Writes one class id as a two-byte stream, reads it back as a type record and returns what
    // the converter stored.
    auto convert = [](uint16_t classID) -> const RTTI*
    {
        StoredID stored;
        stored.m_Type = classID;
        TypeTree tree(kMemTest);
        TypeTreeGenerator generator(0, tree, &stored, sizeof(stored));
        generator.Transfer(stored, "Base");
        dynamic_array<uint8_t> data(kMemTest);
        data.resize_uninitialized(2);
        std::memcpy(data.data(), &classID, 2);
        MemoryCacheReader source(data);
        TypeTreeConvertingReader reader(tree, 0, kMemTest);
        reader.InitRead(source, 0, data.size());
        // A non-null marker that is never dereferenced. Without it, the null expected for 65535
        // could not be told from a result the converter never wrote.
        const RTTI* type = reinterpret_cast<const RTTI*>(1);
        // The root has to be entered before its field can be found, and each BeginTransfer is
        // closed by its own EndTransfer, innermost first.
        reader.BeginTransfer("Base", "Holder", nullptr);
        TypeTreeConversionFunction converter = nullptr;
        EXPECT_EQ(reader.BeginTransfer("m_Type", "Type*", &converter), kStoredFieldNeedsConversion);
        EXPECT_NE(converter, nullptr);
        if (converter != nullptr)
            converter(&type, reader);
        reader.EndTransfer();
        reader.EndTransfer();
        reader.End();
        return type;
    };
    // 65535 is -1 in 16 bits and stands for no type, unlike an unknown id, which yields a
    // placeholder record.
    EXPECT_EQ(convert(65535), nullptr);
    EXPECT_EQ(convert(uint16_t(ClassID::TextAsset)), TextAsset::GetTypeStatic());
    const RTTI* unregistered = convert(7777);
    ASSERT_NE(unregistered, nullptr);
    EXPECT_STREQ(unregistered->className, "[UNREGISTERED]");
}

TEST_F(ObjectSerialization, ObjectsRoundTripThroughJSONText)
{
    LinkAsset* source = Create<LinkAsset>();
    source->SetName("linked \"asset\"");
    source->m_Value = -17;
    OtherAsset* target = Create<OtherAsset>();
    source->m_Dependency = PPtr<Object>(target->GetInstanceID());

    EngineString text(kMemTest);
    WriteObjectToJSON(*source, text);
    // The target's instance id is known only at run time, so the expected text is assembled around
    // it. It appears as m_FileID, with m_PathID 0.
    const std::string expected =
        std::string(R"({"m_Name":"linked \"asset\"","m_Value":-17,"m_Dependency":{"m_FileID":)") +
        std::to_string(target->GetInstanceID()) +
        R"(,"m_PathID":0},"m_Reference":{"m_FileID":0,"m_PathID":0}})";
    EXPECT_STREQ(text.c_str(), expected.c_str());

    LinkAsset* copy = Create<LinkAsset>();
    // Set beforehand so that the zero pointer in the text has something to overwrite.
    copy->m_Reference = PPtr<Object>(target->GetInstanceID());
    EngineString error(kMemTest);
    const std::string before = text.c_str();
    ASSERT_TRUE(ReadObjectFromJSON(*copy, text.c_str(), error)) << error.c_str();
    EXPECT_STREQ(text.c_str(), before.c_str()); // the caller's text is left alone
    EXPECT_STREQ(copy->GetName(), "linked \"asset\"");
    EXPECT_EQ(copy->m_Value, -17);
    EXPECT_EQ(copy->m_Dependency.GetInstanceID(), target->GetInstanceID());
    EXPECT_EQ(copy->m_Reference.GetInstanceID(), 0);
    EXPECT_EQ(copy->m_AwakeMode, -1); // reading does not awaken

    // Members the text lacks keep their values.
    ASSERT_TRUE(ReadObjectFromJSON(*copy, R"({"m_Value":4})", error));
    EXPECT_EQ(copy->m_Value, 4);
    EXPECT_STREQ(copy->GetName(), "linked \"asset\"");

    // The string still holds the compact JSON, so this also shows that writing replaces the old
    // content. Searching backwards from position 0 can match only at the start, making the check a
    // prefix test.
    WriteObjectToJSON(*copy, text, true);
    EXPECT_EQ(std::string(text.c_str()).rfind("{\n    \"m_Name\": \"linked", 0), 0u) << text.c_str();

    TextAsset* asset = Create<TextAsset>();
    asset->SetScript("line one\nline two");
    TextAsset* assetCopy = Create<TextAsset>();
    // The line break has to be escaped in the JSON and restored on reading for the scripts to
    // match.
    WriteObjectToJSON(*asset, text);
    ASSERT_TRUE(ReadObjectFromJSON(*assetCopy, text.c_str(), error));
    EXPECT_EQ(assetCopy->GetScript(), asset->GetScript());
}

TEST_F(ObjectSerialization, JSONTextThatIsNoObjectLeavesTheObjectAlone)
{
    LinkAsset* asset = Create<LinkAsset>();
    asset->m_Value = 8;
    LogCapture log;
    EngineString error(kMemTest);
    // m_Value is complete before the text breaks off, yet the object keeps 8, so nothing is
    // applied until the whole text has parsed.
    EXPECT_FALSE(ReadObjectFromJSON(*asset, R"({"m_Value":1,)", error));
    EXPECT_STREQ(error.c_str(), "JSON parse error: Missing a name for object member.");
    // This is well-formed JSON, so it passes the parser and is refused for its root being an
    // array.
    EXPECT_FALSE(ReadObjectFromJSON(*asset, "[1]", error));
    EXPECT_STREQ(error.c_str(), "JSON must represent an object type.");
    EXPECT_FALSE(ReadObjectFromJSON(*asset, nullptr, error));
    EXPECT_STREQ(error.c_str(), "JSON parse error: The document is empty.");
    EXPECT_EQ(asset->m_Value, 8);
    // Failures are reported through the return value and the error string, not the log.
    EXPECT_TRUE(log.Messages().empty());
}
