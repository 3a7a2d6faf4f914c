/*
 * Finds the FreeType face that can draw a character and derives a font's ascent and line spacing
 * from such a face. FindFaceForNames tries variants of name and style through FindFace, which
 * turns to LoadOSFont when neither the font's map nor its fallbacks hold the key. LoadOSFont
 * answers from a process-wide registry; for a key not yet there it asks the platform and scans the
 * file named in the answer. Ownership follows the maps: the FaceMap a face is put into closes it,
 * so a face found through a fallback font is handed out but not stored again.
 */
#include "Runtime/TextRendering/FontFaces.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Managers/BuiltinResourceManager.h"
#include "Runtime/Memory/Memory.h"
#include "Runtime/TextRendering/Font.h"
#include "Runtime/TextRendering/FreeTypeLibrary.h"

namespace TextRendering
{
namespace
{
using OSFontRegistry = std::map<FontKey, OSFontLocation>;
using FontFileSet = std::set<std::string>;
using FontNameList = std::vector<std::string>;
OSFontRegistry* s_OSFontRegistry = nullptr;
FontFileSet* s_ScannedFontFiles = nullptr;
FontNameList* s_FallbackNames = nullptr;
OSFontInfoProvider s_Provider = nullptr;

std::map<FontKey, OSFontLocation>& Registry()
{
    if (s_OSFontRegistry == nullptr)
        CreateFontRegistries();
    return *s_OSFontRegistry;
}

std::set<std::string>& Scanned()
{
    if (s_ScannedFontFiles == nullptr)
        CreateFontRegistries();
    return *s_ScannedFontFiles;
}

// The caller owns the face and must close it or give it to a FaceMap; null stands both for a
// missing library and for a file FreeType cannot open.
FT_Face OpenFace(const char* path, int32_t index)
{
    FT_Library library = GetFreeTypeLibrary();
    if (library == nullptr)
        return nullptr;
    FT_Face face = nullptr;
    if (FT_New_Face(library, path, index, &face) != 0)
        return nullptr;
    return face;
}

// Removes the first occurrence of `part`; true when there was one.
bool RemoveFirst(std::string& text, const char* part)
{
    const size_t at = text.find(part);
    if (at == std::string::npos)
        return false;
    text.erase(at, std::char_traits<char>::length(part));
    return true;
}
} // namespace

FaceMap::FaceMap() : m_Generation(GetFreeTypeGeneration()) {}

FaceMap::~FaceMap()
{
    Clear();
}

void FaceMap::Clear()
{
    // Faces of a library that stopped went with it.
    if (m_Generation == GetFreeTypeGeneration() && GetFreeTypeLibrary() != nullptr)
        for (auto& entry : m_Faces)
            if (entry.second != nullptr)
                FT_Done_Face(entry.second);
    m_Faces.clear();
    m_Generation = GetFreeTypeGeneration();
}

void FaceMap::DropIfStale() const
{
    if (m_Generation == GetFreeTypeGeneration())
        return;
    // Cleared without FT_Done_Face: the ended library has already freed these faces, and closing
    // them here would free them twice.
    m_Faces.clear();
    m_Generation = GetFreeTypeGeneration();
}

FT_Face FaceMap::Get(const FontKey& key) const
{
    DropIfStale();
    auto found = m_Faces.find(key);
    return found != m_Faces.end() ? found->second : nullptr;
}

// Takes ownership of the face. Null is a valid entry: Contains then answers true, which keeps
// FindFace from trying to open the file again.
void FaceMap::Set(const FontKey& key, FT_Face face)
{
    DropIfStale();
    auto found = m_Faces.find(key);
    if (found != m_Faces.end())
    {
        // Setting the same face again must not close it, or the entry would point to a freed face.
        if (found->second != nullptr && found->second != face)
            FT_Done_Face(found->second);
        found->second = face;
        return;
    }
    m_Faces.emplace(key, face);
}

int32_t FontStyleFromFaceFlags(long styleFlags)
{
    int32_t style = 0;
    if ((styleFlags & FT_STYLE_FLAG_BOLD) != 0)
        style |= kFontStyleBold;
    if ((styleFlags & FT_STYLE_FLAG_ITALIC) != 0)
        style |= kFontStyleItalic;
    return style;
}

void FontImpl::SetupFontFaces()
{
    // The embedded file is opened while the map is empty, so a repeated call does no work, and a
    // call after a FreeType restart opens it anew.
    if (!m_FontData.empty() && m_FaceMap->Empty())
    {
        FT_Library library = GetFreeTypeLibrary();
        FT_Face face = nullptr;
        // FreeType reads from these bytes for as long as the face is open and makes no copy, so
        // m_FontData must not change or move before the map is cleared.
        const FT_Byte* bytes = reinterpret_cast<const FT_Byte*>(m_FontData.data());
        const FT_Long size = FT_Long(m_FontData.size());
        if (library == nullptr || FT_New_Memory_Face(library, bytes, size, 0, &face) != 0)
            SK_LOG_ERROR("Failed to load font from memory");
        else
        {
            const std::string family =
                face->family_name != nullptr ? face->family_name : "Unreadeable font name.";
            // The embedded family goes first so that look-ups by name reach it before the others;
            // the test keeps a repeated call from inserting it again.
            if (m_FontNames.empty() || m_FontNames[0] != family)
                m_FontNames.insert(m_FontNames.begin(), family);
            const int32_t style = FontStyleFromFaceFlags(face->style_flags);
            m_FaceMap->Set({family, style}, face);
            if (style != kFontStyleNormal)
            {
                // A file whose only face is styled also answers for the normal style: a bold
                // italic one is stored under styles 3 and 0. It is opened a second time because
                // the map closes each entry separately, and a shared pointer would be closed
                // twice.
                FT_Face plain = nullptr;
                if (FT_New_Memory_Face(library, bytes, size, 0, &plain) == 0)
                    m_FaceMap->Set({family, kFontStyleNormal}, plain);
            }
        }
    }
    // Zero means not computed yet. The font's own names are tried first, then the system fallback
    // names, and last the values of the built-in font are copied.
    if (m_Ascent == 0.0f)
    {
        float ascent = 0.0f, lineSpacing = 0.0f;
        if (ComputeAscentAndLineSpacing(*m_FaceMap, m_FontNames, m_Owner.m_FontSize, m_FallbackFonts, ascent,
                                        lineSpacing) ||
            ComputeAscentAndLineSpacing(*m_FaceMap, GetSystemFallbackFontNames(), m_Owner.m_FontSize,
                                        m_FallbackFonts, ascent, lineSpacing))
        {
            m_Ascent = ascent;
            m_Owner.m_LineSpacing = lineSpacing;
        }
        else if (BuiltinResourceManager* resources = GetBuiltinResourceManager())
        {
            Font* builtin = resources->IsReady() ? resources->GetResource<Font>("Arial.ttf") : nullptr;
            if (builtin != nullptr && builtin != &m_Owner)
            {
                m_Ascent = builtin->GetImpl().m_Ascent;
                m_Owner.m_LineSpacing = builtin->m_LineSpacing;
            }
        }
    }
}

bool ComputeAscentAndLineSpacing(FaceMap& faces, const std::vector<std::string>& names, int32_t pixelSize,
                                 const std::vector<PPtr<Font>>& fallbacks, float& ascent, float& lineSpacing)
{
    for (const std::string& name : names)
    {
        FT_Face face = FindFace(faces, {name, kFontStyleNormal}, fallbacks);
        if (face == nullptr)
            continue;
        // Changes the current size of the face, which may belong to a fallback font, so code
        // drawing with it must set its own size first.
        FT_Set_Pixel_Sizes(face, FT_UInt(pixelSize > 0 ? pixelSize : 0), 0);
        const float ppem = float(face->size->metrics.y_ppem);
        // Bitmap-only faces can report 0 units per em; 1 avoids the division by zero.
        const float unitsPerEM = float(face->units_per_EM != 0 ? face->units_per_EM : 1);
        // Font units are scaled to pixels: an ascender of 1536 with 2048 units per em at 16 pixels
        // gives 12.
        ascent = float(face->ascender) * ppem / unitsPerEM;
        lineSpacing = float(face->height) * ppem / unitsPerEM;
        return true;
    }
    return false;
}

FT_Face FindFace(FaceMap& faces, const FontKey& key, const std::vector<PPtr<Font>>& fallbacks)
{
    // A null entry also ends the search here, so a system face that failed to open is not retried.
    if (faces.Contains(key))
        return faces.Get(key);
    for (const PPtr<Font>& reference : fallbacks)
    {
        Font* fallback = reference;
        if (fallback == nullptr)
            continue;
        FaceMap& theirs = fallback->GetImpl().GetFaceMap();
        if (&theirs != &faces && theirs.Contains(key))
            return theirs.Get(key);
    }
    return LoadOSFont(faces, key);
}

FT_Face FindFaceWithCharacter(FaceMap& faces, const FontKey& key, const std::vector<PPtr<Font>>& fallbacks,
                              uint32_t character)
{
    FT_Face face = FindFace(faces, key, fallbacks);
    // Glyph index 0 is the missing glyph, so a face that lacks the character counts as not found.
    if (face != nullptr && FT_Get_Char_Index(face, character) != 0)
        return face;
    // The normal face is accepted in place of a styled one; the caller can compare the face's
    // style flags with the requested style.
    if (key.style != kFontStyleNormal)
    {
        face = FindFace(faces, {key.name, kFontStyleNormal}, fallbacks);
        if (face != nullptr && FT_Get_Char_Index(face, character) != 0)
            return face;
    }
    return nullptr;
}

FT_Face FindFaceForNames(FaceMap& faces, const std::vector<std::string>& names,
                         const std::vector<PPtr<Font>>& fallbacks, int32_t style, uint32_t character)
{
    for (const std::string& name : names)
    {
        if (FT_Face face = FindFaceWithCharacter(faces, {name, style}, fallbacks, character))
            return face;
        // Style words inside the name become style bits: "Arial Bold" asked for in italic (2) is
        // looked up as "Arial" with style 3.
        FontKey rewritten{name, style};
        if (RemoveFirst(rewritten.name, " Bold"))
            rewritten.style |= kFontStyleBold;
        if (RemoveFirst(rewritten.name, " Italic"))
            rewritten.style |= kFontStyleItalic;
        if (FT_Face face = FindFaceWithCharacter(faces, rewritten, fallbacks, character))
            return face;
    }
    for (const std::string& name : GetSystemFallbackFontNames())
        if (FT_Face face = FindFaceWithCharacter(faces, {name, style}, fallbacks, character))
            return face;
    return nullptr;
}

FT_Face LoadOSFont(FaceMap& faces, const FontKey& key)
{
    std::map<FontKey, OSFontLocation>& registry = Registry();
    auto found = registry.find(key);
    if (found == registry.end())
    {
        OSFontInfoProvider provider = s_Provider != nullptr ? s_Provider : &FindSystemFont;
        const SystemFontInfo answer = provider(key.name.c_str(), (key.style & kFontStyleBold) != 0,
                                               (key.style & kFontStyleItalic) != 0);
        const std::string path(answer.path.c_str());
        const bool sameName = key.name == answer.familyName.c_str();
        if (path.empty())
            MarkOSFontMissing(key);
        else if (Scanned().count(path) == 0)
        {
            // The scan must come before the tests below, which rely on the file's faces being in
            // the registry.
            ScanFontFile(path);
            Scanned().insert(path);
            if (sameName)
            {
                if (registry.count(key) == 0)
                    MarkOSFontMissing(key);
            }
            else
                AliasOSFont(key, answer);
        }
        else if (sameName)
            MarkOSFontMissing(key);
        else
            AliasOSFont(key, answer);
        // Each branch above leaves an entry for the key, if only an empty one, so the platform is
        // asked once per key.
        found = registry.find(key);
    }
    if (found == registry.end() || found->second.path.empty())
        return nullptr;
    FT_Face face = OpenFace(found->second.path.c_str(), found->second.faceIndex);
    // Stored even when null, so a failed open is remembered for this font.
    faces.Set(key, face);
    return face;
}

void ScanFontFile(const std::string& path)
{
    long faceCount = 1;
    for (long i = 0; i < faceCount; ++i)
    {
        FontFaceQuery query;
        if (!QueryFontFace(path, int32_t(i), query))
            continue;
        // The real count is known once a face has been read: a collection of four faces extends
        // the loop to indices 0 to 3. If face 0 cannot be read, the count stays 1 and the scan
        // ends.
        faceCount = query.faceCount;
        if ((query.faceFlags & FT_FACE_FLAG_SCALABLE) != 0)
            RegisterOSFont({query.familyName, FontStyleFromFaceFlags(query.styleFlags)}, {path, int32_t(i)});
    }
}

bool QueryFontFace(const std::string& path, int32_t faceIndex, FontFaceQuery& out)
{
    FT_Face face = OpenFace(path.c_str(), faceIndex);
    if (face == nullptr)
        return false;
    out.faceCount = face->num_faces;
    const bool named = face->family_name != nullptr;
    if (named)
    {
        // Copied because the strings belong to the face, which is closed below.
        out.familyName = face->family_name;
        out.styleName = face->style_name != nullptr ? face->style_name : "";
        out.styleFlags = face->style_flags;
        out.faceFlags = face->face_flags;
    }
    FT_Done_Face(face);
    return named;
}

void RegisterOSFont(const FontKey& key, const OSFontLocation& location)
{
    // Emplace leaves an existing entry alone, so a key already marked missing stays missing even
    // if a later scan finds a face for it.
    Registry().emplace(key, location);
}

void MarkOSFontMissing(const FontKey& key)
{
    Registry()[key] = OSFontLocation{};
}

void AliasOSFont(const FontKey& key, const SystemFontInfo& answer)
{
    const int32_t style =
        (answer.bold ? int32_t(kFontStyleBold) : 0) | (answer.italic ? int32_t(kFontStyleItalic) : 0);
    const FontKey alias{answer.familyName.c_str(), style};
    std::map<FontKey, OSFontLocation>& registry = Registry();
    auto found = registry.find(alias);
    if (found != registry.end())
    {
        const OSFontLocation copy = found->second;
        registry[key] = copy;
        return;
    }
    // The scan did not register the answered family and style, so both keys are marked missing.
    registry[alias] = OSFontLocation{};
    registry[key] = OSFontLocation{};
}

std::vector<std::string> BuildSystemFallbackFontNames(const std::array<const char*, 4>& platformNames)
{
    std::vector<std::string> names = {"Arial",           "Arial Unicode MS",
                                      "Helvetica Neue",  "Microsoft Sans Serif",
                                      "Microsoft YaHei", "Gulim",
                                      "Malgun Gothic",   "MS Gothic",
                                      "Nirmala UI"};
    for (const char* name : platformNames)
        if (name != nullptr)
            names.emplace_back(name);
    names.emplace_back("LastResort");
    return names;
}

const std::vector<std::string>& GetSystemFallbackFontNames()
{
    if (s_FallbackNames == nullptr)
        s_FallbackNames =
            SK_NEW(FontNameList, kMemFont)(BuildSystemFallbackFontNames(GetFallbackFontNames()));
    return *s_FallbackNames;
}

const std::map<FontKey, OSFontLocation>* GetOSFontRegistry()
{
    return s_OSFontRegistry;
}

const std::set<std::string>* GetScannedFontFiles()
{
    return s_ScannedFontFiles;
}

OSFontInfoProvider SetOSFontInfoProvider(OSFontInfoProvider provider)
{
    OSFontInfoProvider previous = s_Provider;
    // Registry entries made from the previous provider's answers stay; the new one is asked about
    // keys not yet registered.
    s_Provider = provider;
    return previous;
}

void CreateFontRegistries()
{
    if (s_OSFontRegistry == nullptr)
        s_OSFontRegistry = SK_NEW(OSFontRegistry, kMemFont)();
    if (s_ScannedFontFiles == nullptr)
        s_ScannedFontFiles = SK_NEW(FontFileSet, kMemFont)();
}

void DeleteFontRegistries()
{
    if (s_OSFontRegistry != nullptr)
        SK_DELETE(s_OSFontRegistry, kMemFont);
    if (s_ScannedFontFiles != nullptr)
        SK_DELETE(s_ScannedFontFiles, kMemFont);
    if (s_FallbackNames != nullptr)
        SK_DELETE(s_FallbackNames, kMemFont);
    // Null pointers let a later call build the lists again; references handed out before are now
    // invalid.
    s_OSFontRegistry = nullptr;
    s_ScannedFontFiles = nullptr;
    s_FallbackNames = nullptr;
}
} // namespace TextRendering
