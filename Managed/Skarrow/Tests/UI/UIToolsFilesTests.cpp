// The toolkit's file, key caption, name and colour helpers in the running engine (Skarrow.PLIXTools,
// Managed/Skarrow/UI/PLIXToolsFiles.cpp).
#include <gtest/gtest.h>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Libraries/libqorv/vm/Array.h"
#include "Libraries/libqorv/vm/Defaults.h"
#include "Libraries/libqorv/vm/String.h"
#include "Managed/Skarrow/Tests/SkarrowEngineTest.h"
#include "Runtime/Math/ColorRGBAf.h"
#include "Runtime/Player/PlatformIdentity.h"
#include "Skarrow/PLIXTools.h"
#include "VexelEngine/Application.h"
#include "VexelEngine/GUIUtility.h"

namespace
{
// Keeps the low byte of each UTF-16 unit, so the texts compared here have to be ASCII.
std::string Utf8(QorvString* text)
{
    std::string out;
    for (char16_t c : qorv::codegen::StringView(text))
        out += char(c);
    return out;
}

QorvString* Text(const char* utf8)
{
    return qorv::vm::String::New(utf8);
}

// Copies the bytes as they are, null bytes included. Empty content gives an array of length 0, and
// the copy is skipped because there is no first element to write to.
QorvArray* Bytes(const std::string& content)
{
    QorvArray* array = qorv::codegen::NewArray(qorv_defaults.byteClass, int32_t(content.size()));
    if (!content.empty())
        std::memcpy(qorv::vm::Array::GetFirstElementAddress(array), content.data(), content.size());
    return array;
}

// A null array gets a marker of its own, so a file that is missing cannot be mistaken for an empty
// one.
std::string Content(QorvArray* array)
{
    if (array == nullptr)
        return "<null>";
    const auto* first = static_cast<const char*>(qorv::vm::Array::GetFirstElementAddress(array));
    return std::string(first, size_t(qorv::vm::Array::GetLength(array)));
}

class UIToolkitFiles : public SkarrowEngineTest
{
protected:
    static std::filesystem::path DataFolder()
    {
        return Utf8(VexelEngine_Application_get_persistentDataPath_Wrapper(nullptr));
    }
    // Reads the disk without the code under test, in binary mode so that the bytes compare
    // exactly. A file that cannot be opened gives a marker and not an empty text.
    static std::string ReadFile(const std::filesystem::path& path)
    {
        std::ifstream file(path, std::ios::binary);
        if (!file)
            return "<missing>";
        return std::string((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    }
};

TEST_F(UIToolkitFiles, SaveReplacesThroughARenameAndLoadReadsItBack)
{
    const std::filesystem::path folder = DataFolder();
    ASSERT_FALSE(folder.empty());
    // The folder may not exist yet; creating one that is already there does no harm.
    std::filesystem::create_directories(folder);
    const std::filesystem::path path = folder / "plix-tools-save.bin";

    ASSERT_TRUE(Skarrow_PLIXTools_Save(Text("plix-tools-save.bin"), Bytes("first content"), nullptr));
    EXPECT_EQ(ReadFile(path), "first content");
    // The second content is shorter on purpose. Written over the first without cutting it off, it
    // would leave "twost content".
    ASSERT_TRUE(Skarrow_PLIXTools_Save(Text("plix-tools-save.bin"), Bytes("two"), nullptr));
    EXPECT_EQ(ReadFile(path), "two");
    // The temporary name must be gone after the rename, or each save would leave a second file
    // behind.
    EXPECT_FALSE(std::filesystem::exists(folder / "plix-tools-save.bin.tmp"));
    EXPECT_EQ(Content(Skarrow_PLIXTools_Load(Text("plix-tools-save.bin"), nullptr)), "two");

    // An empty array writes an empty file; null bytes delete it, and a missing file loads null.
    ASSERT_TRUE(Skarrow_PLIXTools_Save(Text("plix-tools-save.bin"), Bytes(""), nullptr));
    EXPECT_EQ(Content(Skarrow_PLIXTools_Load(Text("plix-tools-save.bin"), nullptr)), "");
    EXPECT_TRUE(Skarrow_PLIXTools_Save(Text("plix-tools-save.bin"), nullptr, nullptr));
    EXPECT_FALSE(std::filesystem::exists(path));
    EXPECT_EQ(Skarrow_PLIXTools_Load(Text("plix-tools-save.bin"), nullptr), nullptr);
    // The file is already gone, and deleting it once more still counts as success.
    EXPECT_TRUE(Skarrow_PLIXTools_Save(Text("plix-tools-save.bin"), nullptr, nullptr));
}

TEST_F(UIToolkitFiles, NamesLeavingTheDataFolderAreRefusedAndLogged)
{
    const std::filesystem::path folder = DataFolder();
    ASSERT_FALSE(folder.empty());
    std::filesystem::create_directories(folder / "inner");
    // A file beside the data folder that an escaping name would overwrite or delete.
    const std::filesystem::path outside = folder.parent_path() / "plix-outside.bin";
    { std::ofstream(outside, std::ios::binary) << "keep"; }
    { std::ofstream(folder / "inner" / "x.bin", std::ios::binary) << "inner"; }

    // Besides the empty name, the list has both dot names, a path upwards, a subfolder with either
    // kind of slash and an absolute path. A name has to stay directly in the data folder, so even
    // "inner/x.bin" is refused although its file exists.
    const char* const kRefused[] = {"", ".", "..", "../plix-outside.bin", "inner/x.bin", "inner\\x.bin", "/tmp/x"};
    for (const char* name : kRefused)
    {
        SCOPED_TRACE(name);
        EXPECT_FALSE(Skarrow_PLIXTools_Save(Text(name), Bytes("lost"), nullptr));
        // Null bytes mean delete, so the refusal has to cover this path as well as writing.
        EXPECT_FALSE(Skarrow_PLIXTools_Save(Text(name), nullptr, nullptr));
        EXPECT_EQ(Skarrow_PLIXTools_Load(Text(name), nullptr), nullptr);
        EXPECT_TRUE(m_Log.Contains("refused file name"));
    }
    // A null name is refused like an empty one.
    EXPECT_FALSE(Skarrow_PLIXTools_Save(nullptr, Bytes("lost"), nullptr));
    EXPECT_EQ(Skarrow_PLIXTools_Load(nullptr, nullptr), nullptr);
    // The return values alone do not prove that nothing happened, so both files are read back from
    // the disk.
    EXPECT_EQ(ReadFile(outside), "keep");
    EXPECT_EQ(ReadFile(folder / "inner" / "x.bin"), "inner");
    // This file lies beside the data folder, so the test removes it itself.
    std::filesystem::remove(outside);
}

// Platform code 17 has no file access: nothing is written, deleted or read there.
TEST_F(UIToolkitFiles, WithoutFileAccessSaveAndLoadRefuse)
{
    const std::filesystem::path folder = DataFolder();
    ASSERT_FALSE(folder.empty());
    std::filesystem::create_directories(folder);
    ASSERT_TRUE(Skarrow_PLIXTools_get_fileAccess(nullptr));
    // The file is written while access is still given, so the refused write, delete and load below
    // all have something they could have hit.
    ASSERT_TRUE(Skarrow_PLIXTools_Save(Text("plix-no-access.bin"), Bytes("kept"), nullptr));
    SetRuntimePlatformForTests(17);
    EXPECT_FALSE(Skarrow_PLIXTools_get_fileAccess(nullptr));
    EXPECT_FALSE(Skarrow_PLIXTools_Save(Text("plix-no-access.bin"), Bytes("lost"), nullptr));
    EXPECT_FALSE(Skarrow_PLIXTools_Save(Text("plix-no-access.bin"), nullptr, nullptr));
    EXPECT_EQ(Skarrow_PLIXTools_Load(Text("plix-no-access.bin"), nullptr), nullptr);
    SetRuntimePlatformForTests(16);
    EXPECT_TRUE(Skarrow_PLIXTools_get_fileAccess(nullptr)) << "every other platform code has access";
    SetRuntimePlatformForTests(-1);
    // Reads the disk directly: the content shows that neither the write of "lost" nor the delete
    // got through.
    EXPECT_EQ(ReadFile(folder / "plix-no-access.bin"), "kept");
    std::filesystem::remove(folder / "plix-no-access.bin");
}

TEST_F(UIToolkitFiles, PremultipliedColoursAndTheClipboard)
{
    struct Case
    {
        ColorRGBAf in, out;
    };
    // Red, green and blue are multiplied by alpha, and alpha itself is kept: 0.25 at alpha 0.5
    // becomes 0.125. The last case shows that an alpha above 1 is not clamped, as 0.5 * 2 gives 1.
    const Case cases[] = {{{1.0f, 0.5f, 0.25f, 1.0f}, {1.0f, 0.5f, 0.25f, 1.0f}},
                          {{1.0f, 0.5f, 0.25f, 0.5f}, {0.5f, 0.25f, 0.125f, 0.5f}},
                          {{0.8f, 0.6f, 0.4f, 0.0f}, {0.0f, 0.0f, 0.0f, 0.0f}},
                          {{0.5f, 0.5f, 0.5f, 2.0f}, {1.0f, 1.0f, 1.0f, 2.0f}}};
    for (const Case& c : cases)
    {
        const ColorRGBAf got = Skarrow_PLIXTools_PremultiplyAlpha(c.in, nullptr);
        EXPECT_FLOAT_EQ(got.r, c.out.r) << c.in.a;
        EXPECT_FLOAT_EQ(got.g, c.out.g) << c.in.a;
        EXPECT_FLOAT_EQ(got.b, c.out.b) << c.in.a;
        EXPECT_FLOAT_EQ(got.a, c.out.a) << c.in.a;
    }

    // Writing reaches the system copy buffer whole, line feeds included; reading gives it back.
    Skarrow_PLIXTools_set_clipboard(Text("two\nlines"), nullptr);
    EXPECT_EQ(Utf8(VexelEngine_GUIUtility_get_systemCopyBuffer_Wrapper(nullptr)), "two\nlines");
    VexelEngine_GUIUtility_set_systemCopyBuffer_Wrapper(Text("from elsewhere"), nullptr);
    EXPECT_EQ(Utf8(Skarrow_PLIXTools_get_clipboard(nullptr)), "from elsewhere");
    // The reading editor is a one-line editor: its paste turns line feeds into blanks.
    VexelEngine_GUIUtility_set_systemCopyBuffer_Wrapper(Text("a\nb"), nullptr);
    EXPECT_EQ(Utf8(Skarrow_PLIXTools_get_clipboard(nullptr)), "a b");
    // Puts a known text back, so that the check after the empty copy can tell an untouched buffer
    // from an emptied one.
    VexelEngine_GUIUtility_set_systemCopyBuffer_Wrapper(Text("from elsewhere"), nullptr);
    // An empty text copies nothing: the buffer keeps what it held.
    Skarrow_PLIXTools_set_clipboard(Text(""), nullptr);
    EXPECT_EQ(Utf8(Skarrow_PLIXTools_get_clipboard(nullptr)), "from elsewhere");
    // Empties the buffer through the engine, since set_clipboard with an empty text would leave it
    // as it is.
    VexelEngine_GUIUtility_set_systemCopyBuffer_Wrapper(Text(""), nullptr);
}

TEST_F(UIToolkitFiles, KeyCaptions)
{
    // Codes without a caption return null and not an empty string; the marker keeps the two apart.
    auto caption = [](int32_t key) {
        QorvString* text = Skarrow_PLIXTools_KeyToCaption(key, nullptr);
        return text == nullptr ? std::string("<null>") : Utf8(text);
    };
    // The keypad keys share the captions of their main keys; codes outside the set have none.
    const std::pair<int32_t, int32_t> kSame[] = {{266, 46}, {267, 47}, {268, 42}, {269, 45},
                                                 {270, 43}, {271, 13}, {272, 61}};
    // For example 267 has to give the same caption as 47, which the next check pins to "/".
    for (const auto& pair : kSame)
        EXPECT_EQ(caption(pair.first), caption(pair.second)) << pair.first;
    EXPECT_EQ(caption(47), "/");
    // Letter codes are lower case, but their captions are upper case. The capital codes
    // themselves, such as 65, have none.
    EXPECT_EQ(caption(97), "A");
    for (int32_t key : {0, 1, 37, 65, 90, 123, 126, 128, 255, 297, 299, 309, 322, 350, 569})
        EXPECT_EQ(caption(key), "<null>") << key;
    // Every other listed code has a caption of its own.
    std::vector<std::string> seen;
    for (int32_t key = 0; key < 600; ++key)
    {
        // Leaves out the slash, the keypad keys that repeat other captions and the letters, so
        // that each remaining caption has to be unique.
        if (key == 47 || (key >= 266 && key <= 272) || (key >= 97 && key <= 122))
            continue;
        const std::string text = caption(key);
        if (text == "<null>")
            continue;
        // Compares with every caption found so far, so a failure names the later of the two codes
        // that share one.
        for (const std::string& other : seen)
            EXPECT_NE(text, other) << key;
        seen.push_back(text);
    }
}

TEST_F(UIToolkitFiles, RandomRangeIncludesBothEndsAndColoursEncodeAsSixDigits)
{
    // Equal ends are allowed and give that one value.
    EXPECT_EQ(Skarrow_PLIXTools_RandomRange(3, 3, nullptr), 3);
    bool sawOne = false, sawTwo = false;
    // With two equally likely values, the chance that 400 draws miss one of them is negligible, so
    // the check that both appeared does not fail by bad luck.
    for (int i = 0; i < 400; ++i)
    {
        const int32_t value = Skarrow_PLIXTools_RandomRange(1, 2, nullptr);
        ASSERT_TRUE(value == 1 || value == 2) << value;
        sawOne |= value == 1;
        sawTwo |= value == 2;
    }
    EXPECT_TRUE(sawOne && sawTwo);
    // Half of 255 is 127.5, which rounds up to 128, or 80 in hexadecimal. The alpha of 0.25 does
    // not appear in the six digits.
    EXPECT_EQ(Utf8(Skarrow_PLIXTools_EncodeColor(ColorRGBAf(1.0f, 0.5f, 0.0f, 0.25f), nullptr)), "FF8000");
}

TEST_F(UIToolkitFiles, FunctionNames)
{
    // A null object gives the fixed text alone, and the function name is left out.
    EXPECT_EQ(Utf8(Skarrow_PLIXTools_GetFuncName(nullptr, Text("Run"), nullptr)), "[null]");
    // Any managed object will do; a string has a well-known full type name to compare with.
    QorvObject* text = reinterpret_cast<QorvObject*>(Text("x"));
    EXPECT_EQ(Utf8(Skarrow_PLIXTools_GetFuncName(text, Text("Run"), nullptr)), "System.String/Run");
    // Without a function name, null or empty, the slash is left out too and only the type remains.
    EXPECT_EQ(Utf8(Skarrow_PLIXTools_GetFuncName(text, nullptr, nullptr)), "System.String");
    EXPECT_EQ(Utf8(Skarrow_PLIXTools_GetFuncName(text, Text(""), nullptr)), "System.String");
}
} // namespace
