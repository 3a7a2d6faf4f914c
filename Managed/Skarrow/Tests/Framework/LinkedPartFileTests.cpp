// Script components whose fields refer to other script components of the same stored file: each
// reference reads back as the loaded component's managed object, whether the target is stored
// before or after the component that refers to it, and whether the file is read whole or a
// resource of it is loaded on its own.
#include <gtest/gtest.h>
#include <algorithm>
#include <atomic>
#include <iterator>
#include <chrono>
#include <cstdint>
#include <thread>
#include <string>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Managed/Skarrow/Tests/SkarrowEngineTest.h"
#include "Managed/mscorlib/GenericCollections.h"
#include "Runtime/Cil/CilBehaviour.h"
#include "Runtime/Cil/CilScript.h"
#include "Runtime/Cil/ScriptingThreads.h"
#include "Runtime/Cil/Serialization/ScriptSerialization.h"
#include "Runtime/Engine/ClassIDs.h"
#include "Runtime/Managers/ResourceManager.h"
#include "Runtime/Objects/ManagerContext.h"
#include "Runtime/Objects/AddComponent.h"
#include "Runtime/Objects/DestroyObject.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/Object.h"
#include "Runtime/Objects/PPtr.h"
#include "Runtime/PersistentManager/PersistentManager.h"
#include "Runtime/PersistentManager/SerializedFileWriter.h"
#include "SkarrowTests/DoomingAsset.h"
#include "SkarrowTests/GenericInstances.h"
#include "SkarrowTests/LinkedPart.h"
#include "SkarrowTests/PartLinks.h"
#include "TestSupport/Gate.h"

namespace LinkedPartFileTests
{
// The path ids of the script asset, the game object and the four parts.
struct Layout
{
    const char* name;
    int64_t script;
    int64_t gameObject;
    int64_t holder;
    int64_t peer;
    int64_t first;
    int64_t second;
};

class LinkedPartFiles : public SkarrowEngineTest
{
protected:
    using PartListOps = qorv::corlib::ListOps<System_Collections_Generic_List_1_SkarrowTests_LinkedPart_t,
                                              SkarrowTests_LinkedPart_t*>;

