// The prize presenters (PrizePresenters.decl): the prize kind of a reward, the icon registry's first
// entry of a kind deciding even when its prefab was destroyed, and the display table's defaults,
// cache and the kind without settings.
#include <gtest/gtest.h>
#include <cstdint>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Managed/Skarrow/Tests/UIScreenTest.h"
#include "Runtime/Objects/DestroyObject.h"
#include "Skarrow/GenericInstances.h"
#include "Skarrow/PrizeDisplay.h"
#include "Skarrow/PrizeDisplayTable.h"
#include "Skarrow/PrizeIconRegistry.h"
#include "Skarrow/PrizeKinds.h"
#include "Skarrow/PrizeModel.h"
#include "Skarrow/RewardRecord.h"
#include "TestSupport/LogCapture.h"
#include "VexelEngine/GameObject.h"

namespace
{
using Record = Skarrow_RewardRecord_t;

class PrizePresenters : public SkarrowUIScreenTest
{
protected:
    void SetUp() override
    {
        SkarrowUIScreenTest::SetUp();
        Skarrow_PrizeDisplayTable_Discard(nullptr);
    }
    void TearDown() override
    {
        Skarrow_PrizeDisplayTable_Discard(nullptr);
        SkarrowUIScreenTest::TearDown();
    }
    static Record* Reward(int32_t rewardType, int32_t itemType, int32_t character)
    {
        auto* record = qorv::codegen::New<Record>(GameClass("RewardRecord"));
        Skarrow_RewardRecord_ctor(record, nullptr);
        record->rewardType = rewardType;
        record->itemType = itemType;
        record->character = character;
        return record;
    }
    static VexelEngine_GameObject_t* Prefab(const char* name) { return Managed<VexelEngine_GameObject_t>(Make(name)); }
    // A registry whose models are the (kind, prefab) pairs in order.
    Skarrow_PrizeIconRegistry_t* Registry(std::initializer_list<std::pair<int32_t, VexelEngine_GameObject_t*>> models)
    {
        auto* registry = AddScript<Skarrow_PrizeIconRegistry_t>(Make("Registry"), GameClass("PrizeIconRegistry"));
        QorvArray* array = qorv::codegen::NewArray(GameClass("PrizeModel"), int32_t(models.size()));
        int32_t i = 0;
        for (const auto& [kind, prefab] : models)
        {
            auto& entry = qorv::codegen::ArrayElement<Skarrow_PrizeModel_t>(array, i++);
            entry.kind = kind;
            entry.iconPrefab = prefab;
        }
        registry->models = array;
        return registry;
    }
};

TEST_F(PrizePresenters, ARewardsPrizeKindFollowsItsCurrencyCharacterOrItem)
{
    struct Case
    {
        int32_t rewardType, itemType, character, kind;
    };
    const Case cases[] = {{6, 0, 0, 2},  {1, 0, 0, 1},  {8, 0, 19, 9}, {8, 0, 28, 6}, {10, 0, 40, 8},
                          {8, 0, 58, 7}, {2, 1, 0, 3},  {2, 3, 0, 5},  {2, 15, 0, 4}, {2, 4, 0, 0},
                          {7, 0, 0, 0},  {8, 0, 5, 0}};
    for (const Case& c : cases)
        EXPECT_EQ(Skarrow_PrizeKinds_GetPrizeKind(Reward(c.rewardType, c.itemType, c.character), nullptr), c.kind)
            << c.rewardType << " " << c.itemType << " " << c.character;
}

// Two entries of a kind: the first one answers.
TEST_F(PrizePresenters, TheFirstEntryOfAKindWins)
{
    VexelEngine_GameObject_t* first = Prefab("First");
    VexelEngine_GameObject_t* second = Prefab("Second");
    auto* registry = Registry({{2, Prefab("Keys")}, {3, first}, {3, second}});
    EXPECT_EQ(Skarrow_PrizeIconRegistry_GetIconPrefab(registry, Reward(2, 1, 0), nullptr), first);
    LogCapture log;
    EXPECT_EQ(Skarrow_PrizeIconRegistry_GetIconPrefab(registry, Reward(2, 15, 0), nullptr), nullptr);
    EXPECT_TRUE(log.Contains("PrizeIconRegistry: no model prefab for reward type 2")) << "no entry of kind 4";
}

// A destroyed prefab in the first entry of a kind logs and yields nothing; the live later entry of
// the same kind is not consulted.
TEST_F(PrizePresenters, ADestroyedPrefabLogsAndYieldsNothingWithoutTheNextEntry)
{
    GameObject* doomed = Make("Doomed");
    auto* registry = Registry({{3, Managed<VexelEngine_GameObject_t>(doomed)}, {3, Prefab("Later")}});
    DestroyObjectImmediate(doomed);
    LogCapture log;
    EXPECT_EQ(Skarrow_PrizeIconRegistry_GetIconPrefab(registry, Reward(2, 1, 0), nullptr), nullptr);
    EXPECT_TRUE(log.Contains("PrizeIconRegistry: the model prefab of prize kind 3 is destroyed"));
    EXPECT_EQ(log.Count(kLogTypeError), 1u);
}

// The defaults per kind, cached on the first request; kind 0 has none and logs every time.
TEST_F(PrizePresenters, TheDisplayTableCachesItsDefaultsAndKindZeroLogsEachTime)
{
    Skarrow_PrizeDisplay_t display{};
    ASSERT_TRUE(Skarrow_PrizeDisplayTable_GetDisplay(Reward(6, 0, 0), &display, nullptr));
    EXPECT_FLOAT_EQ(display.position.x, -2.3f);
    EXPECT_FLOAT_EQ(display.rotation.y, 50.0f);
    EXPECT_FLOAT_EQ(display.scale.z, 7.0f);
    ASSERT_TRUE(Skarrow_PrizeDisplayTable_GetDisplay(Reward(8, 0, 58), &display, nullptr));
    EXPECT_FLOAT_EQ(display.rotation.z, -53.0f);
    EXPECT_FLOAT_EQ(display.position.y, 12.0f);
    EXPECT_EQ(Skarrow_PrizeDisplayTable_get_Cache(nullptr)->_count, 2);
    LogCapture log;
    for (int i = 0; i < 2; ++i)
        EXPECT_FALSE(Skarrow_PrizeDisplayTable_GetDisplay(Reward(2, 4, 0), &display, nullptr));
    EXPECT_EQ(log.Count(kLogTypeError), 2u);
    EXPECT_TRUE(log.Contains("PrizeDisplayTable: no display settings for prize kind 0"));
    EXPECT_EQ(Skarrow_PrizeDisplayTable_get_Cache(nullptr)->_count, 2) << "nothing cached for kind 0";
}
} // namespace
