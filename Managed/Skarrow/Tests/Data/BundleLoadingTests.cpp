// The counted bundle instance loader in the running engine, over bundle files written with the
// engine's serialized-file and archive writers into the cache's folder: a bundle "props" holding
// the text asset "props" (the loader loads the asset of the bundle's own name).
#include <gtest/gtest.h>
#include <string>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Managed/Skarrow/Tests/SkarrowEngineTest.h"
#include "Runtime/Archives/ArchiveStorageWriter.h"
#include "Runtime/AssetBundles/AssetBundle.h"
#include "Runtime/Cil/ScriptingObjects.h"
#include "Runtime/Memory/DynamicArray.h"
#include "Runtime/Objects/DestroyObject.h"
#include "Runtime/Objects/Object.h"
#include "Runtime/PersistentManager/SerializedFileWriter.h"
#include "Runtime/SerializedFile/TextAsset.h"
#include "Skarrow/BundleCache.h"
#include "Skarrow/BundleInstanceRecords.h"
#include "SkarrowTests/BundleLoaderSteps.h"
#include "SkarrowTests/GenericInstances.h"
#include "Skarrow/GenericInstances.h"

namespace
{
class GameBundleLoading : public SkarrowEngineTest
{
protected:
    void SetUp() override
    {
        SkarrowEngineTest::SetUp();
        m_Cache = Skarrow_BundleCache_get_Instance(nullptr);
        m_Cache->folder = qorv::codegen::NewString(m_Temp.Path().c_str());
        WriteBundle("props", "props");
        m_Loader = SkarrowTests_BundleLoaderSteps_NewTextLoader(nullptr);
        SkarrowTests_BundleLoaderSteps_ResetReceived(nullptr);
    }

    template <class T> static T* Make()
    {
        return static_cast<T*>(Object::Produce(T::GetTypeStatic(), 0, kMemBaseObject, kCreateObjectDefault));
    }
    // A bundle file of that name holding one text asset of that name.
    void WriteBundle(const char* bundleName, const char* assetName)
    {
        TextAsset* text = Make<TextAsset>();
        text->SetName(assetName);
        text->SetScript("a crate");
        AssetBundle* bundle = Make<AssetBundle>();
        bundle->SetName(bundleName);
        bundle->SetAssetBundleName(bundleName);
        bundle->AddAsset(assetName, AssetInfo{0, 0, PPtr<Object>(text)});
        bundle->RebuildIndexes();
        const std::string node = std::string("CAB-") + bundleName;
        dynamic_array<uint8_t> bytes(kMemTempAlloc);
        {
            SerializedFileWriter writer;
            writer.AddObject(*bundle, 1);
            writer.AddObject(*text, 2);
            ASSERT_TRUE(writer.WriteToMemory(("archive:/" + node + "/" + node).c_str(), bytes));
        }
        Object::DeleteObjectInternal(bundle);
        Object::DeleteObjectInternal(text);
        const ArchiveFileSource files[] = {{node.c_str(), bytes.data(), bytes.size(), kNodeSerializedFile}};
        ArchiveWriteOptions options;
        uint32_t written = 0;
        ASSERT_TRUE(WriteArchiveFile((m_Temp / bundleName).c_str(), files, 1, options, &written));
    }
    void Load(const char* name)
    {
        Skarrow_BundleInstanceLoader_1_Load_VexelEngine_TextAsset(m_Loader, qorv::codegen::NewString(name),
                                                                  SkarrowTests_BundleLoaderSteps_Recorder(nullptr),
                                                                  nullptr);
    }
    Skarrow_BundleInstanceRecords_t* Records() const { return m_Loader->records; }
    int32_t Pending(const char* name) const
    {
        return Skarrow_BundleInstanceRecords_PendingCount(Records(), qorv::codegen::NewString(name), nullptr);
    }
    int32_t Instances(const char* name) const
    {
        return Skarrow_BundleInstanceRecords_InstanceCount(Records(), qorv::codegen::NewString(name), nullptr);
    }
    static int32_t ReceivedCount() { return SkarrowTests_BundleLoaderSteps_ReceivedCount(nullptr); }
    static VexelEngine_TextAsset_t* LastReceived() { return SkarrowTests_BundleLoaderSteps_LastReceived(nullptr); }

