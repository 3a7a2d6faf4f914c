// Skarrow.PLIXTools (ComponentQueries.decl): the toolkit's small file, key caption, name and
// colour helpers.
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>
#include "Libraries/libqorv/codegen/QorvCodegen.h"
#include "Libraries/libqorv/utils/StringUtils.h"
#include "Libraries/libqorv/vm/Array.h"
#include "Libraries/libqorv/vm/Class.h"
#include "Libraries/libqorv/vm/Defaults.h"
#include "Libraries/libqorv/vm/String.h"
#include "Managed/Skarrow/Services/GameLogCalls.h"
#include "Runtime/Math/ColorRGBAf.h"
#include "Skarrow/PLIXText.h"
#include "Skarrow/PLIXTools.h"
#include "VexelEngine/Application.h"
#include "VexelEngine/Random.h"
#include "VexelEngine/TextEditor.h"
#include "Skarrow/PLIXToolsFiles.usages.h"

namespace
{
// The length comes from the view and not from a terminator, so a NUL inside the text is carried
// over into the result.
std::string PlixFileUtf8(QorvString* text)
{
    const std::u16string_view view = qorv::codegen::StringView(text);
    return qorv::utils::StringUtils::Utf16ToUtf8(view.data(), int32_t(view.size()));
}

// The message is handed over as a C string, so the logged text ends at the first NUL if a refused
// name contains one.
void PlixFileLogError(const std::string& message)
{
    GAME_LOG_ERROR(qorv::vm::String::New(message.c_str()), nullptr);
}

// A plain file name inside the data folder: not empty, not "." or "..", without a separator or a
// NUL (which would cut the name short). A refused name is logged.
bool IsPlainFileName(QorvString* fileName, const char* operation)
{
    const std::u16string_view name = qorv::codegen::StringView(fileName);
    bool plain = !name.empty() && name != u"." && name != u"..";
    // Both separators are refused on every platform. "a/b" and "a\b" fail, while "..save" passes,
    // because just the exact names "." and ".." are excluded.
    for (char16_t c : name)
        if (c == u'/' || c == u'\\' || c == u'\0')
            plain = false;
    if (!plain)
        PlixFileLogError(std::string("PLIXTools.") + operation + ": refused file name \"" +
                 (fileName == nullptr ? std::string("null") : PlixFileUtf8(fileName)) +
                 "\": a plain name inside the data folder is needed");
    return plain;
}

// Expects a name that IsPlainFileName has accepted. Joining paths with an absolute right side
// would drop the folder altogether, so the check has to come first.
std::filesystem::path DataFile(QorvString* fileName)
{
    const std::string folder = PlixFileUtf8(VexelEngine_Application_get_persistentDataPath_Wrapper(nullptr));
    return std::filesystem::path(folder) / PlixFileUtf8(fileName);
}

QorvString* NewText(const char* utf8)
{
    return qorv::vm::String::New(utf8);
}

// The caption of a key code, or null for the codes that have none.
const char* CaptionOf(int32_t key)
{
    // Special captions are settled by this switch; the ranges below handle what falls through.
    switch (key)
    {
    case 8: return "BS";
    case 9: return "Tab";
    case 12: return "Clr";
    case 13: return "Enter";
    case 19: return "Pause";
    case 27: return "Esc";
    case 32: return "Space";
    case 47: return "/";
    case 127: return "Del";
    // Codes 266 to 272 borrow the caption of another key through one recursive step: 266 gives the
    // caption of 46, a full stop, and 271 that of 13, "Enter".
    case 266: return CaptionOf(46);
    case 267: return CaptionOf(47);
    case 268: return CaptionOf(42);
    case 269: return CaptionOf(45);
    case 270: return CaptionOf(43);
    case 271: return CaptionOf(13);
    case 272: return CaptionOf(61);
    case 273: return "Up";
    case 274: return "Down";
    case 275: return "Right";
    case 276: return "Left";
    case 277: return "Ins";
    case 278: return "Home";
    case 279: return "End";
    case 280: return "PgUp";
    case 281: return "PgDn";
    case 300: return "Num";
    case 301: return "Caps";
    case 302: return "Scroll";
    case 303: return "R Shift";
    case 304: return "L Shift";
    case 305: return "R Ctrl";
    case 306: return "L Ctrl";
    case 307: return "R Alt";
    case 308: return "L Alt";
    default: break;
    }
    // The printable keys name themselves; letters in upper case.
    static char printable[128][2];
    // Letters arrive as lower-case codes, so 97 gives "A". Codes 37, 65 to 90 and 123 to 126 are
    // left out and end up as null. The upper limit of 122 also keeps the index inside the 128
    // entries.
    if ((key >= 33 && key <= 36) || (key >= 38 && key <= 64) || (key >= 91 && key <= 122))
    {
        char c = char(key);
        if (c >= 'a' && c <= 'z')
            c = char(c - 'a' + 'A');
        // The buffer is static because a pointer into it is returned. Each key has its own slot,
        // so a later call for another key does not change a caption handed out earlier.
        printable[key][0] = c;
        printable[key][1] = '\0';
        return printable[key];
    }
    static const char* const kKeypad[] = {"K0", "K1", "K2", "K3", "K4", "K5", "K6", "K7", "K8", "K9"};
    // The bounds of this and the following ranges must match the table lengths. Here ten codes
    // meet ten entries, and 258 gives "K2".
    if (key >= 256 && key <= 265)
        return kKeypad[key - 256];
    static const char* const kFunction[] = {"F1", "F2", "F3", "F4", "F5", "F6", "F7", "F8",
                                            "F9", "F10", "F11", "F12", "F13", "F14", "F15"};
    // Fifteen codes for fifteen entries: 282 gives "F1" and 296 gives "F15".
    if (key >= 282 && key <= 296)
        return kFunction[key - 282];
    static const char* const kPointer[] = {"M0", "M1", "M2", "M3", "M4", "M5", "M6"};
    if (key >= 323 && key <= 329)
        return kPointer[key - 323];
    static const char* const kJoystick[] = {"(A)", "(B)", "(X)", "(Y)", "(RB)", "(LB)", "(Back)",
                                            "(Start)", "(LS)", "(RS)", "J10", "J11", "J12", "J13",
                                            "J14", "J15", "J16", "J17", "J18", "J19"};
    // Twenty codes for twenty entries: 330 gives "(A)" and 349 gives "J19".
    if (key >= 330 && key <= 349)
        return kJoystick[key - 330];
    return nullptr;
}
} // namespace

