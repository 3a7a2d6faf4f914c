// The game's texts read from the language resources the data builder writes
// (Tools/DataBuilder/LanguageResources.cpp), in the engine started on its folder.
#include <gtest/gtest.h>
#include <string>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Managed/Skarrow/Tests/SkarrowEngineTest.h"
#include "Skarrow/CharacterCatalog.h"
#include "Skarrow/CharacterEntry.h"
#include "Skarrow/Strings.h"
#include "Skarrow/TextId.h"
#include "Libraries/libqorv/utils/StringUtils.h"

namespace
{
using GameLanguageResources = SkarrowEngineTest;

std::string Utf8(QorvString* text)
{
    return text == nullptr ? std::string() : qorv::utils::StringUtils::Utf16ToUtf8(text->chars, text->length);
}

TEST_F(GameLanguageResources, BothLanguagesLoadFromTheBuiltResources)
{
    Skarrow_Strings_SetLanguage(qorv::codegen::NewString("German"), nullptr);
    EXPECT_EQ(Utf8(Skarrow_Strings_get_CurrentLanguage(nullptr)), "German");
    EXPECT_EQ(Utf8(Skarrow_Strings_Get(Skarrow_TextId_Cancel, nullptr)), "Abbrechen");
    EXPECT_EQ(Utf8(Skarrow_Strings_Get(Skarrow_TextId_Coins, nullptr)), "M\xc3\xbcnzen");
    Skarrow_Strings_SetLanguage(qorv::codegen::NewString("English"), nullptr);
    EXPECT_EQ(Utf8(Skarrow_Strings_Get(Skarrow_TextId_Cancel, nullptr)), "Cancel");
    EXPECT_EQ(Utf8(Skarrow_Strings_Get(Skarrow_TextId_EventEndsIn, nullptr)), "Ends in {0}");
    EXPECT_EQ(m_Log.Count(kLogTypeError), 0u);
}

// Every playable character has a display name in both languages, and each name finds its own
// entry (the names are distinct); a text that is no name finds none. Nothing is logged.
TEST_F(GameLanguageResources, EveryCharacterNameFindsItsEntry)
{
    for (const char* language : {"English", "German"})
    {
        Skarrow_Strings_SetLanguage(qorv::codegen::NewString(language), nullptr);
        for (int32_t id = 0; id < 60; ++id)
        {
            Skarrow_CharacterEntry_t* entry = Skarrow_CharacterCatalog_Get(id, nullptr);
            ASSERT_NE(entry, nullptr) << id;
            QorvString* name = Skarrow_Strings_Get(entry->nameTextId, nullptr);
            ASSERT_NE(name, nullptr) << language << " " << id;
            int32_t found = -1;
            EXPECT_TRUE(Skarrow_CharacterCatalog_FindByLocalizedName(name, &found, nullptr)) << id;
            EXPECT_EQ(found, id) << language << " " << Utf8(name);
        }
        int32_t found = 7;
        EXPECT_FALSE(Skarrow_CharacterCatalog_FindByLocalizedName(qorv::codegen::NewString("Nobody"), &found, nullptr));
        EXPECT_EQ(found, -1);
    }
    EXPECT_EQ(m_Log.Count(kLogTypeError), 0u);
}
} // namespace
