/*
 * Resolves a font family name to an installed font file through fontconfig. A requested name is
 * first turned into a list of candidate families, and each is looked up in order until one is
 * really present. A lookup sorts the installed faces by closeness and accepts the first only if it
 * bears the wanted family name. Lookups run one at a time under a lock, as they share one
 * configuration. The fallback lists are built from device names, which go through the same alias
 * step when they are looked up.
 */
#include "Platform/Fonts/SystemFonts.h"
#include <fontconfig/fontconfig.h>
#include <strings.h>
#include <cstring>
#include <mutex>
#include "Platform/Device/SystemLanguage.h"

namespace
{
struct FontAlias
{
    const char* deviceFamily;
    std::array<const char*, 4> linuxFamilies; // tried in order; null ends the list
};

// DejaVu Sans, installed with the system, ends every list of the fallback families so that a
// fallback always answers some face with a wide coverage.
const FontAlias kAliases[] = {
    {"Hiragino Kaku Gothic ProN", {"Noto Sans CJK JP", "IPAGothic", "DejaVu Sans", nullptr}},
    {"Heiti TC", {"Noto Sans CJK TC", "WenQuanYi Zen Hei", "DejaVu Sans", nullptr}},
    {"Heiti SC", {"Noto Sans CJK SC", "WenQuanYi Zen Hei", "DejaVu Sans", nullptr}},
    {"Apple SD Gothic Neo", {"Noto Sans CJK KR", "UnDotum", "DejaVu Sans", nullptr}},
    {"Helvetica", {"Liberation Sans", "DejaVu Sans", nullptr, nullptr}},
    {"Helvetica Neue", {"Liberation Sans", "DejaVu Sans", nullptr, nullptr}},
    {"Arial", {"Liberation Sans", "DejaVu Sans", nullptr, nullptr}},
    {"Times New Roman", {"Liberation Serif", "DejaVu Serif", nullptr, nullptr}},
    {"Courier", {"Liberation Mono", "DejaVu Sans Mono", nullptr, nullptr}},
    {"Courier New", {"Liberation Mono", "DejaVu Sans Mono", nullptr, nullptr}},
};

std::mutex& FontconfigMutex()
{
    // Built on first use, so a lookup made while other static objects are still being set up finds
    // it ready.
    static std::mutex mutex;
    return mutex;
}

std::string PatternString(FcPattern* pattern, const char* object, int index = 0)
{
    FcChar8* value = nullptr;
    if (FcPatternGetString(pattern, object, index, &value) != FcResultMatch || value == nullptr)
        return std::string();
    // The text belongs to the pattern; returning a std::string copies it, so the result outlives
    // the pattern.
    return reinterpret_cast<const char*>(value);
}

// Which of the face's family names equals the wanted one; empty when none.
std::string MatchingFamily(FcPattern* face, const char* wanted)
{
    // A face can carry several family names, for example in different languages. The loop ends at
    // the first index that has no value.
    for (int index = 0;; ++index)
    {
        FcChar8* family = nullptr;
        if (FcPatternGetString(face, FC_FAMILY, index, &family) != FcResultMatch)
            return std::string();
        // Returns the face's own spelling: asking for "dejavu sans" yields "DejaVu Sans".
        if (strcasecmp(reinterpret_cast<const char*>(family), wanted) == 0)
            return reinterpret_cast<const char*>(family);
    }
}

bool FindInstalledFont(const char* family, bool bold, bool italic, SystemFontInfo& out)
{
    // Held to the end of the function, so it covers loading the configuration, the search and
    // reading the face.
    std::lock_guard<std::mutex> lock(FontconfigMutex());
    // Loaded by the first lookup and kept for the life of the process. A failed load is kept as
    // well: later lookups then return false without trying again.
    static FcConfig* config = [] { return FcInitLoadConfigAndFonts(); }();
    if (config == nullptr)
        return false;
    FcPattern* pattern = FcPatternCreate();
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family));
    FcPatternAddInteger(pattern, FC_WEIGHT, bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
    FcPatternAddInteger(pattern, FC_SLANT, italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
    // Both substitutions must come before the sort: the first applies the configuration's rules,
    // the second fills in what the pattern still leaves open. The rules may add other families,
    // which is why the result needs the name check below.
    FcConfigSubstitute(config, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    // The sorted set holds the installed faces as they are; a face made by FcFontMatch would carry
    // the wanted traits merged in (synthesised slant and weight), not the face's own.
    FcResult result = FcResultNoMatch;
    // FcFalse turns trimming off, so faces that add no new characters stay in the list.
    FcFontSet* faces = FcFontSort(config, pattern, FcFalse, nullptr, &result);
    FcPatternDestroy(pattern);
    if (faces == nullptr)
        return false;
    if (faces->nfont < 1)
    {
        FcFontSetDestroy(faces);
        return false;
    }
    // The closest face decides alone. If it belongs to another family, the wanted one is taken as
    // not installed and the rest of the list is not searched.
    FcPattern* face = faces->fonts[0];
    bool found = false;
    const std::string matchedFamily = MatchingFamily(face, family);
    const std::string file = PatternString(face, FC_FILE);
    if (!matchedFamily.empty() && !file.empty())
    {
        // These values stand when the face does not state its weight or slant, since the result of
        // the reads is not checked.
        int weight = FC_WEIGHT_REGULAR, slant = FC_SLANT_ROMAN;
        FcPatternGetInteger(face, FC_WEIGHT, 0, &weight);
        FcPatternGetInteger(face, FC_SLANT, 0, &slant);
        out.fontName = EngineString(PatternString(face, FC_FULLNAME).c_str());
        out.familyName = EngineString(matchedFamily.c_str());
        out.styleName = EngineString(PatternString(face, FC_STYLE).c_str());
        out.path = EngineString(file.c_str());
        // Heavier weights than bold count as bold too, while a semi-bold face does not.
        out.bold = weight >= FC_WEIGHT_BOLD;
        // An oblique face counts as italic, as anything but upright does.
        out.italic = slant != FC_SLANT_ROMAN;
        found = true;
    }
    // The set owns its faces, so this must come after the last read from the face; out holds
    // copies by then.
    FcFontSetDestroy(faces);
    return found;
}
} // namespace

std::vector<std::string> SystemFontAliases(const char* familyName)
{
    if (familyName == nullptr)
        return {};
    for (const FontAlias& alias : kAliases)
    {
        // A name with an alias is replaced by its list and not added to it: "Helvetica" gives
        // "Liberation Sans" and "DejaVu Sans", without "Helvetica" itself.
        if (strcasecmp(alias.deviceFamily, familyName) != 0)
            continue;
        std::vector<std::string> families;
        for (const char* family : alias.linuxFamilies)
            if (family != nullptr)
                families.emplace_back(family);
        return families;
    }
    return {familyName};
}

SystemFontInfo FindSystemFont(const char* familyName, bool bold, bool italic)
{
    SystemFontInfo info;
    if (familyName == nullptr || familyName[0] == '\0')
        return info;
    // The order of the list outranks the traits: a regular face of the first installed family wins
    // over a bold one of the next, even when bold was asked for.
    for (const std::string& family : SystemFontAliases(familyName))
    {
        SystemFontInfo candidate;
        if (FindInstalledFont(family.c_str(), bold, italic, candidate))
            return candidate;
    }
    return info;
}

std::array<const char*, 4> FallbackFontNamesForLanguage(const char* languageTag)
{
    // Two letters are enough, so "zh", "zh-Hans" and "zh-TW" all match. The comparison is
    // case-sensitive and stops at the end of a shorter tag.
    if (languageTag != nullptr && std::strncmp(languageTag, "zh", 2) == 0)
        return {"Heiti TC", "Heiti SC", "Hiragino Kaku Gothic ProN", "Apple SD Gothic Neo"};
    if (languageTag != nullptr && std::strncmp(languageTag, "ko", 2) == 0)
        return {"Apple SD Gothic Neo", "Hiragino Kaku Gothic ProN", "Heiti TC", "Heiti SC"};
    return {"Hiragino Kaku Gothic ProN", "Heiti TC", "Heiti SC", "Apple SD Gothic Neo"};
}

const std::array<const char*, 4>& GetFallbackFontNames()
{
    // The tag is a temporary that lives until this statement ends. The array keeps pointers to
    // string literals and none into the tag, so it stays valid. A later change of the preferred
    // language does not alter it.
    static const std::array<const char*, 4> names =
        FallbackFontNamesForLanguage(DevicePreferredLanguage().c_str());
    return names;
}
