// The value mask of an animator controller layer: the values its skeleton mask lets it write.
#include <gtest/gtest.h>
#include <new>
#include <vector>
#include "Runtime/Animation/AnimatorLayerMask.h"
#include "Runtime/Animation/Runtime/ControllerConstant.h"
#include "Runtime/Animation/Runtime/ValueArray.h"
#include "Runtime/Animation/Runtime/ValueArrayOperations.h"
#include "TestSupport/Animation/ControllerFixtures.h"

namespace AnimLayerMaskTest
{
// A row describes one entry of the value array. index is the slot within the mask array of the
// row's own type, not the row's place in kValues: the two type 6 rows use slots 0 and 1, and the
// type 7 row starts again at 0.
struct Value
{
    uint32_t id;
    uint32_t type;
    uint32_t index;
};

// Positions of paths 10 and 20, the rotation of 10, the scale of 20, a float (id 5), an object
// reference (id 7) and an unbindable value.
const Value kValues[] = {{5, 1, 0}, {7, 3, 0}, {10, 6, 0}, {20, 6, 1}, {10, 7, 0}, {20, 8, 0}, {30, 10, 0}};

// Layer builds the input and Seen turns the resulting mask into a plain list, so a test compares
// one vector per mask. The layers, the value array and the masks all take their memory from arena.
class AnimLayerValueMask : public testing::Test
{
protected:
    void SetUp() override
    {
        // One type is passed for the whole array, so the loop below has to overwrite the type of
        // each entry as well as its id and index.
        values = motrix::CreateValueArrayConstant(motrix::kFloatType, uint32_t(std::size(kValues)), arena);
        ASSERT_NE(values, nullptr);
        for (size_t i = 0; i < std::size(kValues); ++i)
        {
            values->m_ValueArray[i].m_ID = kValues[i].id;
            values->m_ValueArray[i].m_Type = kValues[i].type;
            values->m_ValueArray[i].m_Index = kValues[i].index;
        }
    }
    // A layer whose skeleton mask holds the (path hash, weight) elements; none: no skeleton mask.
    motrix::LayerConstant& Layer(const std::vector<std::pair<uint32_t, float>>* elements)
    {
        auto* layer = new (arena.Allocate(sizeof(motrix::LayerConstant), 16)) motrix::LayerConstant();
        if (elements != nullptr)
        {
            auto* mask = new (arena.Allocate(sizeof(motrix::SkeletonMask), 16)) motrix::SkeletonMask();
            mask->m_Count = uint32_t(elements->size());
            // An empty list still gives the layer a mask, with a count of 0 and no data set. That
            // differs from a null list, which leaves the layer without a mask.
            if (!elements->empty())
            {
                auto* data = static_cast<motrix::SkeletonMaskElement*>(
                    arena.Allocate(sizeof(motrix::SkeletonMaskElement) * elements->size(), 16));
                for (size_t i = 0; i < elements->size(); ++i)
                {
                    new (&data[i]) motrix::SkeletonMaskElement();
                    data[i].m_PathHash = (*elements)[i].first;
                    data[i].m_Weight = (*elements)[i].second;
                }
                mask->m_Data.Set(data);
            }
            layer->m_SkeletonMask.Set(mask);
        }
        return *layer;
    }
    // The mask bytes in the order of kValues (2 for a value that has none).
    std::vector<int> Seen(const motrix::LayerConstant& layer)
    {
        motrix::ValuePresenceMask* mask = CreateLayerValueMask(layer, *values, arena);
        EXPECT_NE(mask, nullptr);
        std::vector<int> out;
        for (const Value& v : kValues)
        {
            // The type picks the array and index the slot: {20, 6, 1} reads m_PositionValues[1],
            // while the object reference {7, 3, 0} reads m_IntValues[0].
            switch (v.type)
            {
                case 1: out.push_back(mask->m_FloatValues[v.index]); break;
                case 3: out.push_back(mask->m_IntValues[v.index]); break;
                case 6: out.push_back(mask->m_PositionValues[v.index]); break;
                case 7: out.push_back(mask->m_QuaternionValues[v.index]); break;
                case 8: out.push_back(mask->m_ScaleValues[v.index]); break;
                default: out.push_back(2); break;
            }
        }
        motrix::DestroyPresenceMask(mask, arena);
        return out;
    }

    AnimationTest::ArenaAllocator arena;
    motrix::ValueArrayConstant* values = nullptr;
};

TEST_F(AnimLayerValueMask, TheSkeletonMaskChoosesTheValuesAndFloatsAreAlwaysIn)
{
    const std::vector<int> all = {1, 1, 1, 1, 1, 1, 2};
    EXPECT_EQ(Seen(Layer(nullptr)), all) << "no skeleton mask";
    const std::vector<std::pair<uint32_t, float>> empty;
    EXPECT_EQ(Seen(Layer(&empty)), all) << "a mask without elements";
    const std::vector<std::pair<uint32_t, float>> everyPath = {{0, 1.0f}};
    EXPECT_EQ(Seen(Layer(&everyPath)), all) << "path 0 with weight 1 sees every value";

    // The id of each value is looked up among the elements. In kValues order: float 1, id 7 not
    // listed 0, position of 10 excluded 0, position of 20 1, rotation of 10 0, scale of 20 1.
    const std::vector<std::pair<uint32_t, float>> path20 = {{20, 1.0f}, {10, 0.0f}};
    EXPECT_EQ(Seen(Layer(&path20)), (std::vector<int>{1, 0, 0, 1, 0, 1, 2}))
        << "path 20's position and scale, and the float; a weight of 0 excludes path 10";
    // A weight between 0 and 1 includes the value fully: 0.5 gives a mask byte of 1, not a
    // fraction.
    const std::vector<std::pair<uint32_t, float>> reference = {{7, 0.5f}};
    EXPECT_EQ(Seen(Layer(&reference)), (std::vector<int>{1, 1, 0, 0, 0, 0, 2})) << "an id, not only a path";
    // The mask has elements, so it does not count as empty, yet none of them selects a value: 99
    // matches no id and path 0 has weight 0. Only the float remains.
    const std::vector<std::pair<uint32_t, float>> none = {{99, 1.0f}, {0, 0.0f}};
    EXPECT_EQ(Seen(Layer(&none)), (std::vector<int>{1, 0, 0, 0, 0, 0, 2}));
}
} // namespace AnimLayerMaskTest
