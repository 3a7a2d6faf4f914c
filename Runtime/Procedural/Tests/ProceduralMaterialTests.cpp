#include <gtest/gtest.h>
#include "Runtime/Procedural/ProceduralMaterial.h"

TEST(ProceduralSmokeTest, Builds)
{
    EXPECT_EQ(SubstanceComponentCount(11), 0);
}
