/*
 * Interns shader tag strings as integer ids in one process-wide, case-insensitive registry, and
 * reads tag maps, which pair a name id with a value id, into light modes, pass flags, render
 * queues and batching settings. The registry is built on first use with the built-in tags already
 * in it, and an atomic pointer publishes it. Readers either compare value ids directly or turn
 * them back into text and parse that. Text returned for an id belongs to the registry and is valid
 * only until DestroyTagRegistry runs.
 */
#include "Runtime/Shaders/ShaderTags.h"
#include "Runtime/Shaders/Internal/ShaderTagHooks.h"
#include <atomic>
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Memory/Memory.h"
#include "Runtime/Threads/Mutex.h"
#include "Runtime/Threads/ReadWriteLock.h"
#include "Runtime/Utilities/InternString.h"
#include "Runtime/Utilities/StringFormat.h"

namespace
{
const char* const kUnknownTag = "<unknown tag>";

// The order fixes the ids, because the entries are registered one after another into an empty map.
// The built-in id constants must follow this order, and no two entries may differ only in case, or
// they would share one id.
const char* const kBuiltinTags[kShaderTagBuiltinCount] = {
    "LIGHTMODE",       "SHADOWCASTER",  "SHADOWCOLLECTOR", "Vertex",         "VertexLM",
    "VertexLMRGBM",    "true",          "QUEUE",           "REQUIREOPTIONS", "FORCENOSHADOWCASTING",
    "IGNOREPROJECTOR", "SHADOWSUPPORT", "PASSFLAGS",
};

// Handles ASCII letters only and ignores the locale, so the registry's order cannot change at run
// time; other bytes pass through unchanged.
char AsciiLower(char c)
{
    return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c;
}
char AsciiUpper(char c)
{
    return c >= 'a' && c <= 'z' ? char(c - 'a' + 'A') : c;
}

// Has the sign convention of strcmp. "Queue" and "QUEUE" give 0; "VERTEX" against "VERTEXLM" gives
// 0 - 108, as the end of the text meets an 'l'.
int CompareIgnoringCase(const char* a, const char* b)
{
    for (;; ++a, ++b)
    {
        const unsigned char ca = static_cast<unsigned char>(AsciiLower(*a));
        const unsigned char cb = static_cast<unsigned char>(AsciiLower(*b));
        if (ca != cb || ca == 0)
            return int(ca) - int(cb);
    }
}

// Makes spellings that differ only in case the same map key, so the spelling registered first is
// the one GetName returns.
struct CaseInsensitiveLess
{
    bool operator()(const char* a, const char* b) const { return CompareIgnoringCase(a, b) < 0; }
};

using TagMap = std::map<const char*, int32_t, CaseInsensitiveLess,
                        StlAllocator<std::pair<const char* const, int32_t>, kMemShader>>;

struct TagRegistry
{
    ReadWriteLock lock;
    TagMap map; // string -> id; keys are owned

    ~TagRegistry()
    {
        // The map stores bare pointers and would not free the text itself. Its nodes dangle
        // briefly after this loop, which is fine because destroying a map compares no keys.
        for (const auto& entry : map)
            SK_FREE(kMemShader, const_cast<char*>(entry.first));
    }
};

// Stored with release once the built-ins are in, and loaded with acquire, so a thread that sees
// the pointer also sees a filled registry.
std::atomic<TagRegistry*> s_Registry{nullptr};
std::atomic<ShaderTagInsertHook> s_InsertHook{nullptr};
// Serializes creation and destruction of the registry; lookups do not take it.
Mutex s_CreateMutex;

int32_t Register(TagRegistry& registry, const char* text)
{
    // A new id is taken from the map's size. Entries are never erased one by one, so the size only
    // grows and an id is not reused within one registry.
    return InternString(registry.lock, registry.map, text, kMemShader,
                        s_InsertHook.load(std::memory_order_acquire),
                        [&](const char*) { return int32_t(registry.map.size()); });
}

TagRegistry& GetOrCreateRegistry()
{
    // The usual path takes no mutex.
    if (TagRegistry* registry = s_Registry.load(std::memory_order_acquire))
        return *registry;
    Mutex::AutoLock lock(s_CreateMutex);
    // Checked again because another thread may have created the registry while this one waited.
    // Relaxed order is enough, as the mutex already orders the two.
    TagRegistry* registry = s_Registry.load(std::memory_order_relaxed);
    if (registry == nullptr)
    {
        registry = SK_NEW(TagRegistry, kMemShader)();
        // Must happen before the pointer is published; otherwise another thread could register its
        // own tag first and shift the built-in ids.
        for (const char* text : kBuiltinTags)
            Register(*registry, text);
        s_Registry.store(registry, std::memory_order_release);
    }
    return *registry;
}

// Null means the tag is absent. A value id the registry does not know gives the unknown-tag text
// instead, which callers then treat like any other value.
const char* ValueName(const ShaderTagMap& tags, int32_t nameID)
{
    const auto found = tags.find(nameID);
    return found != tags.end() ? ShaderTagID::GetName(found->second) : nullptr;
}

// Whether the upper-cased text contains the (upper-case) word.
bool ContainsIgnoringCase(const char* text, const char* word)
{
    const size_t length = std::strlen(word);
    for (; *text != '\0'; ++text)
    {
        size_t i = 0;
        // The end-of-text check stops the scan at the terminator. Only the text is upper-cased, so
        // a lower-case letter in the word would never match.
        while (i < length && text[i] != '\0' && AsciiUpper(text[i]) == word[i])
            ++i;
        if (i == length)
            return true;
    }
    return false;
}

struct NamedQueue
{
    const char* name;
    int32_t queue;
};
// No name here is the beginning of another, so at most one entry can match a text and the order
// does not matter.
const NamedQueue kQueues[] = {
    {"BACKGROUND", kRenderQueueBackground}, {"GEOMETRY", kRenderQueueGeometry},
    {"ALPHATEST", kRenderQueueAlphaTest},   {"TRANSPARENT", kRenderQueueTransparent},
    {"OVERLAY", kRenderQueueOverlay},
};

// Indexed by light mode, as is the render path table below; both must keep the same order.
// FORWARDBASE and FORWARDADD at 4 and 5 both map to path 2, while -1 marks modes tied to no path.
const char* const kLightModeNames[kLightModeCount] = {
    "ALWAYS",     "VERTEX",      "VERTEXLM",      "VERTEXLMRGBM", "FORWARDBASE",
    "FORWARDADD", "PREPASSBASE", "PREPASSFINAL",  "SHADOWCASTER", "SHADOWCOLLECTOR",
    "DEFERRED",   "META",        "MOTIONVECTORS",
};
const int32_t kLightModeRenderPaths[kLightModeCount] = {-1, 0, 1, 1, 2, 2, 3, 3, -1, -1, 4, -1, 5};
} // namespace

