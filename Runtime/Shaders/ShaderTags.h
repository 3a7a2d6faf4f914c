#pragma once
// Shader tags: the names and values of the tags that sub-shaders and passes carry ("Queue" =
// "Transparent+1", "LightMode" = "ForwardBase", ...) as small integer ids of one process-wide
// registry, so that tag maps are integer-to-integer maps. Strings compare without regard to ASCII
// case ("Queue" and "QUEUE" are one tag); the n-th distinct string registered gets id n. The
// registry starts with thirteen strings whose ids are fixed (kShaderTag... below).
//
// Interpretation of the tags the runtime reads:
// - render queues: "Background" 1000, "Geometry" 2000, "AlphaTest" 2450, "Transparent" 3000,
//   "Overlay" 4000, any case, optionally followed by a signed offset ("Transparent+1" is 3001);
// - pass light modes 0 to 12 ("Always" ... "MotionVectors"), any case; an unknown one logs
//   "Invalid lightMode: <value>" and reads as 0;
// - pass flags: "RequireOptions" containing "SoftVegetation" (bit 0), "PassFlags" containing
//   "OnlyDirectional" (bit 1), any case;
// - a queue tag that does not parse logs "Shader %s uses undefined Queue: '%s'" against the shader.
//
// The registry lives from the Shaders module's object-model stage to its stop; a use before that
// creates it. Concurrency invariant: the map changes only under the registry's write lock and is
// read under its read lock; an insertion looks the string up again under the write lock, so two
// threads registering one new string get one id. Tag maps are read-only once built.
#include <cstdint>
#include <map>
#include "Runtime/Memory/StlAllocator.h"

// The ids of the registry's first strings.
enum ShaderTagBuiltin : int32_t
{
    kShaderTagLightMode = 0,       // "LIGHTMODE"
    kShaderTagShadowCaster = 1,    // "SHADOWCASTER"
    kShaderTagShadowCollector = 2, // "SHADOWCOLLECTOR"
    kShaderTagVertex = 3,          // "Vertex"
    kShaderTagVertexLM = 4,        // "VertexLM"
    kShaderTagVertexLMRGBM = 5,    // "VertexLMRGBM"
    kShaderTagTrue = 6,            // "true"
    kShaderTagQueue = 7,           // "QUEUE"
    kShaderTagRequireOptions = 8,  // "REQUIREOPTIONS"
    kShaderTagForceNoShadowCasting = 9,
    kShaderTagIgnoreProjector = 10,
    kShaderTagShadowSupport = 11,
    kShaderTagPassFlags = 12,
    kShaderTagBuiltinCount = 13,
};

struct ShaderTagID
{
    int32_t id = -1;

    // The id of the string, registering it when new.
    static ShaderTagID Create(const char* text);
    // The id of a registered string (any case), or -1 without registering it.
    static ShaderTagID Find(const char* text);
    // The registered string of an id, or "<unknown tag>"; valid while the registry lives.
    static const char* GetName(int32_t id);
    const char* GetName() const { return GetName(id); }
    bool operator==(const ShaderTagID& other) const { return id == other.id; }
};

// Tag name id -> tag value id.
using ShaderTagMap = std::map<int32_t, int32_t, std::less<int32_t>,
                              StlAllocator<std::pair<const int32_t, int32_t>, kMemShader>>;

// Compares tag strings as the registry does: ASCII case ignored; <0, 0 or >0.
int CompareShaderTagText(const char* a, const char* b);

// The number of strings the registry holds (0 without a registry).
int32_t GetShaderTagCount();

void CreateTagRegistry();
void DestroyTagRegistry();
bool TagRegistryExists();

// Render queue codes of the named queues.
enum RenderQueue : int32_t
{
    kRenderQueueBackground = 1000,
    kRenderQueueGeometry = 2000,
    kRenderQueueAlphaTest = 2450,
    kRenderQueueTransparent = 3000,
    kRenderQueueOverlay = 4000,
};
// A queue name with an optional offset; false (queue untouched) when the text names no queue.
bool ParseRenderQueue(const char* text, int32_t& queue);

// Pass light modes, and the render path each serves (-1: none).
enum PassLightMode : int32_t
{
    kLightModeAlways = 0,
    kLightModeVertex = 1,
    kLightModeVertexLM = 2,
    kLightModeVertexLMRGBM = 3,
    kLightModeForwardBase = 4,
    kLightModeForwardAdd = 5,
    kLightModePrepassBase = 6,
    kLightModePrepassFinal = 7,
    kLightModeShadowCaster = 8,
    kLightModeShadowCollector = 9,
    kLightModeDeferred = 10,
    kLightModeMeta = 11,
    kLightModeMotionVectors = 12,
    kLightModeCount = 13,
};
enum PassFlags : uint32_t
{
    kPassFlagRequiresSoftVegetation = 1u << 0,
    kPassFlagOnlyDirectional = 1u << 1,
};
// Render paths of the light modes: 0 vertex lit, 1 vertex lit with lightmaps, 2 forward,
// 3 legacy deferred, 4 deferred, 5 motion vectors.
int32_t GetLightModeRenderPath(int32_t lightMode);
const char* GetLightModeName(int32_t lightMode); // upper case; "" out of range

struct PassLightModeInfo
{
    int32_t lightMode = kLightModeAlways;
    uint32_t flags = 0;
};
// The light mode and flags of a pass's tags.
PassLightModeInfo ParseLightMode(const ShaderTagMap& passTags);
// The first pass whose light mode tag is "ShadowCaster" (any case), or -1.
int32_t FindShadowCasterPass(const ShaderTagMap* passTags, int32_t passCount);

// Shader-wide switches of the active sub-shader's tags. The queue: its "Queue" tag parsed, or
// defaultQueue when absent or (logged against the shader, named "Unknown" when null) unparsable.
int32_t ReadRenderQueueTag(const ShaderTagMap& tags, int32_t defaultQueue, const char* shaderName,
                           int32_t shaderInstanceID);
// "DisableBatching": "true" gives 1, "LodFading" 2, anything else or no tag 0.
int32_t ReadDisableBatchingTag(const ShaderTagMap& tags);
// "IgnoreProjector" = "true"; "ForceNoShadowCasting" = "true".
bool ReadIgnoreProjectorTag(const ShaderTagMap& tags);
bool ReadForceNoShadowCastingTag(const ShaderTagMap& tags);
