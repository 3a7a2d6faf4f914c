// Active prefabs of the game's scripts written by the data builder's file writer, read back and
// destroyed again: scripts that add components while they wake (the combined-mesh placeholder's mesh
// filter and renderer) leave those out of the file, so the game objects read back list components
// that did not load, and destroying them must pass over those entries.
#include <gtest/gtest.h>
#include <cstdint>
#include <map>
#include <string>
#include <vector>
#include "Managed/Skarrow/Tests/SkarrowEngineTest.h"
#include "Runtime/Cil/CilScript.h"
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
} // namespace SkarrowReadBackDestroyTests