// Save and Load ask this before they look at the name, so on that platform they give up without
// logging anything.
extern "C" bool Skarrow_PLIXTools_get_fileAccess(const QorvMethod*)
{
    // Platform code 17 is a player that has no writable data folder.
    return int32_t(VexelEngine_Application_get_platform_Wrapper(nullptr)) != 17;
}

// A null array deletes the file, while an empty one writes a file of length zero. Failures after
// the platform check are logged, and the result is true just when the requested state was reached.
extern "C" bool Skarrow_PLIXTools_Save(QorvString* fileName, QorvArray* bytes, const QorvMethod*)
{
    if (!Skarrow_PLIXTools_get_fileAccess(nullptr) || !IsPlainFileName(fileName, "Save"))
        return false;
    const std::filesystem::path path = DataFile(fileName);
    std::error_code error;
    if (bytes == nullptr)
    {
        // A file that does not exist is not an error for remove, so deleting it again still
        // returns true.
        std::filesystem::remove(path, error);
        if (error)
        {
            PlixFileLogError("PLIXTools.Save: could not delete \"" + path.string() + "\": " + error.message());
            return false;
        }
        return true;
    }
    // The bytes go to a temporary file first: a failed write leaves the previous file whole.
    std::filesystem::path temporary = path;
    // "save.dat" is written as "save.dat.tmp" in the same folder, which keeps the later rename
    // within one file system.
    temporary += ".tmp";
    {
        // The enclosing block closes the stream before the rename, because some platforms refuse
        // to rename an open file.
        std::ofstream file(temporary, std::ios::binary | std::ios::trunc);
        // The length counts elements and is used as a byte count, so the array must hold bytes.
        const auto length = std::streamsize(qorv::vm::Array::GetLength(bytes));
        // An empty array has no first element to point at; the empty literal gives write a valid
        // pointer for zero bytes.
        const char* data =
            length == 0 ? "" : static_cast<const char*>(qorv::vm::Array::GetFirstElementAddress(bytes));
        // Flushing inside the condition brings out errors of buffered data here, before the
        // previous file is replaced.
        if (!file || !file.write(data, length) || !file.flush())
        {
            // Closed first because an open file cannot be deleted on some platforms.
            file.close();
            std::filesystem::remove(temporary, error);
            PlixFileLogError("PLIXTools.Save: could not write \"" + path.string() + "\"");
            return false;
        }
    }
    // The rename replaces an existing file of that name, so the new content appears in one step.
    std::filesystem::rename(temporary, path, error);
    if (error)
    {
        // A second error code is used for the clean-up so that the reason for the failed rename is
        // still there for the message.
        std::error_code ignored;
        std::filesystem::remove(temporary, ignored);
        PlixFileLogError("PLIXTools.Save: could not replace \"" + path.string() + "\": " + error.message());
        return false;
    }
    return true;
}

