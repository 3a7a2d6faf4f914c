// The scene's character-model loader over the data builder's character file: requests answered in
// the loader's next update in the order made, names that are no character answered with null,
// a request a callback makes waiting for the next update, no loader, and a callback that destroys
// the loader (Managed/Skarrow/Presentation/CharacterModelLoader.decl).
#include <gtest/gtest.h>
#include <cstdint>
#include <string>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Managed/Skarrow/Tests/SkarrowEngineTest.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Objects/GameObject.h"
#include "Skarrow/CharacterModelData.h"
#include "Skarrow/CharacterModelLoader.h"
#include "SkarrowTests/CharacterModelLoaderSteps.h"
#include "Tools/DataBuilder/PlayerDataBuilder.h"

namespace CharacterModelLoaderTesting
{
class CharacterModelLoaderTest : public SkarrowEngineTest
{
protected:
    void SetUp() override
    {
        SkarrowEngineTest::SetUp();
        ASSERT_TRUE(WriteCharacterModelPrefabs(m_Temp.Path().c_str()));
        const GameDataFile* file = FindGameDataFile(kCharacterModelPrefabsFile);
        ASSERT_NE(file, nullptr);
        ASSERT_TRUE(ListGameDataFile(m_Temp.Path().c_str(), *file));
        SkarrowTests_CharacterModelLoaderSteps_Reset(nullptr);
    }
    void TearDown() override
    {
        SkarrowTests_CharacterModelLoaderSteps_Reset(nullptr);
        SkarrowEngineTest::TearDown();
    }
    static SkarrowTests_CharacterModelLoaderSteps_StaticFields* Steps()
    {
        return SkarrowTests_CharacterModelLoaderSteps_Statics(TestClass("CharacterModelLoaderSteps"));
    }
    // The name of the answer's object; "null" for a null answer.
    static std::string Answer(int32_t index)
    {
        auto* model = qorv::codegen::ArrayElement<Skarrow_CharacterModelData_t*>(Steps()->received, index);
        if (model == nullptr)
            return "null";
        GameObject* object = GameObjectOf(reinterpret_cast<QorvObject*>(model));
        return object != nullptr ? object->GetName() : "(destroyed)";
    }
    static Skarrow_CharacterModelLoaded_t* Recorder()
    {
        return SkarrowTests_CharacterModelLoaderSteps_Recorder(nullptr);
    }
    static QorvString* Text(const char* text) { return qorv::codegen::NewString(text); }
};

// The name is the character id in decimal: only ids of the catalogue (0 to 59) are characters.
TEST_F(CharacterModelLoaderTest, ANameIsTheDecimalIdOfACatalogueCharacter)
{
    const struct
    {
        const char* name;
        bool valid;
        int32_t character;
    } cases[] = {{"0", true, 0},    {"2", true, 2},           {"59", true, 59}, {"007", true, 7},
                 {"60", false, -1}, {"-1", false, -1},        {"", false, -1},  {"1a", false, -1},
                 {" 1", false, -1}, {"9999999999", false, -1}};
    for (const auto& row : cases)
    {
        SCOPED_TRACE(row.name);
        int32_t character = 123;
        EXPECT_EQ(Skarrow_CharacterModelLoader_ParseName(Text(row.name), &character, nullptr), row.valid);
        EXPECT_EQ(character, row.character);
    }
}

// Nothing is answered within the request; the next update answers every request in the order they
// were made, whichever form made it, a name that is no character with null (logged once).
TEST_F(CharacterModelLoaderTest, RequestsAreAnsweredInTheNextUpdateInTheOrderMade)
{
    ASSERT_NE(NewObjectWith("Loader", GameClass("CharacterModelLoader")), nullptr);
    Skarrow_CharacterModelLoader_Load(Text("0"), 0, Recorder(), nullptr);
    Skarrow_CharacterModelLoader_LoadById(2, 0, Recorder(), nullptr);
    Skarrow_CharacterModelLoader_Load(Text("runner"), 0, Recorder(), nullptr);
    Skarrow_CharacterModelLoader_LoadForScreen(Text("1"), 0, Recorder(), nullptr);
    Skarrow_CharacterModelLoader_LoadById(75, 0, Recorder(), nullptr);
    EXPECT_EQ(Steps()->answerCount, 0);
    RunFrames(1);
    ASSERT_EQ(Steps()->answerCount, 5);
    EXPECT_EQ(Answer(0), "RunnerModel(Clone)");
    EXPECT_EQ(Answer(1), "SkaterModel(Clone)");
    EXPECT_EQ(Answer(2), "null");
    EXPECT_EQ(Answer(3), "SprinterModel(Clone)");
    EXPECT_EQ(Answer(4), "null");
    EXPECT_EQ(m_Log.Count(kLogTypeError), 2u);
    RunFrames(1);
    EXPECT_EQ(Steps()->answerCount, 5);
}

// A request a callback makes joins the list behind the ones being answered and waits for the next
// update.
TEST_F(CharacterModelLoaderTest, ARequestMadeByACallbackWaitsForTheNextUpdate)
{
    ASSERT_NE(NewObjectWith("Loader", GameClass("CharacterModelLoader")), nullptr);
    Steps()->requeueOnce = true;
    Skarrow_CharacterModelLoader_Load(Text("0"), 0, Recorder(), nullptr);
    RunFrames(1);
    EXPECT_EQ(Steps()->answerCount, 1);
    RunFrames(1);
    ASSERT_EQ(Steps()->answerCount, 2);
    EXPECT_EQ(Answer(1), "SprinterModel(Clone)");
    EXPECT_EQ(m_Log.Count(kLogTypeError), 0u);
}

// Without a loader in the scene a request is logged and answered with null at once.
TEST_F(CharacterModelLoaderTest, WithoutALoaderTheAnswerIsNullAtOnce)
{
    Skarrow_CharacterModelLoader_Load(Text("0"), 0, Recorder(), nullptr);
    ASSERT_EQ(Steps()->answerCount, 1);
    EXPECT_EQ(Answer(0), "null");
    EXPECT_EQ(m_Log.Count(kLogTypeError), 1u);
}

// A callback that destroys the loader while it answers: the requests still waiting are answered
// with null as the loader goes, each once, and none is lost.
TEST_F(CharacterModelLoaderTest, ALoaderDestroyedByACallbackAnswersTheRestWithNull)
{
    ASSERT_NE(NewObjectWith("Loader", GameClass("CharacterModelLoader")), nullptr);
    Steps()->destroyLoaderOnce = true;
    Skarrow_CharacterModelLoader_Load(Text("0"), 0, Recorder(), nullptr);
    Skarrow_CharacterModelLoader_Load(Text("1"), 0, Recorder(), nullptr);
    Skarrow_CharacterModelLoader_Load(Text("2"), 0, Recorder(), nullptr);
    RunFrames(1);
    ASSERT_EQ(Steps()->answerCount, 3);
    EXPECT_EQ(Answer(0), "RunnerModel(Clone)");
    EXPECT_EQ(Answer(1), "null");
    EXPECT_EQ(Answer(2), "null");
    RunFrames(2);
    EXPECT_EQ(Steps()->answerCount, 3);
    EXPECT_EQ(Skarrow_CharacterModelLoader_get_Instance(nullptr), nullptr);
}
} // namespace CharacterModelLoaderTesting
