// Active prefabs of the game's scripts written by the data builder's file writer, read back and
// destroyed again: scripts that add components while they wake (the combined-mesh placeholder's mesh
// filter and renderer) leave those out of the file, so the game objects read back list components
// that did not load, and destroying them must pass over those entries. Also the builder's field
// setters, which set only what a file keeps.
#include <gtest/gtest.h>
#include <cstdint>
#include <map>
#include <string>
#include <vector>
#include "Managed/Skarrow/Tests/SkarrowEngineTest.h"
#include "Runtime/Cil/CilBehaviour.h"
#include "Runtime/Cil/CilScript.h"
#include "Runtime/Cil/ScriptingObjects.h"
#include "Runtime/PersistentManager/PersistentManager.h"
#include "Runtime/Transform/Transform.h"
#include "Skarrow/SinglePrefabSource.h"
#include "Runtime/Math/Vector3f.h"
#include "Runtime/Objects/GameObject.h"
#include "TestSupport/LogCapture.h"
#include "Tools/DataBuilder/DataBuilderObjects.h"

namespace SkarrowReadBackDestroyTests
{
// The game's script classes on the root and on each of its two children.
struct Case
{
    const char* name;
    std::vector<const char*> rootScripts;
    std::vector<const char*> childScripts;
};

class ReadBackDestroy : public SkarrowEngineTest
{
protected:
    std::string LogText() const
    {
        std::string text;
        for (const CapturedLog& entry : m_Log.Messages())
            text += entry.message + "\n";
        return text;
    }

