// The game's texts read from the language resources the data builder writes
// (Tools/DataBuilder/LanguageResources.cpp), in the engine started on its folder.
#include <gtest/gtest.h>
#include <string>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Managed/Skarrow/Tests/SkarrowEngineTest.h"
#include "Skarrow/Strings.h"
#include "Skarrow/TextId.h"
#include "Libraries/libqorv/utils/StringUtils.h"

namespace
{
using GameLanguageResources = SkarrowEngineTest;

// Switches the game between German and English through the compiled Strings methods and compares
// the texts they return, converted to UTF-8. A null text is read as an empty one, so a missing
// text fails its comparison instead of being dereferenced.
std::string Utf8(QorvString* text)
{
    return text == nullptr ? std::string() : qorv::utils::StringUtils::Utf16ToUtf8(text->chars, text->length);
}

TEST_F(GameLanguageResources, BothLanguagesLoadFromTheBuiltResources)
{
    Skarrow_Strings_SetLanguage(qorv::codegen::NewString("German"), nullptr);
    EXPECT_EQ(Utf8(Skarrow_Strings_get_CurrentLanguage(nullptr)), "German");
    EXPECT_EQ(Utf8(Skarrow_Strings_Get(Skarrow_TextId_Cancel, nullptr)), "Abbrechen");
    // The escapes are the two UTF-8 bytes of U+00FC; the second one ends at the n, which is no hex
    // digit.
    EXPECT_EQ(Utf8(Skarrow_Strings_Get(Skarrow_TextId_Coins, nullptr)), "M\xc3\xbcnzen");
    Skarrow_Strings_SetLanguage(qorv::codegen::NewString("English"), nullptr);
    EXPECT_EQ(Utf8(Skarrow_Strings_Get(Skarrow_TextId_Cancel, nullptr)), "Cancel");
    // Get hands back the placeholder unfilled.
    EXPECT_EQ(Utf8(Skarrow_Strings_Get(Skarrow_TextId_EventEndsIn, nullptr)), "Ends in {0}");
    EXPECT_EQ(m_Log.Count(kLogTypeError), 0u);
}
} // namespace
