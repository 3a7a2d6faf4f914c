#pragma once
// Shader keywords: the names that select shader variants ("SHADOWS_SCREEN", "FOG_LINEAR", ...) as
// indices 0-255 of one process-wide table, so that a set of keywords is a 256-bit value
// (ShaderKeywordSet.h). Names compare byte by byte (case matters); the n-th distinct name gets
// index n, and indices never change while the table lives. The table starts with the 28 built-in
// names below at fixed indices.
//
// The table holds at most 256 names. Creating a further name logs once, as an error,
//   "Maximum number (256) of shader keywords exceeded, keyword <name> will be ignored.\n
//    You will have to delete some shaders or make them use less keywords.\n
//    Keywords used in project now:" followed by " <name>" for every name of the table in byte order
// and answers 255 without adding the name (it shares bit 255 with the name that holds it).
//
// The table lives from the Shaders module's object-model stage to its stop (InitializeTable,
// DestroyTable); a use before that creates it. Concurrency invariant: the map and the index-to-name
// array change only under the table's write lock and are read under its read lock; an insertion
// looks the name up again and checks the limit again under the write lock, so two threads adding
// one new name get one index and two adding different names get different ones.
#include <cstdint>

constexpr int32_t kMaxShaderKeywords = 256;

// The built-in keywords, created first in this order.
enum BuiltinShaderKeyword : int32_t
{
    kKeywordSpot = 0,                  // "SPOT"
    kKeywordDirectional = 1,           // "DIRECTIONAL"
    kKeywordDirectionalCookie = 2,     // "DIRECTIONAL_COOKIE"
    kKeywordPoint = 3,                 // "POINT"
    kKeywordPointCookie = 4,           // "POINT_COOKIE"
    kKeywordShadowsDepth = 5,          // "SHADOWS_DEPTH"
    kKeywordShadowsScreen = 6,         // "SHADOWS_SCREEN"
    kKeywordShadowsCube = 7,           // "SHADOWS_CUBE"
    kKeywordShadowsSoft = 8,           // "SHADOWS_SOFT"
    kKeywordShadowsSplitSpheres = 9,   // "SHADOWS_SPLIT_SPHERES"
    kKeywordShadowsSingleCascade = 10, // "SHADOWS_SINGLE_CASCADE"
    kKeywordLightmapOn = 11,           // "LIGHTMAP_ON"
    kKeywordDirLightmapCombined = 12,  // "DIRLIGHTMAP_COMBINED"
    kKeywordDirLightmapSeparate = 13,  // "DIRLIGHTMAP_SEPARATE"
    kKeywordDynamicLightmapOn = 14,    // "DYNAMICLIGHTMAP_ON"
    kKeywordFogLinear = 15,            // "FOG_LINEAR"
    kKeywordFogExp = 16,               // "FOG_EXP"
    kKeywordFogExp2 = 17,              // "FOG_EXP2"
    kKeywordEmission = 18,             // "_EMISSION"
    kKeywordVertexLightOn = 19,        // "VERTEXLIGHT_ON"
    kKeywordSoftParticlesOn = 20,      // "SOFTPARTICLES_ON"
    kKeywordHDROn = 21,                // "VEXEL_HDR_ON"
    kKeywordLODFadePercentage = 22,    // "LOD_FADE_PERCENTAGE"
    kKeywordLODFadeCrossfade = 23,     // "LOD_FADE_CROSSFADE"
    kKeywordInstancingOn = 24,         // "INSTANCING_ON"
    kKeywordSinglePassStereo = 25,     // "VEXEL_SINGLE_PASS_STEREO"
    kKeywordETC1ExternalAlpha = 26,    // "ETC1_EXTERNAL_ALPHA"
    kKeywordStereoInstancingOn = 27,   // "STEREO_INSTANCING_ON"
    kBuiltinShaderKeywordCount = 28,
};

namespace ShaderKeyword
{
// The index of the name, adding it when new (255 when the table is full, see above).
int32_t Create(const char* name);
// The name that has the index; "" when no name has it. Valid while the table lives.
const char* GetName(int32_t index);
// The number of names in the table.
int32_t GetCount();

// Creates the table with the built-in names when it does not exist.
void InitializeTable();
// Frees every name and the table; indices handed out before are stale.
void DestroyTable();
} // namespace ShaderKeyword