    // Writes the case's active root with two children as the file `name`, reads it back, checks
    // it and destroys every object again.
    static bool WriteCase(const std::string& folder, const Case& testCase)
    {
        auto make = [&testCase](DataBuilderObjects::FileObjects& objects)
        {
            int64_t pathID = 1;
            int64_t scriptPathID = 1000;
            std::map<std::string, CilScript*> scripts;
            auto addScripts = [&](GameObject& gameObject, const std::vector<const char*>& names)
            {
                for (const char* name : names)
                {
                    CilScript*& script = scripts[name];
                    if (script == nullptr)
                        script = DataBuilderObjects::AddResolvedGameScript(GameClass(name), objects,
                                                                           scriptPathID++);
                    if (script == nullptr || DataBuilderObjects::AddScriptComponent(
                                                 gameObject, *script, objects, pathID++) == nullptr)
                        return false;
                }
                return true;
            };
            GameObject* root = DataBuilderObjects::AddGameObject("ReadBackRoot", nullptr, Vector3f(0, 0, 0),
                                                                 objects, pathID);
            if (root == nullptr || !addScripts(*root, testCase.rootScripts))
                return false;
            for (int child = 0; child < 2; ++child)
            {
                GameObject* lane = DataBuilderObjects::AddGameObject(
                    "ReadBackChild", root, Vector3f(float(child) * 20.0f, 0, 30), objects, pathID);
                if (lane == nullptr || !addScripts(*lane, testCase.childScripts))
                    return false;
            }
            return true;
        };
        return DataBuilderObjects::WriteObjects(folder, (std::string(testCase.name) + ".assets").c_str(),
                                                make);
    }
};

TEST_F(ReadBackDestroy, ActivePrefabsWhoseScriptsAddComponentsAreDestroyedWithoutTheMissingOnes)
{
    const Case cases[] = {
        {"placeholderrow",
         {},
         {"TrackObject", "RandomListSelector", "SinglePrefabSource", "PlaceholderContainer",
          "CombinedMeshPlaceholder"}},
        {"combinedroot",
         {"SinglePrefabSource", "PlaceholderContainer", "CombinedMeshPlaceholder"},
         {"TrackObject"}},
        {"chunk", {"Chunk"}, {"TrackObject"}},
    };
    for (const Case& testCase : cases)
    {
        EXPECT_TRUE(WriteCase(m_Temp.Path(), testCase)) << testCase.name << "\n" << LogText();
        EXPECT_EQ(CountGameObjectsNamed("ReadBackRoot"), 0) << testCase.name;
        EXPECT_EQ(CountGameObjectsNamed("ReadBackChild"), 0) << testCase.name;
    }
}

// The builder's check loads the written file, destroys what it read and unloads the file; the game
// then loads the same path again. A script field naming an object of the file, on a component or on
// a script asset of the file (a behaviour without a game object), names that object's new instance
// on every load: the check leaves no object of the file alive to be found instead of read again.
TEST_F(ReadBackDestroy, AFileLoadedAgainAfterTheCheckKeepsItsScriptReferences)
{
    static constexpr int64_t kTargetTransform = 3, kSourceComponent = 6, kSourceAsset = 7;
    // The script asset comes first: a script reads its fields once its script is loaded.
    auto make = [](DataBuilderObjects::FileObjects& objects)
    {
        int64_t pathID = 2;
        GameObject* target =
            DataBuilderObjects::AddGameObject("ReadBackRoot", nullptr, Vector3f(0, 0, 0), objects, pathID);
        GameObject* holder =
            DataBuilderObjects::AddGameObject("ReadBackChild", nullptr, Vector3f(0, 0, 0), objects, pathID);
        CilScript* script =
            DataBuilderObjects::AddResolvedGameScript(GameClass("SinglePrefabSource"), objects, 1);
        QorvObject* source = target != nullptr && holder != nullptr && script != nullptr
                                 ? DataBuilderObjects::AddScriptComponent(*holder, *script, objects, pathID)
                                 : nullptr;
        auto* asset = DataBuilderObjects::Make<CilBehaviour>();
        if (source == nullptr || asset == nullptr)
            return false;
        objects[kSourceAsset] = asset;
        asset->SetScript(script);
        QorvObject* targetTransform = Scripting::GetOrCreateManagedObject(target->GetTransform());
        return DataBuilderObjects::SetObjectField(source, "prefab", targetTransform) &&
               DataBuilderObjects::SetObjectField(asset->GetCachedScriptingObject(), "prefab",
                                                  targetTransform);
    };
    ASSERT_TRUE(DataBuilderObjects::WriteObjects(m_Temp.Path(), "reload.assets", make)) << LogText();
    const std::string path = m_Temp / "reload.assets";
    PersistentManager& manager = *GetPersistentManagerInstance();
    for (int load = 0; load < 2; ++load)
    {
        SCOPED_TRACE(load);
        ASSERT_EQ(manager.LoadFileCompletely(path.c_str()), 0);
        DataBuilderObjects::FileObjects loaded;
        for (int64_t pathID = 1; pathID <= kSourceAsset; ++pathID)
            loaded[pathID] =
                Object::IDToPointer(manager.GetInstanceIDFromPathAndLocalIdentifier(path.c_str(), pathID));
        ASSERT_NE(loaded[kTargetTransform], nullptr);
        for (int64_t pathID : {kSourceComponent, kSourceAsset})
        {
            Object* behaviour = loaded[pathID];
            ASSERT_TRUE(behaviour != nullptr && behaviour->Is<CilBehaviour>()) << pathID;
            auto* source = reinterpret_cast<Skarrow_SinglePrefabSource_t*>(
                Scripting::GetOrCreateManagedObject(behaviour));
            ASSERT_NE(source, nullptr) << pathID;
            EXPECT_EQ(Native(reinterpret_cast<QorvObject*>(source->prefab)), loaded[kTargetTransform])
                << pathID;
        }
        DataBuilderObjects::DestroyObjects(loaded);
        manager.UnloadStream(path.c_str(), true);
        for (const auto& entry : loaded)
            EXPECT_EQ(Object::IDToPointer(
                          manager.GetInstanceIDFromPathAndLocalIdentifier(path.c_str(), entry.first)),
                      nullptr)
                << entry.first;
    }
}

// The builder sets a script field only where the file keeps its value (a public field or one marked
// SerializeField); a field the file would not keep, or no field of the name, fails with the reason
// logged, so a value meant for the file is never lost without a word.
TEST_F(ReadBackDestroy, TheBuilderSetsOnlyTheFieldsAFileKeeps)
{
    struct FieldCase
    {
        const char* field;
        bool set;
        const char* logged;
    };
    const FieldCase cases[] = {{"startingRenderQueue", true, nullptr},
                               {"mDepth", true, nullptr},
                               {"mMatrixFrame", false, "UIPanel's field mMatrixFrame is not stored with the object"},
                               {"noSuchField", false, "UIPanel has no field noSuchField"}};
    QorvObject* panel = DataBuilderObjects::Construct(GameClass("UIPanel"));
    ASSERT_NE(panel, nullptr);
    for (const FieldCase& field : cases)
    {
        m_Log.Clear();
        EXPECT_EQ(DataBuilderObjects::SetIntField(panel, field.field, 7), field.set) << field.field;
        if (field.logged != nullptr)
            EXPECT_TRUE(m_Log.Contains(field.logged)) << field.field << ": " << LogText();
        else
            EXPECT_EQ(LogText(), "") << field.field;
    }
    EXPECT_EQ(DataBuilderObjects::SetObjectField(panel, "mParentPanel", nullptr), false);
}
} // namespace SkarrowReadBackDestroyTests
