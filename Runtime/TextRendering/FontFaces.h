#pragma once
// Font faces: the FreeType faces a dynamic font draws with, found by family name and style. A
// font's own faces (its embedded file) come first, then those its fallback fonts already opened,
// then the system's fonts (Platform/Fonts, over fontconfig), then the built-in fallback names
// ("Arial" ... "Nirmala UI", the platform's fallback families, "LastResort").
//
// System files are scanned once per process: every scalable face of a scanned file is registered
// by (family, style) in the OS font registry, where the first location of a key stays; a key the
// system lacks is remembered as missing and never asked again; a family the platform answers
// with another family's face is aliased to that family's entry.
//
// Thread rules: main thread; the registry, the scanned set and the name list are process-wide and
// unguarded, made by InitializeTextRendering (CreateFontRegistries) and deleted by
// CleanupTextRendering.
#include <array>
#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>
#include <ft2build.h>
#include FT_FREETYPE_H
#include "Runtime/Objects/PPtr.h"
#include "Platform/Fonts/SystemFonts.h"

namespace TextRendering
{
class Font;

struct FontKey
{
    std::string name;
    int32_t style = 0;
    bool operator<(const FontKey& other) const
    {
        return name != other.name ? name < other.name : style < other.style;
    }
    bool operator==(const FontKey& other) const { return name == other.name && style == other.style; }
};

// The faces of one font by key; an entry may hold null (a system face that failed to open).
// Destroying the map closes its faces.
class FaceMap
{
public:
    FaceMap();
    ~FaceMap();
    FaceMap(const FaceMap&) = delete;
    FaceMap& operator=(const FaceMap&) = delete;

    bool Contains(const FontKey& key) const
    {
        DropIfStale();
        return m_Faces.count(key) != 0;
    }
    // The entry's face (null when absent or null).
    FT_Face Get(const FontKey& key) const;
    void Set(const FontKey& key, FT_Face face);
    // Closes every face and empties the map.
    void Clear();
    bool Empty() const
    {
        DropIfStale();
        return m_Faces.empty();
    }
    const std::map<FontKey, FT_Face>& Faces() const
    {
        DropIfStale();
        return m_Faces;
    }

private:
    // Faces of a library that stopped went with it: the map forgets them.
    void DropIfStale() const;

    mutable std::map<FontKey, FT_Face> m_Faces;
    mutable uint32_t m_Generation;
};

struct OSFontLocation
{
    std::string path; // empty: the system has no face for the key
    int32_t faceIndex = 0;
};

struct FontFaceQuery
{
    std::string familyName;
    std::string styleName;
    long styleFlags = 0;
    long faceFlags = 0;
    long faceCount = 1;
};

// Style bits from FreeType style flags: bit 0 bold, bit 1 italic.
int32_t FontStyleFromFaceFlags(long styleFlags);

bool ComputeAscentAndLineSpacing(FaceMap& faces, const std::vector<std::string>& names, int32_t pixelSize,
                                 const std::vector<PPtr<Font>>& fallbacks, float& ascent, float& lineSpacing);
FT_Face FindFace(FaceMap& faces, const FontKey& key, const std::vector<PPtr<Font>>& fallbacks);
FT_Face FindFaceWithCharacter(FaceMap& faces, const FontKey& key, const std::vector<PPtr<Font>>& fallbacks,
                              uint32_t character);
FT_Face FindFaceForNames(FaceMap& faces, const std::vector<std::string>& names,
                         const std::vector<PPtr<Font>>& fallbacks, int32_t style, uint32_t character);
FT_Face LoadOSFont(FaceMap& faces, const FontKey& key);

void ScanFontFile(const std::string& path);
bool QueryFontFace(const std::string& path, int32_t faceIndex, FontFaceQuery& out);
void RegisterOSFont(const FontKey& key, const OSFontLocation& location);
void MarkOSFontMissing(const FontKey& key);
void AliasOSFont(const FontKey& key, const SystemFontInfo& answer);

// The process-wide lists; GetSystemFallbackFontNames builds its list on first use.
const std::vector<std::string>& GetSystemFallbackFontNames();
// The built-in names around the platform's fallback families.
std::vector<std::string> BuildSystemFallbackFontNames(const std::array<const char*, 4>& platformNames);
// The registry (null before InitializeTextRendering) and the scanned files.
const std::map<FontKey, OSFontLocation>* GetOSFontRegistry();
const std::set<std::string>* GetScannedFontFiles();

// The platform's lookup (FindSystemFont unless replaced; null restores it). Answers the previous.
using OSFontInfoProvider = SystemFontInfo (*)(const char* familyName, bool bold, bool italic);
OSFontInfoProvider SetOSFontInfoProvider(OSFontInfoProvider provider);

void CreateFontRegistries();
void DeleteFontRegistries();
} // namespace TextRendering