    Skarrow_BundleCache_t* m_Cache = nullptr;
    Skarrow_BundleInstanceLoader_1_VexelEngine_TextAsset_t* m_Loader = nullptr;
};

// Two loads that differ in letter case share the name; with both instances destroyed the sweep
// forgets the name and schedules one unload, which the next frame carries out.
TEST_F(GameBundleLoading, InstancesAreCountedPerNameAndTheLastOneReleasesTheBundle)
{
    Load("Props");
    Load("PROPS");
    EXPECT_EQ(ReceivedCount(), 2);
    ASSERT_NE(LastReceived(), nullptr);
    EXPECT_EQ(Pending("props"), 0);
    EXPECT_EQ(Instances("props"), 2);
    EXPECT_EQ(m_Log.Count(kLogTypeError), 0u);

    // Nothing destroyed: the sweep keeps the name.
    Skarrow_BundleCache_RaiseSweep(m_Cache, nullptr);
    EXPECT_EQ(Skarrow_BundleCache_get_ScheduledUnloadCount(m_Cache, nullptr), 0);

    // The loads gave clones: destroy them.
    dynamic_array<Object*> found(kMemTempAlloc);
    Object::FindObjectsOfType(*TextAsset::GetTypeStatic(), found);
    int32_t destroyed = 0;
    for (Object* object : found)
        if (std::string(object->GetName()).find("(Clone)") != std::string::npos)
        {
            DestroyObjectImmediate(object);
            if (++destroyed == 1)
            {
                Skarrow_BundleCache_RaiseSweep(m_Cache, nullptr);
                EXPECT_EQ(Instances("props"), 1) << "one instance still lives";
                EXPECT_EQ(Skarrow_BundleCache_get_ScheduledUnloadCount(m_Cache, nullptr), 0);
            }
        }
    EXPECT_EQ(destroyed, 2);
    Skarrow_BundleCache_RaiseSweep(m_Cache, nullptr);
    EXPECT_FALSE(Skarrow_BundleInstanceRecords_IsListed(Records(), qorv::codegen::NewString("props"), nullptr));
    EXPECT_EQ(Skarrow_BundleCache_get_ScheduledUnloadCount(m_Cache, nullptr), 1);
    Skarrow_BundleCache_RaiseSweep(m_Cache, nullptr);
    EXPECT_EQ(Skarrow_BundleCache_get_ScheduledUnloadCount(m_Cache, nullptr), 1) << "one unload, not two";
    RunFrames(3);
    EXPECT_EQ(Skarrow_BundleCache_get_ScheduledUnloadCount(m_Cache, nullptr), 0) << "unloaded in a later frame";

    // The name can be loaded again afterwards.
    Load("props");
    EXPECT_EQ(ReceivedCount(), 3);
    EXPECT_EQ(Instances("props"), 1);
    EXPECT_EQ(m_Log.Count(kLogTypeError), 0u);
}

// A bundle that is not there calls back null at once and takes its count back, so the name does
// not hold a bundle for ever; a name that leaves the folder is refused.
TEST_F(GameBundleLoading, AMissingBundleCallsBackNullAndLeavesNoCount)
{
    Load("Missing");
    EXPECT_EQ(ReceivedCount(), 1);
    EXPECT_EQ(LastReceived(), nullptr);
    EXPECT_EQ(Pending("missing"), 0);
    Skarrow_BundleCache_RaiseSweep(m_Cache, nullptr);
    EXPECT_EQ(Skarrow_BundleCache_get_ScheduledUnloadCount(m_Cache, nullptr), 0) << "no sweep without loads";
    EXPECT_EQ(m_Log.Count(kLogTypeError), 0u);

    Load("../props");
    EXPECT_EQ(ReceivedCount(), 2);
    EXPECT_EQ(LastReceived(), nullptr);
    EXPECT_TRUE(m_Log.Contains("BundleCache: refused the bundle name"));

    // A bundle without the asset: logged, called back null, no count left.
    WriteBundle("boxes", "other");
    Load("boxes");
    EXPECT_EQ(ReceivedCount(), 3);
    EXPECT_EQ(LastReceived(), nullptr);
    EXPECT_EQ(Pending("boxes"), 0);
    EXPECT_TRUE(m_Log.Contains("BundleInstanceLoader: no asset \"boxes\""));
}
} // namespace
