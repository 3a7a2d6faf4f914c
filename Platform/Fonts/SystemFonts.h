#pragma once
// The installed fonts the dynamic font code loads by family name, over fontconfig, and the
// fallback family names it tries for characters its own fonts lack.
//
//   SystemFontInfo info = FindSystemFont("DejaVu Sans", true, false);
//   if (!info.path.empty()) ... load info.path; info.bold tells whether the face is bold ...
//
// Family names. The fallback names and the families the game asks for are those of the device
// ("Hiragino Kaku Gothic ProN", "Helvetica"); the alias table below maps each to the Linux families
// that stand in for it, tried in order, and the first one installed answers. A name without an
// alias is looked up as it is. A match counts only when the family of the face found equals the
// family asked for (or its alias), letter case ignored: fontconfig always answers some face.
//
// Thread rules: any thread; the lookups share one fontconfig configuration under a mutex.
#include <array>
#include <string>
#include <vector>
#include "Runtime/Memory/EngineString.h"

struct SystemFontInfo
{
    EngineString fontName;   // the face's full name ("DejaVu Sans Bold")
    EngineString familyName; // the installed family that answered
    EngineString styleName;  // "Bold", "Book", ...
    EngineString path;       // the font file; empty when nothing matched
    bool bold = false;       // the face's own traits, not the ones asked for
    bool italic = false;
};

// The face of the family closest to the wanted traits; the empty record (four empty texts, both
// traits false) when the family is not installed or the name is null or empty.
SystemFontInfo FindSystemFont(const char* familyName, bool bold, bool italic);

// The Linux families that stand in for a device family, in order of preference; the name alone
// when it has no alias.
std::vector<std::string> SystemFontAliases(const char* familyName);

// The four fallback family names for a language tag: "zh..." the Chinese order, "ko..." the Korean
// one, anything else (null included) the default order.
std::array<const char*, 4> FallbackFontNamesForLanguage(const char* languageTag);
// The fallback names of the preferred language (DevicePreferredLanguage), chosen on the first call
// and kept.
const std::array<const char*, 4>& GetFallbackFontNames();
