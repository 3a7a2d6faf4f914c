/*
 * Runs GetMemoryLabelName over a table of labels and expected names, mixing named constants with
 * raw indices. Labels 128 and 639 share the name Custom, so that name does not tell custom labels
 * apart.
 */
#include <gtest/gtest.h>
#include <cstring>
#include "Runtime/Memory/MemoryLabels.h"

TEST(MemoryLabels, NamesFollowTheirIndex)
{
    struct Case { MemLabelId label; const char* name; };
    const Case cases[] = {
        {kMemTempLabels, "TempLabels"}, {kMemTempAlloc, "TempAlloc"},   {kMemTempOverflow, "TempOverflow"},
        {kMemNewDelete, "NewDelete"},   {kMemBaseObject, "BaseObject"}, {kMemUTF16String, "UTF16String"},
        {106, "Yaml"},                  {107, ""},                      {kMemAssetReference, "AssetReference"},
        {128, "Custom"},                {639, "Custom"},
    };
    for (const Case& c : cases)
        EXPECT_STREQ(GetMemoryLabelName(c.label), c.name) << c.label;
}
