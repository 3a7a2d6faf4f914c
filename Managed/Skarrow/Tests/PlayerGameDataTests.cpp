// The game's data files in the player's data folder: the data builder writes them while the game's
// scripts run, and the engine started on the folder loads every listed resource through the game's
// resource calls, with the fields the builder gave their scripts.
#include <gtest/gtest.h>
#include <string>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Managed/Skarrow/Tests/SkarrowEngineTest.h"
#include "Runtime/Cil/ScriptingObjects.h"
#include "Runtime/Files/FileUtilities.h"
#include "Runtime/Graphics/Material.h"
#include "Runtime/Meshes/MeshRenderer.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Shaders/Shader.h"
#include "Skarrow/BoardModel.h"
#include "Skarrow/Chunk.h"
#include "Tools/DataBuilder/PlayerDataBuilder.h"
#include "VexelEngine/Resources.h"

namespace PlayerGameDataTests
{
class PlayerGameData : public SkarrowEngineTest
{
protected:
    PlayerGameData() : SkarrowEngineTest(true) {}

    // The script component of the game's class on the loaded prefab at the resource path.
    static QorvObject* LoadedScript(const char* path, const char* className)
    {
        auto* loaded = VexelEngine_Resources_Load_String(qorv::codegen::NewString(path), nullptr);
        auto* prefab = dynamic_cast<GameObject*>(loaded != nullptr ? Native(reinterpret_cast<QorvObject*>(loaded)) : nullptr);
        if (prefab == nullptr)
            return nullptr;
        for (size_t i = 0; i < prefab->GetComponentCount(); ++i)
            if (QorvObject* managed = Scripting::GetOrCreateManagedObject(&prefab->GetComponentAtIndex(i)))
                if (std::string(managed->klass->name) == className)
                    return managed;
        return nullptr;
    }
};

TEST_F(PlayerGameData, EveryGameDataFileIsInTheFolderAndEveryListedResourceLoads)
{
    size_t count = 0;
    const GameDataFile* files = GetGameDataFiles(count);
    ASSERT_GT(count, 0u);
    for (size_t f = 0; f < count; ++f)
    {
        EXPECT_TRUE(FileExists(EngineString((m_Temp.Path() + "/" + files[f].name).c_str()))) << files[f].name;
        for (size_t r = 0; r < files[f].resourceCount; ++r)
            EXPECT_NE(VexelEngine_Resources_Load_String(qorv::codegen::NewString(files[f].resources[r].resourcePath),
                                                        nullptr),
                      nullptr)
                << files[f].name << ": " << files[f].resources[r].resourcePath;
    }
    EXPECT_EQ(m_Log.Count(kLogTypeError), 0u);
}

// The game's own names (any letter case) find the prefabs, whose scripts hold the builder's fields.
TEST_F(PlayerGameData, TheBoardAndChunkPrefabsLoadWithTheirFields)
{
    for (const BoardPrefabEntry& board : kBoardPrefabs)
    {
        const std::string path = std::string("Boards/") + board.name;
        auto* model = reinterpret_cast<Skarrow_BoardModel_t*>(LoadedScript(path.c_str(), "BoardModel"));
        ASSERT_NE(model, nullptr) << path;
        EXPECT_EQ(Skarrow_BoardModel_get_BoardId(model, nullptr), board.board);
        // The deck draws with the player's forward-lit shader, referenced in "globalgamemanagers".
        auto* deck = dynamic_cast<GameObject*>(model->basePrefab != nullptr
                                                   ? Native(reinterpret_cast<QorvObject*>(model->basePrefab))
                                                   : nullptr);
        ASSERT_NE(deck, nullptr) << path;
        auto* renderer = deck->QueryComponent<MeshRenderer>();
        ASSERT_NE(renderer, nullptr) << path;
        ASSERT_EQ(renderer->GetMaterialCount(), 1) << path;
        Material* material = renderer->GetMaterial(0).Dereference();
        ASSERT_NE(material, nullptr) << path;
        ASSERT_NE(material->GetShader(), nullptr) << path;
        EXPECT_STREQ(material->GetShader()->GetName(), kLitCubeShaderName);
    }
    for (const TrackChunkPrefab& prefab : kTrackChunkPrefabs)
    {
        auto* chunk = reinterpret_cast<Skarrow_Chunk_t*>(LoadedScript(prefab.resourcePath, "Chunk"));
        ASSERT_NE(chunk, nullptr) << prefab.resourcePath;
        EXPECT_EQ(chunk->numBlocks, prefab.blocks);
        EXPECT_EQ(Skarrow_Chunk_get_Id(chunk, nullptr), prefab.id);
    }
}
} // namespace PlayerGameDataTests
