#pragma once
// Engine version numbers: "major.minor.patch", a release-type letter and a build number
// ("4.2.0b7", this engine's own "5.5.1v1"), parsed into five integers so that versions compare.
//
//   Version stored;
//   if (ParseVersion(stored, text) && IsVersionLess(stored, minimum)) ...
#include <cstdint>

// Release types in the order they rank for one major.minor.patch.
enum VersionReleaseType : int32_t
{
    kVersionAlpha = 0,        // 'a'
    kVersionBeta = 1,         // 'b'
    kVersionFinal = 2,        // 'f', and a text that ends before its release letter
    kVersionPatch = 3,        // 'p'
    kVersionExperimental = 4, // 'x': no build number follows
    // 'v': a vendor build of a released version, the form of this engine's own version. It ranks
    // after every other type of the same major.minor.patch, so "5.5.1p2" < "5.5.1v1" < "5.5.2a1".
    kVersionVendor = 5,
};

struct Version
{
    int32_t major = 0;
    int32_t minor = 0;
    int32_t patch = 0;
    int32_t releaseType = 0;
    int32_t build = 0;
};

// Fills the record field by field from the text. On malformed text (a missing number or
// separator, an unknown release letter, a number above 2^31 - 1, an empty or null text) it logs
// "Invalid version provided - ...", leaves the fields parsed so far and zeros for the rest, and
// returns false. Characters after the build number are not examined ("5.5.1v1\n2" parses).
bool ParseVersion(Version& version, const char* text);

// The difference a - b of the first field that differs (major, minor, patch, release type,
// build); 0 when all five are equal. Differences are clamped to the int32 range.
int32_t CompareVersions(const Version& a, const Version& b);
inline bool IsVersionLess(const Version& a, const Version& b)
{
    return CompareVersions(a, b) < 0;
}

// This engine's version text and its parsed record (parsed once, on first use). The text is what
// scripts read as the engine version.
constexpr const char* kEngineVersionText = "5.5.1v1";
const Version& GetEngineVersion();

// The source revision the engine was built from: 12 lower-case hexadecimal digits (the commit the
// build was configured at; zeros when it had none), and the version text with it, "5.5.1v1 (0123456789ab)",
// as the player prints it when graphics start.
const char* GetEngineRevisionText();
const char* GetEngineVersionWithRevisionText();
