/*
 * Checks the registry of allowed field renames: a lookup matches class, old name and new name in
 * that direction, and repeating a registration adds nothing.
 */
#include <gtest/gtest.h>
#include "Runtime/Serialize/AllowedFieldRenames.h"

TEST(AllowedFieldRenames, ARegisteredRenameIsFoundForItsClassOnly)
{
    // The registry outlives a single test, so it is emptied here and again at the end.
    ClearAllowedFieldRenames();
    RegisterAllowedFieldRename("PlayerSettings", "m_ShowSplash", "m_ShowVexelSplashScreen");
    RegisterAllowedFieldRename("PlayerSettings", "m_Splash", "m_ShowVexelSplashScreen");
    RegisterAllowedFieldRename("PlayerSettings", "m_Splash", "m_ShowVexelSplashScreen"); // once only
    EXPECT_TRUE(IsAllowedFieldRename("PlayerSettings", "m_ShowSplash", "m_ShowVexelSplashScreen"));
    EXPECT_FALSE(IsAllowedFieldRename("TimeManager", "m_ShowSplash", "m_ShowVexelSplashScreen"));
    EXPECT_FALSE(IsAllowedFieldRename("PlayerSettings", "m_ShowVexelSplashScreen", "m_ShowSplash"));

    // Room for one name while two match: the result counts the matches, not the names stored, and
    // the first registered comes first.
    const char* oldNames[1] = {};
    EXPECT_EQ(GetAllowedOldFieldNames("PlayerSettings", "m_ShowVexelSplashScreen", oldNames, 1), 2u);
    EXPECT_STREQ(oldNames[0], "m_ShowSplash");
    EXPECT_EQ(GetAllowedOldFieldNames("PlayerSettings", "m_Other", oldNames, 1), 0u);
    ClearAllowedFieldRenames();
    EXPECT_FALSE(IsAllowedFieldRename("PlayerSettings", "m_ShowSplash", "m_ShowVexelSplashScreen"));
}