// Null stands for no file access, a refused name or a file that cannot be opened; an existing
// empty file gives an empty array instead. A missing file is not logged, so callers can use Load
// to find out whether there is one.
extern "C" QorvArray* Skarrow_PLIXTools_Load(QorvString* fileName, const QorvMethod*)
{
    if (!Skarrow_PLIXTools_get_fileAccess(nullptr) || !IsPlainFileName(fileName, "Load"))
        return nullptr;
    std::ifstream file(DataFile(fileName), std::ios::binary);
    if (!file)
        return nullptr;
    // The extra parentheses around the first iterator keep the line from being read as a function
    // declaration.
    const std::vector<char> content((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    if (file.bad())
        return nullptr;
    QorvArray* array = qorv::codegen::NewArray(qorv_defaults.byteClass, int32_t(content.size()));
    // An empty file skips the copy, as there is no first element to copy to.
    if (!content.empty())
        std::memcpy(qorv::vm::Array::GetFirstElementAddress(array), content.data(), content.size());
    return array;
}

// Codes without a caption give a null string and not an empty one, so callers have to test for it.
extern "C" QorvString* Skarrow_PLIXTools_KeyToCaption(int32_t key, const QorvMethod*)
{
    const char* caption = CaptionOf(key);
    return caption == nullptr ? nullptr : NewText(caption);
}

// Builds "Namespace.Class/Method": class Menu in Game with OnClick gives "Game.Menu/OnClick".
// Without a namespace there is no leading dot, and with an empty method name the slash is left out
// too.
extern "C" QorvString* Skarrow_PLIXTools_GetFuncName(QorvObject* obj, QorvString* method, const QorvMethod*)
{
    if (obj == nullptr)
        return NewText("[null]");
    const QorvClass* klass = obj->klass;
    const char* space = qorv::vm::Class::GetNamespace(klass);
    std::string name = space != nullptr && space[0] != '\0'
                           ? std::string(space) + "." + qorv::vm::Class::GetName(klass)
                           : std::string(qorv::vm::Class::GetName(klass));
    // Cuts the class part at its last slash. This has to happen before the method is added,
    // otherwise the method's own slash would be found.
    const size_t slash = name.rfind('/');
    if (slash != std::string::npos && slash > 0)
        name.resize(slash);
    if (!qorv::codegen::StringView(method).empty())
        name += "/" + PlixFileUtf8(method);
    return NewText(name.c_str());
}

extern "C" int32_t Skarrow_PLIXTools_RandomRange(int32_t min, int32_t max, const QorvMethod*)
{
    // Equal bounds return without drawing from the random generator, so its sequence does not move
    // on.
    if (min == max)
        return min;
    // The integer Range leaves out its upper bound; adding one makes max a possible result. Bounds
    // 1 and 6 become Range(1, 7) and give 1 to 6.
    return VexelEngine_Random_Range_Int32_Int32(min, max + 1, nullptr);
}

extern "C" QorvString* Skarrow_PLIXTools_EncodeColor(ColorRGBAf c, const QorvMethod*)
{
    return Skarrow_PLIXText_EncodeColor6(c, nullptr);
}

extern "C" ColorRGBAf Skarrow_PLIXTools_PremultiplyAlpha(ColorRGBAf c, const QorvMethod*)
{
    // At full alpha the products would change nothing. A colour of 1, 0.5, 0 with alpha 0.5
    // becomes 0.5, 0.25, 0 and keeps its alpha, so applying this twice would darken it again.
    if (c.a != 1.0f)
    {
        c.r *= c.a;
        c.g *= c.a;
        c.b *= c.a;
    }
    return c;
}

extern "C" QorvString* Skarrow_PLIXTools_get_clipboard(const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_PLIXTools_get_clipboard);
    // Reaches the clipboard through a text editor object made for this one call: pasting into it
    // while it is empty leaves the clipboard text as its whole content.
    auto* editor = qorv::codegen::New<VexelEngine_TextEditor_t>(QORV_CLASS("VexelEngine.TextEditor"));
    VexelEngine_TextEditor_ctor(editor, nullptr);
    VexelEngine_TextEditor_Paste(editor, nullptr);
    return VexelEngine_TextEditor_get_text(editor, nullptr);
}

extern "C" void Skarrow_PLIXTools_set_clipboard(QorvString* value, const QorvMethod* method)
{
    QORV_METHOD_PROLOGUE(Skarrow_PLIXTools_set_clipboard);
    auto* editor = qorv::codegen::New<VexelEngine_TextEditor_t>(QORV_CLASS("VexelEngine.TextEditor"));
    VexelEngine_TextEditor_ctor(editor, nullptr);
    VexelEngine_TextEditor_set_text(editor, value, nullptr);
    // Copy takes the selection and not the whole text, so everything has to be selected after the
    // text is set and before it is copied.
    VexelEngine_TextEditor_SelectAll(editor, nullptr);
    VexelEngine_TextEditor_Copy(editor, nullptr);
}
