// The built-in component rule tables: rules reach derived classes, ids of classes this build does
// not register keep their rules, and lists come sorted.
#include <gtest/gtest.h>
#include <vector>
#include "Runtime/Objects/AddComponent.h"
#include "Runtime/Objects/ComponentRules.h"
#include "Runtime/Transform/Tests/ComponentRuleTestSupport.h"
#include "Runtime/Engine/ClassIDs.h"

using namespace ComponentRuleTest;

namespace
{
std::vector<int32_t> ToVector(TypeIDList list)
{
    return std::vector<int32_t>(list.begin(), list.end());
}

class ComponentRules : public ComponentRuleModelTest
{
};

TEST_F(ComponentRules, TablesHoldTheBuiltInRules)
{
    using IDs = std::vector<int32_t>;
    EXPECT_EQ(ToVector(GetRequiredTypes(20)), (IDs{4}));
    EXPECT_EQ(ToVector(GetRequiredTypes(kSpecialCameraID)), (IDs{4})); // derived from Camera
    EXPECT_EQ(ToVector(GetRequiredTypes(92)), (IDs{20}));
    EXPECT_EQ(ToVector(GetRequiredTypes(183)), (IDs{4, 137})); // not registered here
    EXPECT_EQ(ToVector(GetRequiredTypes(4)), IDs{});
    EXPECT_EQ(ToVector(GetConflictingTypes(54)), (IDs{50, 53, 230}));
    EXPECT_EQ(ToVector(GetConflictingTypes(248)), (IDs{54, 56, 248}));
    EXPECT_TRUE(IsMultipleComponentAllowed(82));
    EXPECT_TRUE(IsMultipleComponentAllowed(114));
    EXPECT_FALSE(IsMultipleComponentAllowed(20));
    EXPECT_FALSE(IsMultipleComponentAllowed(kSpecialCameraID)); // exact ids only
}

TEST_F(ComponentRules, DerivedClassSatisfiesAndInheritsRequirements)
{
    GameObject& gameObject = NewEmptyGameObject("Eye");
    ASSERT_NE(AddComponentWithDependencies(gameObject, kSpecialCameraID), nullptr);
    ASSERT_NE(AddComponentWithDependencies(gameObject, 92), nullptr);
    EXPECT_EQ(ComponentNames(gameObject),
              (std::vector<std::string>{"Transform", "SpecialCamera", "GUILayer"}));
}
} // namespace