ShaderTagID ShaderTagID::Create(const char* text)
{
    // Null text registers nothing and returns a default tag.
    ShaderTagID tag;
    if (text != nullptr)
        tag.id = Register(GetOrCreateRegistry(), text);
    return tag;
}

ShaderTagID ShaderTagID::Find(const char* text)
{
    ShaderTagID tag;
    if (text == nullptr)
        return tag;
    // Creates the registry if needed, so built-in tags are found even by the very first call.
    // Unlike Create, an unknown text is not added.
    TagRegistry* registry = &GetOrCreateRegistry();
    ReadWriteLock::AutoReadLock read(registry->lock);
    const auto found = registry->map.find(text);
    if (found != registry->map.end())
        tag.id = found->second;
    return tag;
}

int32_t GetShaderTagCount()
{
    // Counting does not create the registry, so the result is 0 before first use and after
    // destruction.
    TagRegistry* registry = s_Registry.load(std::memory_order_acquire);
    if (registry == nullptr)
        return 0;
    ReadWriteLock::AutoReadLock read(registry->lock);
    return int32_t(registry->map.size());
}

int CompareShaderTagText(const char* a, const char* b)
{
    return CompareIgnoringCase(a, b);
}

const char* ShaderTagID::GetName(int32_t id)
{
    TagRegistry* registry = s_Registry.load(std::memory_order_acquire);
    if (registry == nullptr)
        return kUnknownTag;
    ReadWriteLock::AutoReadLock read(registry->lock);
    // The map is sorted by text, so finding an id means walking all entries. The returned pointer
    // outlives the lock because keys stay in place until the registry is destroyed.
    for (const auto& entry : registry->map)
    {
        if (entry.second == id)
            return entry.first;
    }
    return kUnknownTag;
}

void CreateTagRegistry()
{
    GetOrCreateRegistry();
}

void DestroyTagRegistry()
{
    Mutex::AutoLock lock(s_CreateMutex);
    // The pointer is cleared before the delete, so later calls build a new registry. Lookups must
    // have finished by then, and ids other than the built-in ones do not carry over.
    TagRegistry* registry = s_Registry.exchange(nullptr, std::memory_order_acq_rel);
    SK_DELETE(registry, kMemShader);
}

bool TagRegistryExists()
{
    return s_Registry.load(std::memory_order_acquire) != nullptr;
}

// Accepts a queue name in any case, optionally followed by a decimal offset: "Transparent+100"
// gives the transparent queue plus 100, "Geometry-10" the geometry queue minus 10. On failure
// queue is left untouched.
bool ParseRenderQueue(const char* text, int32_t& queue)
{
    if (text == nullptr)
        return false;
    for (const NamedQueue& named : kQueues)
    {
        const size_t length = std::strlen(named.name);
        size_t i = 0;
        // A text shorter than the name stops here, since its terminator matches no letter, so
        // nothing beyond it is read.
        while (i < length && AsciiUpper(text[i]) == named.name[i])
            ++i;
        if (i != length)
            continue;
        const char* rest = text + length;
        if (*rest == '\0')
        {
            queue = named.queue;
            return true;
        }
        char* end = nullptr;
        // strtol reports overflow through errno but does not clear it on success, so an old error
        // would otherwise reject a good offset. If end equals rest, no number was found.
        errno = 0;
        const long offset = std::strtol(rest, &end, 10);
        // Offsets beyond what a queue can hold would wrap: such a text names no queue.
        if (end != rest && errno == 0 && offset >= -1000000 && offset <= 1000000)
        {
            queue = named.queue + int32_t(offset);
            return true;
        }
    }
    return false;
}

