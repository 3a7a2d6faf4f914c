// The script asset: its serialized form and the conversion of old data, the names it stores for a
// class, and the cache it holds through the scripting manager.
#include <gtest/gtest.h>
#include <cstring>
#include <string>
#include "Libraries/libqorv/vm/Class.h"
#include "Runtime/Cil/CilManager.h"
#include "Runtime/Cil/CilScript.h"
#include "Runtime/Cil/CilScriptCache.h"
#include "Runtime/Cil/ScriptingClassLookup.h"
#include "Runtime/Cil/Tests/CilScriptTestManager.h"
#include "Runtime/Serialize/TypeTree.h"
#include "TestSupport/LogCapture.h"
#include "TestSupport/ObjectTransferTest.h"

namespace
{
using namespace ObjectsTest;

class CilScriptAsset : public CilScriptTestManager
{
protected:
    // The script returned here has no class yet and reports the kind kScriptKindNotInitialized. It
    // gets one by Init or by reading data, followed by AwakeFromLoad.
    CilScript* NewScript()
    {
        Object* object = Object::Produce(CilScript::GetTypeStatic(), 0, kMemBaseObject, kCreateObjectDefault);
        EXPECT_NE(object, nullptr);
        return static_cast<CilScript*>(object);
    }
};

// Data of version 1: one assembly identifier in place of the assembly name and namespace.
struct StoredScriptV1
{
    std::string m_Name;
    int32_t m_ExecutionOrder = 0;
    std::string m_ClassName;
    std::string m_AssemblyIdentifier;
    bool m_IsEditorScript = false;

