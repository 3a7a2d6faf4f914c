// The layer table (Managed/Skarrow/Track/LayerTable.decl) in the running engine, on the data builder's
// tag manager, which holds the game's 18 layer names (Tools/DataBuilder/PlayerDataBuilder.h).
#include <gtest/gtest.h>
#include <cstdint>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Managed/Skarrow/Tests/SkarrowEngineTest.h"
#include "Runtime/Managers/TagManager.h"
#include "Skarrow/Layers.h"
#include "Tools/DataBuilder/PlayerDataBuilder.h"

namespace
{
// Builds the layer table from the tag manager's names and reads its fields as one array, so each
// slot can be compared with the number the data builder gives that name. The tests cover the full
// set of names, a set with one left out and the lifetime of the shared instance. The names are
// looked up when Create runs, so a test that changes them has to create the table anew.
class GameLayerTable : public SkarrowEngineTest
{
protected:
    // Relies on the slots being consecutive int32_t fields: index i is slot i + 1.
    static const int32_t* SlotsOf(Skarrow_Layers_t* table) { return &qorv::codegen::NullCheck(table)->Slot1; }
};

// The slots in declaration order, and the names they hold in slot order.
constexpr const char* kLayerTableNames[18] = {
    "Ground", "Obstacle", "Platform",    "Character",  "Pickup",      "Train",
    "Coin",   "Trigger",  "Environment", "Background", "Scenery",     "Vehicle",
    "Ramp",   "Effects",  "UIModel",     "Shadow",     "Placeholder", "TrackCamera"};

// Compares by content; an unknown name gives -1, the value the table also holds for one.
int32_t LayerTableNumberOf(const char* name)
{
    for (const GameLayer& layer : kGameLayers)
        if (std::string(layer.name) == name)
            return layer.number;
    return -1;
}
} // namespace

TEST_F(GameLayerTable, EverySlotHoldsTheDataFoldersLayerAndNothingIsLogged)
{
    Skarrow_Layers_t* table = Skarrow_Layers_Create(nullptr);
    const int32_t* slots = SlotsOf(table);
    for (int32_t i = 0; i < 18; ++i)
        EXPECT_EQ(slots[i], LayerTableNumberOf(kLayerTableNames[i])) << kLayerTableNames[i];
    // The collision pairs of the ride power-ups: the character (slot 4) with slots 2 and 6.
    EXPECT_EQ(table->Slot4, 8);
    EXPECT_EQ(table->Slot2, 9);
    EXPECT_EQ(table->Slot6, 10);
    EXPECT_EQ(m_Log.Count(kLogTypeError), 0u);
}

TEST_F(GameLayerTable, AMissingNameGivesMinus1InItsSlotOnlyAndOneErrorNamingIt)
{
    TagManager& tags = GetTagManager();
    tags.ResetToBuiltins();
    for (const GameLayer& layer : kGameLayers)
        if (std::string(layer.name) != "Coin")
            tags.AddLayerName(uint32_t(layer.number), layer.name);
    // Cleared after the names are set, so the count below covers only the creation.
    m_Log.Clear();
    const int32_t* slots = SlotsOf(Skarrow_Layers_Create(nullptr));
    // Index 6 is "Coin"; its neighbours must keep their numbers.
    for (int32_t i = 0; i < 18; ++i)
        EXPECT_EQ(slots[i], i == 6 ? -1 : LayerTableNumberOf(kLayerTableNames[i])) << kLayerTableNames[i];
    ASSERT_EQ(m_Log.Count(kLogTypeError), 1u);
    EXPECT_TRUE(m_Log.Contains("\"Coin\""));
}

TEST_F(GameLayerTable, TheInstanceIsKeptUntilCreateReplacesIt)
{
    Skarrow_Layers_t* first = Skarrow_Layers_get_Instance(nullptr);
    // Compares pointers, so a second table with equal numbers would fail.
    EXPECT_EQ(Skarrow_Layers_get_Instance(nullptr), first);
    Skarrow_Layers_t* made = Skarrow_Layers_Create(nullptr);
    EXPECT_NE(made, first);
    EXPECT_EQ(Skarrow_Layers_get_Instance(nullptr), made);
}