    static SkarrowTests_LinkedPart_t* Part(CilBehaviour* behaviour)
    {
        return behaviour != nullptr
                   ? reinterpret_cast<SkarrowTests_LinkedPart_t*>(behaviour->GetCachedScriptingObject())
                   : nullptr;
    }
    static CilBehaviour* NewPart(GameObject& owner, CilScript& script, int32_t mark)
    {
        auto* behaviour = static_cast<CilBehaviour*>(AddComponentUnchecked(owner, ClassID::CilBehaviour));
        behaviour->SetScript(&script);
        if (SkarrowTests_LinkedPart_t* part = Part(behaviour))
            part->mark = mark;
        return behaviour;
    }
    // The holder refers to the peer, to a list of the first and second parts, and through its
    // nested links to the second part and to an array of the peer and the first part.
    bool WriteParts(const std::string& path, const Layout& layout)
    {
        CilScript* script = CreateCilScriptForClass(TestClass("LinkedPart"));
        if (script == nullptr)
            return false;
        GameObject* owner = CreateGameObject("Parts", nullptr);
        CilBehaviour* holder = NewPart(*owner, *script, 1);
        CilBehaviour* peer = NewPart(*owner, *script, 2);
        CilBehaviour* first = NewPart(*owner, *script, 3);
        CilBehaviour* second = NewPart(*owner, *script, 4);
        bool ok = Part(holder) != nullptr && Part(peer) != nullptr && Part(first) != nullptr &&
                  Part(second) != nullptr;
        if (ok)
        {
            Part(holder)->peer = Part(peer);
            Part(holder)->peers = SkarrowTests_LinkedPart_ListOf(Part(first), Part(second), nullptr);
            Part(holder)->nested =
                SkarrowTests_LinkedPart_LinksOf(Part(second), Part(peer), Part(first), nullptr);
            SerializedFileWriter writer;
            ok = writer.AddObject(*script, layout.script) && writer.AddObject(*owner, layout.gameObject) &&
                 writer.AddObject(*holder, layout.holder) && writer.AddObject(*peer, layout.peer) &&
                 writer.AddObject(*first, layout.first) && writer.AddObject(*second, layout.second) &&
                 writer.WriteToFile(path.c_str(), path.c_str());
        }
        DestroyObjectImmediate(owner, true);
        Object::DeleteObjectInternal(script);
        return ok;
    }
    static CilBehaviour* Loaded(const std::string& path, int64_t pathID)
    {
        PersistentManager* manager = GetPersistentManagerInstance();
        return dynamic_cast<CilBehaviour*>(
            Object::IDToPointer(manager->GetInstanceIDFromPathAndLocalIdentifier(path.c_str(), pathID)));
    }
};

TEST_F(LinkedPartFiles, ReferencesToScriptComponentsReadBackAsTheLoadedComponents)
{
    const Layout layouts[] = {
        {"holder-first", 1, 3, 2, 5, 6, 7},
        {"holder-last", 1, 5, 7, 2, 3, 4},
        {"targets-around", 1, 2, 4, 3, 6, 5},
        // The peer and the first part are read before the script asset: they get their instances
        // when they wake, after the holder, which binds them early to store its references.
        {"script-between", 4, 1, 5, 2, 3, 6},
    };
    PersistentManager* manager = GetPersistentManagerInstance();
    ASSERT_NE(manager, nullptr);
    for (const Layout& layout : layouts)
    {
        SCOPED_TRACE(layout.name);
        const std::string path = m_Temp.Path() + "/" + layout.name;
        ASSERT_TRUE(WriteParts(path, layout));
        // The holder's id is taken first, so the holder wakes before the other parts (script
        // behaviours wake by ascending id).
        manager->GetInstanceIDFromPathAndLocalIdentifier(path.c_str(), layout.holder);
        m_Log.Clear();
        ASSERT_EQ(manager->LoadFileCompletely(path.c_str()), 0);
        SkarrowTests_LinkedPart_t* holder = Part(Loaded(path, layout.holder));
        SkarrowTests_LinkedPart_t* peer = Part(Loaded(path, layout.peer));
        SkarrowTests_LinkedPart_t* first = Part(Loaded(path, layout.first));
        SkarrowTests_LinkedPart_t* second = Part(Loaded(path, layout.second));
        ASSERT_NE(holder, nullptr);
        ASSERT_NE(peer, nullptr);
        ASSERT_NE(first, nullptr);
        ASSERT_NE(second, nullptr);
        // The parts read after the script asset keep their own values.
        EXPECT_EQ(holder->mark, 1);
        EXPECT_EQ(second->mark, 4);

        EXPECT_EQ(holder->peer, peer);
        ASSERT_NE(holder->peers, nullptr);
        ASSERT_EQ(PartListOps::Count(holder->peers), 2);
        EXPECT_EQ(PartListOps::Get(holder->peers, 0), first);
        EXPECT_EQ(PartListOps::Get(holder->peers, 1), second);
        ASSERT_NE(holder->nested, nullptr);
        EXPECT_EQ(holder->nested->part, second);
        ASSERT_NE(holder->nested->parts, nullptr);
        ASSERT_EQ(qorv::codegen::ArrayLength(holder->nested->parts), 2);
        EXPECT_EQ(qorv::codegen::ArrayElement<SkarrowTests_LinkedPart_t*>(holder->nested->parts, 0), peer);
        EXPECT_EQ(qorv::codegen::ArrayElement<SkarrowTests_LinkedPart_t*>(holder->nested->parts, 1), first);
        // The parts without references keep theirs empty.
        EXPECT_EQ(peer->peer, nullptr);
        EXPECT_EQ(m_Log.Count(kLogTypeError), 0u);
        manager->UnloadStream(path.c_str(), true);
    }
}
// The path ids of a resource's file: the script asset, and two roots (a game object with one part
// each); the holder's part refers to the peer's.
struct ResourceLayout
{
    const char* name;
    int64_t script;
    int64_t holderObject;
    int64_t holder;
    int64_t peerObject;
    int64_t peer;
};

// The two orders in which a resource is brought in: the native load, and the script binding's
// (Resources.Load preloads the entry's dependencies before it dereferences the entry).
enum class ResourceLoader
{
    kLoadResourceOfType,
    kPreloadThenDereference,
};

// A resource root whose part refers to the part of another root of the same file, loaded as a
// resource on its own, as the player loads its prefabs: the dependencies (every object of the
// file, scripts first, in path id order, as the data builder lists them) are loaded one at a
// time, so the holder wakes before a peer stored after it is read. The reference reads back as
// the peer's part whichever root is stored first.
TEST_F(LinkedPartFiles, AResourceRootsReferenceToAnotherRootOfItsFileReadsBackWhicheverIsStoredFirst)
{
    const ResourceLayout layouts[] = {
        {"peer-later", 1, 2, 3, 600, 601},
        {"peer-earlier", 1, 600, 601, 2, 3},
    };
    const ResourceLoader loaders[] = {ResourceLoader::kLoadResourceOfType, ResourceLoader::kPreloadThenDereference};
    PersistentManager* manager = GetPersistentManagerInstance();
    ASSERT_NE(manager, nullptr);
    CilScript* script = CreateCilScriptForClass(TestClass("LinkedPart"));
    ASSERT_NE(script, nullptr);
    Object* previousResources = GetManagerPtrFromContext(ManagerContext::kResourceManager);
    int32_t run = 0;
    for (const ResourceLayout& layout : layouts)
    {
        for (ResourceLoader loader : loaders)
        {
            SCOPED_TRACE(std::string(layout.name) +
                         (loader == ResourceLoader::kLoadResourceOfType ? " LoadResourceOfType"
                                                                         : " preload then dereference"));
            const std::string path = m_Temp.Path() + "/resource-" + std::to_string(run++);
            {
                GameObject* holderObject = CreateGameObject("Holder", nullptr);
                GameObject* peerObject = CreateGameObject("Peer", nullptr);
                CilBehaviour* holder = NewPart(*holderObject, *script, 1);
                CilBehaviour* peer = NewPart(*peerObject, *script, 2);
                ASSERT_NE(Part(holder), nullptr);
                ASSERT_NE(Part(peer), nullptr);
                Part(holder)->peer = Part(peer);
                SerializedFileWriter writer;
                const bool written =
                    writer.AddObject(*script, layout.script) && writer.AddObject(*holderObject, layout.holderObject) &&
                    writer.AddObject(*holder, layout.holder) && writer.AddObject(*peerObject, layout.peerObject) &&
                    writer.AddObject(*peer, layout.peer) && writer.WriteToFile(path.c_str(), path.c_str());
                DestroyObjectImmediate(holderObject, true);
                DestroyObjectImmediate(peerObject, true);
                ASSERT_TRUE(written);
            }
            // The data builder's record: the script asset first, then the rest in path id order.
            int64_t order[] = {layout.holderObject, layout.holder, layout.peerObject, layout.peer};
            std::sort(std::begin(order), std::end(order));
            ResourceManagerDependency record;
            record.m_Object =
                PPtr<Object>(manager->GetInstanceIDFromPathAndLocalIdentifier(path.c_str(), layout.holderObject));
            record.m_Dependencies.push_back(
                PPtr<Object>(manager->GetInstanceIDFromPathAndLocalIdentifier(path.c_str(), layout.script)));
            for (int64_t pathID : order)
                record.m_Dependencies.push_back(
                    PPtr<Object>(manager->GetInstanceIDFromPathAndLocalIdentifier(path.c_str(), pathID)));
            auto* resources = static_cast<ResourceManager*>(
                Object::Produce(ResourceManager::GetTypeStatic(), 0, kMemBaseObject, kCreateObjectDefault));
            ASSERT_NE(resources, nullptr);
            resources->AddResource("parts/holder", record.m_Object);
            dynamic_array<ResourceManagerDependency> records(kMemTempAlloc);
            records.push_back(record);
            resources->SetDependentAssets(records);
            SetManagerPtrInContext(ManagerContext::kResourceManager, resources);
            m_Log.Clear();
            const size_t pendingBefore = CountPendingScriptReferences();

            Object* loaded = nullptr;
            if (loader == ResourceLoader::kLoadResourceOfType)
            {
                loaded = LoadResourceOfType("Parts/Holder", *GameObject::GetTypeStatic());
            }
            else
            {
                resources->PreloadDependencies(record.m_Object.GetInstanceID());
                loaded = record.m_Object.Dereference();
            }
            SetManagerPtrInContext(ManagerContext::kResourceManager, previousResources);
            Object::DeleteObjectInternal(resources);

            EXPECT_NE(loaded, nullptr);
            SkarrowTests_LinkedPart_t* holder = Part(Loaded(path, layout.holder));
            SkarrowTests_LinkedPart_t* peer = Part(Loaded(path, layout.peer));
            ASSERT_NE(holder, nullptr);
            ASSERT_NE(peer, nullptr);
            EXPECT_EQ(holder->mark, 1);
            EXPECT_EQ(peer->mark, 2);
            EXPECT_EQ(holder->peer, peer);
            EXPECT_EQ(peer->peer, nullptr);
            EXPECT_EQ(m_Log.Count(kLogTypeError), 0u);
            EXPECT_EQ(CountPendingScriptReferences(), pendingBefore);
            manager->UnloadStream(path.c_str(), true);
        }
    }
    Object::DeleteObjectInternal(script);
}

// A resource root's part refers to an asset stored after it, whose wake destroys the part: the
// part's wake loads the asset, the asset's script code destroys the part in the middle of that
// wake, and the load goes on without touching the destroyed part (no fault, nothing left pending).
TEST_F(LinkedPartFiles, AnAssetLoadedForAPendingReferenceMayDestroyTheHolderAsItWakes)
{
    constexpr int64_t kPartScript = 1;
    constexpr int64_t kAssetScript = 2;
    constexpr int64_t kHolderObject = 3;
    constexpr int64_t kHolder = 4;
    constexpr int64_t kAsset = 600;
    PersistentManager* manager = GetPersistentManagerInstance();
    ASSERT_NE(manager, nullptr);
    CilScript* partScript = CreateCilScriptForClass(TestClass("LinkedPart"));
    CilScript* assetScript = CreateCilScriptForClass(TestClass("DoomingAsset"));
    ASSERT_NE(partScript, nullptr);
    ASSERT_NE(assetScript, nullptr);
    const std::string path = m_Temp.Path() + "/doomed";
    {
        GameObject* holderObject = CreateGameObject("Holder", nullptr);
        CilBehaviour* holder = NewPart(*holderObject, *partScript, 1);
        auto* asset = static_cast<CilBehaviour*>(
            Object::Produce(CilBehaviour::GetTypeStatic(), 0, kMemBaseObject, kCreateObjectDefault));
        ASSERT_NE(asset, nullptr);
        asset->SetScript(assetScript);
        auto* doom = reinterpret_cast<SkarrowTests_DoomingAsset_t*>(asset->GetCachedScriptingObject());
        bool written = Part(holder) != nullptr && doom != nullptr;
        if (written)
        {
            Part(holder)->doom = doom;
            doom->victim = Part(holder);
            SerializedFileWriter writer;
            written = writer.AddObject(*partScript, kPartScript) && writer.AddObject(*assetScript, kAssetScript) &&
                      writer.AddObject(*holderObject, kHolderObject) && writer.AddObject(*holder, kHolder) &&
                      writer.AddObject(*asset, kAsset) && writer.WriteToFile(path.c_str(), path.c_str());
        }
        DestroyObjectImmediate(holderObject, true);
        Object::DeleteObjectInternal(asset);
        ASSERT_TRUE(written);
    }
    ResourceManagerDependency record;
    record.m_Object = PPtr<Object>(manager->GetInstanceIDFromPathAndLocalIdentifier(path.c_str(), kHolderObject));
    for (int64_t pathID : {kPartScript, kAssetScript, kHolderObject, kHolder, kAsset})
        record.m_Dependencies.push_back(
            PPtr<Object>(manager->GetInstanceIDFromPathAndLocalIdentifier(path.c_str(), pathID)));
    auto* resources = static_cast<ResourceManager*>(
        Object::Produce(ResourceManager::GetTypeStatic(), 0, kMemBaseObject, kCreateObjectDefault));
    ASSERT_NE(resources, nullptr);
    resources->AddResource("parts/doomed", record.m_Object);
    dynamic_array<ResourceManagerDependency> records(kMemTempAlloc);
    records.push_back(record);
    resources->SetDependentAssets(records);
    Object* previousResources = GetManagerPtrFromContext(ManagerContext::kResourceManager);
    SetManagerPtrInContext(ManagerContext::kResourceManager, resources);
    m_Log.Clear();
    const size_t pendingBefore = CountPendingScriptReferences();

    Object* loaded = LoadResourceOfType("parts/doomed", *GameObject::GetTypeStatic());
    SetManagerPtrInContext(ManagerContext::kResourceManager, previousResources);
    Object::DeleteObjectInternal(resources);

    EXPECT_NE(loaded, nullptr);
    const int32_t assetID = manager->GetInstanceIDFromPathAndLocalIdentifier(path.c_str(), kAsset);
    auto* asset = dynamic_cast<CilBehaviour*>(Object::IDToPointer(assetID));
    ASSERT_NE(asset, nullptr);
    auto* doom = reinterpret_cast<SkarrowTests_DoomingAsset_t*>(asset->GetCachedScriptingObject());
    ASSERT_NE(doom, nullptr);
    // The asset woke while the part was waking (the part is read before the asset), and the part
    // is gone: the load's later steps do not read it again.
    EXPECT_EQ(Loaded(path, kHolder), nullptr);
    EXPECT_EQ(m_Log.Count(kLogTypeError), 0u);
    EXPECT_EQ(m_Log.Count(kLogTypeException), 0u);
    EXPECT_EQ(CountPendingScriptReferences(), pendingBefore);
    manager->UnloadStream(path.c_str(), true);
    Object::DeleteObjectInternal(assetScript);
    Object::DeleteObjectInternal(partScript);
}

// The discarding thread is held in the hook once it has found the holder's records.
// The test's own gates (a gate stays open once opened, so every run of the test makes new ones).
std::atomic<int> s_TakeCalls{0};
Gate* s_Entered = nullptr;
Gate* s_Release = nullptr;
void HoldTheFirstTake()
{
    if (s_TakeCalls.fetch_add(1) == 0)
    {
        s_Entered->Open();
        s_Release->Wait();
    }
}

// Two threads take one holder's pending references at once: a new read of the holder discards them
// on one thread while its wake resolves them on another. The discarding thread is held inside the
// records' lock after it found both records; the resolving thread waits for the lock and then finds
// none. Each record leaves the list once and its keeper handle is freed by the thread that took it
// (a second free would fail the handle table's check); no slot is written.
TEST_F(LinkedPartFiles, TwoThreadsTakingOneHoldersPendingReferencesTakeEachRecordOnce)
{
    QorvClass* partClass = TestClass("LinkedPart");
    ASSERT_NE(partClass, nullptr);
    QorvArray* keeper = qorv::codegen::NewArray(partClass, 2);
    const int32_t keeperHandle = Scripting::NewGCHandle(reinterpret_cast<QorvObject*>(keeper));
    // A script behaviour without its instance stands for a target still unread.
    auto* target = static_cast<CilBehaviour*>(
        Object::Produce(CilBehaviour::GetTypeStatic(), 0, kMemBaseObject, kCreateObjectDefault));
    ASSERT_NE(target, nullptr);
    constexpr int32_t kHolder = 0x3ffffff0;
    const size_t before = CountPendingScriptReferences();
    {
        const PendingScriptReferenceScope scope(kHolder);
        for (int32_t i = 0; i < 2; ++i)
            StoreScriptReference(&qorv::codegen::ArrayElement<QorvObject*>(keeper, i), target->GetInstanceID(),
                                 partClass, 0, reinterpret_cast<QorvObject*>(keeper));
    }
    ASSERT_EQ(CountPendingScriptReferences(), before + 2);

    Gate entered;
    Gate release;
    s_Entered = &entered;
    s_Release = &release;
    s_TakeCalls = 0;
    SetPendingScriptReferenceTakeHook(&HoldTheFirstTake);
    std::thread discarder([] { DiscardPendingScriptReferences(kHolder); });
    entered.Wait();
    std::atomic<bool> resolved{false};
    bool found = true;
    std::thread resolver(
        [&]
        {
            found = ResolvePendingScriptReferences(kHolder);
            resolved = true;
        });
    // The resolver cannot take the records while the discarder holds the lock.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_FALSE(resolved.load());
    release.Open();
    discarder.join();
    resolver.join();
    SetPendingScriptReferenceTakeHook(nullptr);
    s_Entered = s_Release = nullptr;

    EXPECT_FALSE(found);
    EXPECT_EQ(CountPendingScriptReferences(), before);
    for (int32_t i = 0; i < 2; ++i)
        EXPECT_EQ(qorv::codegen::ArrayElement<QorvObject*>(keeper, i), nullptr);
    Scripting::FreeGCHandle(keeperHandle);
    Object::DeleteObjectInternal(target);
}
} // namespace LinkedPartFileTests