int32_t GetLightModeRenderPath(int32_t lightMode)
{
    // An out-of-range mode gives the same -1 as a mode without a path, so callers cannot tell them
    // apart.
    return lightMode >= 0 && lightMode < kLightModeCount ? kLightModeRenderPaths[lightMode] : -1;
}

const char* GetLightModeName(int32_t lightMode)
{
    return lightMode >= 0 && lightMode < kLightModeCount ? kLightModeNames[lightMode] : "";
}

PassLightModeInfo ParseLightMode(const ShaderTagMap& passTags)
{
    // Without any of the three tags, the defaults of this struct are returned unchanged.
    PassLightModeInfo info;
    if (const char* value = ValueName(passTags, kShaderTagLightMode))
    {
        int32_t mode = -1;
        for (int32_t i = 0; i < kLightModeCount && mode == -1; ++i)
        {
            if (CompareIgnoringCase(value, kLightModeNames[i]) == 0)
                mode = i;
        }
        // An unknown name is logged and treated as ALWAYS, so the result differs from that of a
        // pass without the tag, which keeps the default mode.
        if (mode == -1)
        {
            const EngineString message = Format("Invalid lightMode: %s", value);
            SK_LOG_ERROR(message.c_str());
            mode = kLightModeAlways;
        }
        info.lightMode = mode;
    }
    if (const char* options = ValueName(passTags, kShaderTagRequireOptions))
    {
        // A substring test, so the option may stand anywhere in a longer list.
        if (ContainsIgnoringCase(options, "SOFTVEGETATION"))
            info.flags |= kPassFlagRequiresSoftVegetation;
    }
    if (const char* flags = ValueName(passTags, kShaderTagPassFlags))
    {
        if (ContainsIgnoringCase(flags, "ONLYDIRECTIONAL"))
            info.flags |= kPassFlagOnlyDirectional;
    }
    return info;
}

int32_t FindShadowCasterPass(const ShaderTagMap* passTags, int32_t passCount)
{
    // Returns the first match in pass order; a null array or a count of 0 gives -1.
    for (int32_t i = 0; passTags != nullptr && i < passCount; ++i)
    {
        const char* value = ValueName(passTags[i], kShaderTagLightMode);
        if (value != nullptr && CompareIgnoringCase(value, "SHADOWCASTER") == 0)
            return i;
    }
    return -1;
}

int32_t ReadRenderQueueTag(const ShaderTagMap& tags, int32_t defaultQueue, const char* shaderName,
                           int32_t shaderInstanceID)
{
    const char* value = ValueName(tags, kShaderTagQueue);
    if (value == nullptr)
        return defaultQueue;
    // An undefined queue is logged against the shader's instance, whereas a missing tag returns
    // the default silently.
    int32_t queue = defaultQueue;
    if (!ParseRenderQueue(value, queue))
    {
        const EngineString message = Format("Shader %s uses undefined Queue: '%s'",
                                            shaderName != nullptr ? shaderName : "Unknown", value);
        SK_LOG_ERROR_OBJ(message.c_str(), shaderInstanceID);
        return defaultQueue;
    }
    return queue;
}

int32_t ReadDisableBatchingTag(const ShaderTagMap& tags)
{
    // These texts are not all built in, so Create interns them on the way and may add to the
    // registry. Interned ids ignore case, so "LODFADING" also gives 2; a value other than the two
    // known ones gives 0.
    const auto found = tags.find(ShaderTagID::Create("DisableBatching").id);
    if (found == tags.end())
        return 0;
    if (found->second == ShaderTagID::Create("true").id)
        return 1;
    if (found->second == ShaderTagID::Create("LodFading").id)
        return 2;
    return 0;
}

bool ReadIgnoreProjectorTag(const ShaderTagMap& tags)
{
    // Compares fixed ids without touching the registry. "True" and "TRUE" share the id of "true",
    // and a missing tag or any other value counts as false.
    const auto found = tags.find(kShaderTagIgnoreProjector);
    return found != tags.end() && found->second == kShaderTagTrue;
}

bool ReadForceNoShadowCastingTag(const ShaderTagMap& tags)
{
    const auto found = tags.find(kShaderTagForceNoShadowCasting);
    return found != tags.end() && found->second == kShaderTagTrue;
}

void SetShaderTagInsertHook(ShaderTagInsertHook hook)
{
    // Each registration loads the hook anew, so a change affects later registrations and not tags
    // already interned.
    s_InsertHook.store(hook, std::memory_order_release);
}