    static const char* GetTypeString() { return "CilScript"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        // Stored data of version 1 is what makes the asset's reader convert. The calls below give
        // the order of the stored fields; there is no namespace and no properties hash among them.
        transfer.SetVersion(1);
        transfer.Transfer(m_Name, "m_Name");
        transfer.Transfer(m_ExecutionOrder, "m_ExecutionOrder");
        transfer.Transfer(m_ClassName, "m_ClassName");
        transfer.Transfer(m_AssemblyIdentifier, "m_AssemblyIdentifier");
        transfer.Transfer(m_IsEditorScript, "m_IsEditorScript");
    }
};

void AppendInt(dynamic_array<uint8_t>& bytes, int32_t value)
{
    // Writes the lowest byte first, whatever the byte order of the machine: -12 is 0xFFFFFFF4 and
    // gives F4 FF FF FF. The cast to unsigned makes the shift fill with zeros.
    for (int i = 0; i < 4; ++i)
        bytes.push_back(uint8_t(uint32_t(value) >> (8 * i)));
}

void AppendString(dynamic_array<uint8_t>& bytes, const char* text)
{
    const size_t length = std::strlen(text);
    AppendInt(bytes, int32_t(length));
    for (size_t i = 0; i < length; ++i)
        bytes.push_back(uint8_t(text[i]));
    // Pads to a multiple of 4 counted from the start of the buffer, not of the string. "Run" takes
    // 4 bytes of length and 3 of text, so one zero is added.
    while (bytes.size() % 4 != 0)
        bytes.push_back(0);
}

TEST_F(CilScriptAsset, RoundTripsWithItsBytesAndTheEditorFlagAsTheLastByte)
{
    CilScript* source = NewScript();
    CilScript* copy = NewScript();
    CilScript* swapped = NewScript();
    source->SetName("Run");
    source->Init("Runner", "Game.Logic", "Game.dll", true);
    source->SetExecutionOrder(-12);
    Hash128 hash;
    // Sixteen different bytes, 0xA0 to 0xAF, so that a swapped or shifted byte shows.
    for (int i = 0; i < 16; ++i)
        hash.bytes[i] = uint8_t(0xA0 + i);
    source->SetPropertiesHash(hash);

    ASSERT_TRUE(ObjectTransferRoundTrips(*source, *copy, *swapped));
    for (CilScript* read : {copy, swapped})
    {
        EXPECT_STREQ(read->GetName(), "Run");
        EXPECT_STREQ(read->GetScriptClassName(), "Runner");
        EXPECT_EQ(read->GetNamespace(), "Game.Logic");
        EXPECT_EQ(read->GetAssemblyName(), "Game.dll");
        EXPECT_TRUE(read->IsEditorScript());
        EXPECT_EQ(read->GetExecutionOrder(), -12);
        EXPECT_EQ(read->GetPropertiesHash(), hash);
    }

    // The layout is put together by hand, because a round trip also succeeds when writer and
    // reader change in the same way. A change of the order, width or padding of a field fails
    // here.
    dynamic_array<uint8_t> expected(kMemTest);
    AppendString(expected, "Run");
    AppendInt(expected, -12);
    for (uint8_t byte : hash.bytes)
        expected.push_back(byte);
    AppendString(expected, "Runner");
    AppendString(expected, "Game.Logic");
    AppendString(expected, "Game.dll");
    expected.push_back(1); // no padding after the flag
    const dynamic_array<uint8_t> written = WriteObject(*source);
    // The fields end at 8 for the name, 12 for the order, 28 for the hash, 40 for the class, 56
    // for the namespace and 68 for the assembly; the flag makes 69 bytes.
    ASSERT_EQ(written.size(), expected.size());
    EXPECT_EQ(std::memcmp(written.data(), expected.data(), expected.size()), 0);

    TypeTree tree(kMemTest);
    GenerateObjectTypeTree(*source, tree);
    EXPECT_EQ(tree.GetNode(0).m_Version, CilScript::kSerializationVersion);

    // The converting reader with the script's own tree reads the same script.
    CilScript* converted = NewScript();
    MemoryCacheReader memory(written);
    TypeTreeConvertingReader reader(tree, 0, converted->GetMemoryLabel());
    reader.InitRead(memory, 0, written.size());
    converted->VirtualRedirectTransfer(reader);
    EXPECT_FALSE(reader.GetCachedReader().IsOutOfBounds());
    // End gives the position the reader reached, so equality means it consumed the data to its
    // last byte.
    EXPECT_EQ(reader.End(), written.size());
    EXPECT_EQ(converted->GetAssemblyName(), "Game.dll");
    EXPECT_EQ(converted->GetNamespace(), "Game.Logic");
    EXPECT_TRUE(converted->IsEditorScript());
    EXPECT_EQ(converted->GetPropertiesHash(), hash);
    // The flag is the last field, so its node is the last of the tree. Comparing its flags for
    // equality also rules out an alignment flag, in keeping with the missing padding above.
    const size_t last = tree.GetNodeCount() - 1;
    EXPECT_STREQ(tree.GetName(last), "m_IsEditorScript");
    EXPECT_EQ(tree.GetNode(last).m_MetaFlags, uint32_t(kMetaHidden));
}

TEST_F(CilScriptAsset, OldDataConvertsItsAssemblyIdentifier)
{
    struct Case
    {
        const char* identifier;
        const char* assembly;
        const char* namespaceName;
    };
    // Two identifiers stand for the engine's assemblies and also give the namespace. Another one
    // is wrapped, so "Game" becomes "Assembly - " plus "Game" plus ".dll", and its namespace stays
    // empty.
    const Case cases[] = {
        {"Vexel Engine Special", "VexelEngine.dll", "VexelEngine"},
        {"Vexel Editor Special", "VexelEditor.dll", "VexelEditor"},
        {"Game", "Assembly - Game.dll", ""},
    };
    for (const Case& c : cases)
    {
        for (bool swap : {false, true})
        {
            StoredScriptV1 stored;
            stored.m_Name = "Old";
            stored.m_ExecutionOrder = 3;
            stored.m_ClassName = "Runner";
            stored.m_AssemblyIdentifier = c.identifier;
            stored.m_IsEditorScript = true;
            CilScript* script = NewScript();
            ASSERT_TRUE(ReadObjectFromStoredLayout(stored, *script, swap)) << c.identifier;
            EXPECT_EQ(script->GetAssemblyName(), c.assembly) << c.identifier;
            EXPECT_EQ(script->GetNamespace(), c.namespaceName) << c.identifier;
            EXPECT_STREQ(script->GetScriptClassName(), "Runner");
            EXPECT_EQ(script->GetExecutionOrder(), 3);
            EXPECT_TRUE(script->IsEditorScript());
        }
    }
}

TEST_F(CilScriptAsset, ANestedClassIsStoredWithItsDeclaringClassAndResolvesAgain)
{
    QorvClass* inner = Scripting::FindClassOptional("VexelEngine.dll", "VexelEngine", "Outer/Inner");
    ASSERT_NE(inner, nullptr) << "the nested test class";
    CilScript* created = CreateCilScriptForClass(inner);
    ASSERT_NE(created, nullptr);
    EXPECT_STREQ(created->GetScriptClassName(), "Outer/Inner");
    EXPECT_EQ(created->GetNamespace(), "VexelEngine");
    EXPECT_EQ(created->GetAssemblyName(), "VexelEngine.dll");
    EXPECT_EQ(created->GetScriptFullClassName(), "VexelEngine.Outer/Inner");
    EXPECT_EQ(GetScriptClassIdentifier(inner), "VexelEngine.dll:VexelEngine:Outer/Inner");
    EXPECT_EQ(created->GetClass(), inner);
    // Outer/Inner is a plain class: the cache says so.
    EXPECT_EQ(created->GetScriptKind(), kScriptKindWrongBase);
    // The manager lists the script; the look-ups find it by class and by name.
    EXPECT_EQ(FindScriptByClass(Manager().GetScripts(), inner), created);
    EXPECT_EQ(FindScriptByClassName(Manager().GetScripts(), "Outer/Inner"), created);
    // The bare name of a nested class isn't enough: the look-up goes by the stored name, which is
    // Outer/Inner.
    EXPECT_EQ(FindScriptByClassName(Manager().GetScripts(), "Inner"), nullptr);

    // A script read from data with the nested name resolves to the same class after loading.
    CilScript* loaded = NewScript();
    ASSERT_TRUE(ReadObject(*loaded, WriteObject(*created), false));
    // Reading only fills in the names; the class and its cache are looked up in AwakeFromLoad.
    EXPECT_EQ(loaded->GetScriptKind(), kScriptKindNotInitialized);
    loaded->AwakeFromLoad(0);
    EXPECT_EQ(loaded->GetClass(), inner);
}

TEST_F(CilScriptAsset, TwoScriptsOfOneClassShareOneCache)
{
    QorvClass* klass = Script("PlainStart");
    CilScript* first = CreateCilScriptForClass(klass);
    CilScript* second = NewScript();
    // The assembly is given without its .dll ending here, and the script still has to reach the
    // same class and cache.
    second->Init("PlainStart", "Scripts", "VexelEngine", false);
    second->AwakeFromLoad(0);
    ASSERT_NE(first->GetScriptCache(), nullptr);
    EXPECT_EQ(second->GetScriptCache(), first->GetScriptCache());
    // The two scripts hold one reference each on top of the initial 1, which gives 3. Deleting the
    // first script below brings it to 2, and deleting the second drops the map entry.
    EXPECT_EQ(first->GetScriptCache()->GetRefCount(), 3);
    EXPECT_EQ(Manager().GetScripts().size(), 2u);

    Object::DeleteObjectInternal(first);
    const CilScriptCache* cache = second->GetScriptCache();
    EXPECT_EQ(cache->GetRefCount(), 2);
    EXPECT_EQ(cache->klass, klass);
    EXPECT_EQ(Manager().FindScriptCache(klass), cache);
    Object::DeleteObjectInternal(second);
    EXPECT_EQ(Manager().FindScriptCache(klass), nullptr);
}

TEST_F(CilScriptAsset, AnUnknownClassGivesTheMissingKindAndAnEmptyNamespaceTheBareName)
{
    CilScript* script = NewScript();
    EXPECT_EQ(script->GetScriptKind(), kScriptKindNotInitialized);
    EXPECT_EQ(script->GetClass(), nullptr);
    script->Init("Nowhere", "", "VexelEngine.dll", false);
    // Without a namespace the full name has no leading dot.
    EXPECT_EQ(script->GetScriptFullClassName(), "Nowhere");
    // With this flag the awake skips the look-up, so the kind stays not initialized. The plain
    // awake after it looks for the class, fails and sets the missing kind; the two kinds tell a
    // class not yet sought from one not found.
    script->AwakeFromLoad(CilScript::kAwakeWithoutRebuild);
    EXPECT_EQ(script->GetScriptKind(), kScriptKindNotInitialized);
    script->AwakeFromLoad(0);
    EXPECT_EQ(script->GetScriptKind(), kScriptKindMissing);
    EXPECT_EQ(script->GetClass(), nullptr);
    EXPECT_TRUE(script->IsSelfContained());
}
TEST_F(CilScriptAsset, TheCacheLogsASignatureErrorOnceWithTheScriptAsItsContext)
{
    LogCapture log;
    CilScript* script = CreateCilScriptForClass(Script("UpdateWithParameter"));
    ASSERT_NE(script, nullptr);
    ASSERT_EQ(log.Messages().size(), 1u);
    // Building the cache logs the error, and the message carries the ID of the script for which
    // the cache was built.
    EXPECT_EQ(log.Messages()[0].instanceID, script->GetInstanceID());
    // A second script of the class takes the shared cache: nothing is logged again.
    CilScript* second = CreateCilScriptForClass(Script("UpdateWithParameter"));
    EXPECT_EQ(second->GetScriptCache(), script->GetScriptCache());
    EXPECT_EQ(log.Messages().size(), 1u);
}
} // namespace
