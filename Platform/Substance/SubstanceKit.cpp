/*
 * Implements a small texture kit in two halves that meet in a text format. The linker half parses
 * assemblies, merges them into one graph under a single identifier space, adds shuffled outputs,
 * and writes the selected ones as a linked graph. The engine half parses that text, takes input
 * values and output requests, then draws each requested output pixel by pixel and hands it to a
 * callback. Public calls pass through one mutex-guarded log first, which can also answer an
 * injected failure. Calls go in order: context, handle, push or set, then link or compute.
 */
#include "Platform/Substance/SubstanceKit.h"
#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <map>
#include <mutex>
#include <set>
#include <sstream>
#include "Platform/Substance/SubstanceAssembly.h"

struct SubstanceLinkerContext
{
    SubstanceLinkerCollisionCallback collision = nullptr;
};

struct SubstanceLinkerHandle
{
    // Borrowed, not owned: pushing an assembly reads the collision callback through it, so the
    // context has to stay alive while its handles are in use.
    SubstanceLinkerContext* context = nullptr;
    SubstanceGraphData graph;
    std::vector<uint32_t> selected;
    // Set by a mode 2 select and not cleared afterwards; until then, mode 1 selects answer
    // kSubstanceKitBadState.
    bool selecting = false;
    // Next candidate for a generated identifier; FreshID steps over values already taken, so
    // pushed assemblies may use this range too.
    uint32_t nextID = 0x10000000u;
    // Number of assemblies pushed so far, used to stamp each one's inputs and sources so that
    // equal input names from different assemblies stay apart.
    uint32_t instances = 0;
    // Backs the pointer returned by the link call. Another link on the same handle rewrites it, so
    // a caller must be done with the earlier data by then.
    std::string linked;
};

struct SubstanceContext
{
    SubstanceContextCallbacks callbacks{};
};

struct SubstanceHandle
{
    // Borrowed, not owned; Generate reads the callbacks through it, so the context must outlive
    // every compute.
    SubstanceContext* context = nullptr;
    // Inputs are kept with the variable ones first and the constant ones after them, which makes a
    // public input index a direct index into this vector.
    SubstanceGraphData graph;
    // Identifiers waiting for the next compute, in the order asked and without duplicates.
    std::vector<uint32_t> asked;
};

namespace
{
// A pending failure. With code 4 and skip 2, the first two calls answer 0 from EnterCall, the
// third answers 4, and the fourth answers 0 again because the entry is gone.
struct KitFailure
{
    int code;
    int skip;
};

struct KitLog
{
    std::mutex mutex;
    std::vector<std::string> calls;
    std::vector<SubstanceShuffleDescription> shuffles;
    // Keyed by the function name that callers pass as __func__, so there is at most one pending
    // failure per call name.
    std::map<std::string, KitFailure> failures;
};

// The function-local static is built on first use, which the language makes thread-safe. It is
// shared by the whole process, so entries carry over between tests until SubstanceKitReset.
KitLog& GetKitLog()
{
    static KitLog log;
    return log;
}

// Logs the call and answers the injected failure code for it, or 0.
int EnterCall(const char* name, const char* format, ...) __attribute__((format(printf, 2, 3)));
// Public calls run this before checking their arguments, so rejected calls are logged too. It
// locks the log mutex, which is not recursive: a caller must not already hold it.
int EnterCall(const char* name, const char* format, ...)
{
    char arguments[256];
    va_list list;
    va_start(list, format);
    // Arguments longer than 255 characters are cut off in the log rather than overrunning the
    // buffer.
    std::vsnprintf(arguments, sizeof(arguments), format, list);
    va_end(list);
    KitLog& log = GetKitLog();
    std::lock_guard<std::mutex> lock(log.mutex);
    log.calls.push_back(std::string(name) + "(" + arguments + ")");
    auto it = log.failures.find(name);
    if (it == log.failures.end())
        return 0;
    if (it->second.skip > 0)
    {
        --it->second.skip;
        return 0;
    }
    const int code = it->second.code;
    // Erasing the entry is what makes an injected failure happen once.
    log.failures.erase(it);
    return code;
}

bool IsKitFormat(uint32_t format)
{
    return format == kSubstanceKitRGBA8 || format == kSubstanceKitDXT1 || format == kSubstanceKitPVRTC4 ||
           format == kSubstanceKitETC1 || format == kSubstanceKitDXT5;
}

// Inputs, sources and shuffled outputs share one identifier space, so all three lists have to be
// searched before an identifier counts as free.
bool HasID(const SubstanceGraphData& graph, uint32_t id)
{
    for (const SubstanceGraphInput& input : graph.inputs)
        if (input.identifier == id)
            return true;
    for (const SubstanceGraphSource& source : graph.sources)
        if (source.identifier == id)
            return true;
    for (const SubstanceGraphOutput& output : graph.outputs)
        if (output.identifier == id)
            return true;
    return false;
}

// Checks both the linked graph and the pending one, because a pushed assembly is renumbered before
// it is merged and its later items may already use the candidate. The increment on return keeps a
// value from being handed out twice, even when the caller has not stored it yet.
uint32_t FreshID(SubstanceLinkerHandle& handle, const SubstanceGraphData& pending)
{
    while (HasID(handle.graph, handle.nextID) || HasID(pending, handle.nextID))
        ++handle.nextID;
    return handle.nextID++;
}

bool FindInputByID(const SubstanceGraphData& graph, uint32_t id)
{
    for (const SubstanceGraphInput& input : graph.inputs)
        if (input.identifier == id)
            return true;
    return false;
}

const SubstanceGraphSource* FindSource(const SubstanceGraphData& graph, uint32_t id)
{
    for (const SubstanceGraphSource& source : graph.sources)
        if (source.identifier == id)
            return &source;
    return nullptr;
}

// A name identifies an input only together with its instance: two pushed assemblies may each have
// a "$outputsize". Returns the first match, or null.
const SubstanceGraphInput* FindInputByName(const SubstanceGraphData& graph, uint32_t instance,
                                           const std::string& name)
{
    for (const SubstanceGraphInput& input : graph.inputs)
        if (input.instance == instance && input.name == name)
            return &input;
    return nullptr;
}

// Evaluates a source at u, v, where both run from 0 to 1 and v grows downwards. The result is not
// clamped here; ToByte does that after any level mapping.
void SourceColor(const SubstanceGraphData& graph, const SubstanceGraphSource& source, float u, float v,
                 float out[4])
{
    switch (source.kind)
    {
    case SubstanceGraphSource::kGradient:
        // Samples are taken at pixel centres, so neither end colour is met exactly: on a
        // 16-pixel-high level the top row has v = 0.03125.
        for (int c = 0; c < 4; ++c)
            out[c] = source.first[c] + (source.second[c] - source.first[c]) * v;
        return;
    case SubstanceGraphSource::kChecker:
    {
        const int cells = std::max(source.cells, 1);
        // The parity of column plus row picks the colour. With 4 cells, u = 0.3 and v = 0.1 give 1
        // + 0 = 1, which is odd and takes the second colour.
        const bool odd = ((int(u * float(cells)) + int(v * float(cells))) & 1) != 0;
        std::memcpy(out, odd ? source.second : source.first, sizeof(float) * 4);
        return;
    }
    case SubstanceGraphSource::kInput:
    {
        // Starts from opaque black, which remains when the input is not found or is not a float
        // type. Components the type lacks keep these values: one float of 0.5 gives 0.5, 0, 0, 1.
        out[0] = out[1] = out[2] = 0.0f;
        out[3] = 1.0f;
        if (const SubstanceGraphInput* input = FindInputByName(graph, source.instance, source.inputName))
        {
            const int count = input->type <= 3 ? input->type + 1 : 0;
            for (int c = 0; c < count; ++c)
                out[c] = input->values[c];
        }
        return;
    }
    default:
        std::memcpy(out, source.first, sizeof(float) * 4);
        return;
    }
}

// The output's size: 2 to the power of the "$outputsize" values of the graph it comes from, else 16.
void OutputSize(const SubstanceGraphData& graph, const SubstanceGraphOutput& output, int& width, int& height)
{
    width = height = 16;
    // Only the red channel's source decides the size; the other three channels may come from
    // assemblies with another "$outputsize" and are simply sampled at this one.
    const SubstanceGraphSource* source = FindSource(graph, output.description.channels[0].outputID);
    if (source == nullptr)
        return;
    const SubstanceGraphInput* size = FindInputByName(graph, source->instance, "$outputsize");
    if (size == nullptr)
        return;
    auto side = [](float log2)
    {
        // Limits a side to between 1 and 4096 pixels, which also fits the 16-bit sizes of
        // SubstanceTexture. A value of 9 gives 512.
        const int exponent = std::clamp(int(log2), 0, 12);
        return 1 << exponent;
    };
    width = side(size->values[0]);
    height = side(size->values[1]);
}

uint8_t ToByte(float value)
{
    // Adding a half before the cast rounds to nearest: 0.5 becomes 127.5, then 128. The clamp
    // comes first so that level mapping cannot push the result out of a byte.
    return uint8_t(std::clamp(value, 0.0f, 1.0f) * 255.0f + 0.5f);
}

// Generate uses this both to size the allocation and to advance its write cursor, and EncodeLevel
// must write no more than this amount for the same level and format.
size_t LevelBytes(int width, int height, uint32_t format)
{
    // Partial blocks count as whole ones, so a 2 x 1 level still takes one 4 x 4 block.
    const size_t blocks = size_t((width + 3) / 4) * size_t((height + 3) / 4);
    switch (format)
    {
    case kSubstanceKitDXT1:
    case kSubstanceKitETC1:
        return blocks * 8;
    case kSubstanceKitDXT5:
        return blocks * 16;
    case kSubstanceKitPVRTC4:
        // PVRTC at 4 bits has a minimum footprint of 8 x 8 pixels, so even a 1 x 1 level takes 32
        // bytes.
        return size_t(std::max(width, 8)) * size_t(std::max(height, 8)) / 2;
    default:
        return size_t(width) * size_t(height) * 4;
    }
}

uint16_t To565(const uint8_t rgba[4])
{
    // Drops the low bits without rounding. For 200, 100, 50 the fields are 25, 25 and 6, giving
    // 0xCB26.
    return uint16_t(((rgba[0] >> 3) << 11) | ((rgba[1] >> 2) << 5) | (rgba[2] >> 3));
}

// One level of RGBA pixels into the kit format: block formats carry each block's average colour
// (PVRTC blocks are left zero).
void EncodeLevel(const std::vector<uint8_t>& rgba, int width, int height, uint32_t format, uint8_t* out)
{
    if (format == kSubstanceKitRGBA8)
    {
        std::memcpy(out, rgba.data(), rgba.size());
        return;
    }
    if (format == kSubstanceKitPVRTC4)
    {
        std::memset(out, 0, LevelBytes(width, height, format));
        return;
    }
    const size_t blockBytes = format == kSubstanceKitDXT5 ? 16 : 8;
    for (int by = 0; by < (height + 3) / 4; ++by)
        for (int bx = 0; bx < (width + 3) / 4; ++bx)
        {
            uint32_t sum[4] = {}, count = 0;
            // The min calls keep the loops inside the level, so an edge block averages only the
            // pixels that exist; a 2 x 2 level averages four.
            for (int y = by * 4; y < std::min(height, by * 4 + 4); ++y)
                for (int x = bx * 4; x < std::min(width, bx * 4 + 4); ++x, ++count)
                    for (int c = 0; c < 4; ++c)
                        sum[c] += rgba[(size_t(y) * size_t(width) + size_t(x)) * 4 + size_t(c)];
            uint8_t average[4];
            // Adding half the count rounds to nearest: a sum of 10 over 4 pixels gives 3.
            for (int c = 0; c < 4; ++c)
                average[c] = uint8_t((sum[c] + count / 2) / std::max(count, 1u));
            uint8_t* block = out + (size_t(by) * size_t((width + 3) / 4) + size_t(bx)) * blockBytes;
            // The zeroed bytes matter: they are the DXT index bits, and index 0 selects the first
            // endpoint for every pixel, so only the endpoints need filling in.
            std::memset(block, 0, blockBytes);
            if (format == kSubstanceKitETC1)
            {
                // Individual mode, both halves the 4-bit colour, codeword 0, every index +2.
                for (int c = 0; c < 3; ++c)
                    block[c] = uint8_t((average[c] >> 4) << 4 | (average[c] >> 4));
                continue;
            }
            uint8_t* colour = block;
            if (format == kSubstanceKitDXT5)
            {
                // A DXT5 block holds alpha in its first 8 bytes and colour in the last 8. Both
                // alpha endpoints are the average, and the zero indices pick the first.
                block[0] = block[1] = average[3];
                colour = block + 8;
            }
            const uint16_t c565 = To565(average);
            // Both endpoints get the same colour, low byte first as the format requires: 0xCB26 is
            // stored as 0x26, 0xCB.
            colour[0] = colour[2] = uint8_t(c565 & 0xFF);
            colour[1] = colour[3] = uint8_t(c565 >> 8);
        }
}

// Draws one shuffled output with all its mip levels into a single allocation, largest level first,
// and passes it to outputCompleted. Returns a kit error when there is no allocator or it yields
// null.
int Generate(SubstanceHandle& handle, const SubstanceGraphOutput& output)
{
    int width = 0, height = 0;
    OutputSize(handle.graph, output, width, height);
    // A 512 x 256 output has log2(512) + 1 = 10 levels, down to 1 x 1. A requested count of 0
    // means this full chain, and a request for 20 is cut to 10.
    const int fullChain = int(std::log2(double(std::max(width, height)))) + 1;
    const int mipCount = output.mipCount == 0 ? fullChain : std::min(int(output.mipCount), fullChain);
    size_t total = 0;
    for (int level = 0; level < mipCount; ++level)
        total += LevelBytes(std::max(width >> level, 1), std::max(height >> level, 1), output.pixelFormat);
    const SubstanceContextCallbacks& callbacks = handle.context->callbacks;
    if (callbacks.allocate == nullptr)
        return kSubstanceKitBadState;
    uint8_t* pixels = static_cast<uint8_t*>(callbacks.allocate(total, 16, callbacks.user));
    if (pixels == nullptr)
        return kSubstanceKitNoMemory;
    uint8_t* cursor = pixels;
    for (int level = 0; level < mipCount; ++level)
    {
        // Each level is drawn afresh from the sources at its own pixel centres, not filtered down
        // from the level above. A checker can therefore look different in small levels.
        const int w = std::max(width >> level, 1), h = std::max(height >> level, 1);
        std::vector<uint8_t> rgba(size_t(w) * size_t(h) * 4);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
            {
                const float u = (float(x) + 0.5f) / float(w), v = (float(y) + 0.5f) / float(h);
                uint8_t* pixel = &rgba[(size_t(y) * size_t(w) + size_t(x)) * 4];
                for (int c = 0; c < 4; ++c)
                {
                    const SubstanceChannelSource& channel = output.description.channels[c];
                    // A channel whose source is not in the graph reads from opaque black: 0 for
                    // channels 0 to 2, and 1 for channel 3.
                    float color[4] = {0.0f, 0.0f, 0.0f, 1.0f};
                    if (const SubstanceGraphSource* source = FindSource(handle.graph, channel.outputID))
                        SourceColor(handle.graph, *source, u, v, color);
                    float value = color[channel.channel & 3];
                    // Low may exceed high, which inverts the channel: low 1 and high 0 turn 0.25
                    // into 0.75.
                    if (output.description.levelsUsed != 0)
                        value = channel.levelLow + (channel.levelHigh - channel.levelLow) * value;
                    pixel[c] = ToByte(value);
                }
            }
        EncodeLevel(rgba, w, h, output.pixelFormat, cursor);
        cursor += LevelBytes(w, h, output.pixelFormat);
    }
    SubstanceTexture texture{pixels, uint16_t(width),  uint16_t(height), uint8_t(output.pixelFormat),
                             0,      uint8_t(mipCount)};
    // Delivery hands the pixels to the receiver, so they are released here only when there is
    // nobody to deliver them to.
    if (callbacks.outputCompleted != nullptr)
        callbacks.outputCompleted(&handle, output.identifier, texture, callbacks.user);
    else if (callbacks.release != nullptr)
        callbacks.release(pixels, callbacks.user);
    return kSubstanceKitOK;
}
} // namespace

int substanceLinkerContextInit(SubstanceLinkerContext** context, uint32_t apiVersion, uint32_t engineID)
{
    if (const int code = EnterCall(__func__, "%#x, %u", apiVersion, engineID))
        return code;
    if (context == nullptr || apiVersion != kSubstanceLinkerAPIVersion ||
        engineID != kSubstanceLinkerEngineID)
        return kSubstanceKitInvalidArgument;
    *context = new SubstanceLinkerContext();
    return kSubstanceKitOK;
}

int substanceLinkerContextSetCallback(SubstanceLinkerContext* context, uint32_t slot,
                                      SubstanceLinkerCollisionCallback callback)
{
    if (const int code = EnterCall(__func__, "%u", slot))
        return code;
    if (context == nullptr || slot != kSubstanceLinkerCallbackUIDCollision)
        return kSubstanceKitInvalidArgument;
    context->collision = callback;
    return kSubstanceKitOK;
}

int substanceLinkerContextRelease(SubstanceLinkerContext* context)
{
    // The injected code is used up but ignored, as in the other release calls: the object is
    // always deleted. Deleting null does nothing.
    EnterCall(__func__, "%s", "");
    delete context;
    return kSubstanceKitOK;
}

int substanceLinkerHandleInit(SubstanceLinkerHandle** handle, SubstanceLinkerContext* context)
{
    if (const int code = EnterCall(__func__, "%s", ""))
        return code;
    if (handle == nullptr || context == nullptr)
        return kSubstanceKitInvalidArgument;
    *handle = new SubstanceLinkerHandle();
    (*handle)->context = context;
    return kSubstanceKitOK;
}

// Merges an assembly into the handle's graph, giving a fresh identifier to each item that clashes
// with an earlier push. Callers that hold identifiers from the assembly text learn of the change
// only through the collision callback.
int substanceLinkerHandlePushAssemblyMemory(SubstanceLinkerHandle* handle, const void* data, size_t size)
{
    if (const int code = EnterCall(__func__, "%zu", size))
        return code;
    if (handle == nullptr || data == nullptr)
        return kSubstanceKitInvalidArgument;
    // Parsing into a separate graph leaves the handle untouched when the data is bad.
    SubstanceGraphData pushed;
    if (!ParseSubstanceAssembly(static_cast<const char*>(data), size, pushed))
        return kSubstanceKitBadData;
    const uint32_t instance = handle->instances++;
    for (SubstanceGraphInput& input : pushed.inputs)
    {
        // Sources find their inputs by instance and name, not by identifier, so renumbering an
        // input below does not break that tie.
        input.instance = instance;
        if (HasID(handle->graph, input.identifier))
        {
            const uint32_t previous = input.identifier;
            input.identifier = FreshID(*handle, pushed);
            if (handle->context->collision != nullptr)
                handle->context->collision(handle->context, 1, previous, input.identifier);
        }
    }
    for (SubstanceGraphSource& source : pushed.sources)
    {
        source.instance = instance;
        if (HasID(handle->graph, source.identifier))
        {
            const uint32_t previous = source.identifier;
            source.identifier = FreshID(*handle, pushed);
            if (handle->context->collision != nullptr)
                handle->context->collision(handle->context, 0, previous, source.identifier);
        }
    }
    // Merging comes last: had items been added one at a time, the collision test would also
    // compare the assembly with itself.
    handle->graph.inputs.insert(handle->graph.inputs.end(), pushed.inputs.begin(), pushed.inputs.end());
    handle->graph.sources.insert(handle->graph.sources.end(), pushed.sources.begin(), pushed.sources.end());
    return kSubstanceKitOK;
}

int substanceLinkerHandleCreateOutputEx(SubstanceLinkerHandle* handle, uint32_t* outputID,
                                        uint32_t pixelFormat, uint32_t mipCount, uint32_t mode,
                                        const SubstanceShuffleDescription* description)
{
    if (description != nullptr)
    {
        // The description is recorded even if the call then fails. This block has its own scope so
        // that the lock is released before EnterCall takes the same mutex.
        KitLog& log = GetKitLog();
        std::lock_guard<std::mutex> lock(log.mutex);
        log.shuffles.push_back(*description);
    }
    if (const int code = EnterCall(__func__, "%u, %u, %u", pixelFormat, mipCount, mode))
        return code;
    if (handle == nullptr || outputID == nullptr || description == nullptr || mode != 2)
        return kSubstanceKitInvalidArgument;
    if (!IsKitFormat(pixelFormat))
        return kSubstanceKitUnsupported;
    // Channels may refer only to pushed sources, not to other shuffled outputs, so the assemblies
    // must be pushed first and shuffles cannot be chained.
    for (const SubstanceChannelSource& channel : description->channels)
        if (FindSource(handle->graph, channel.outputID) == nullptr || channel.channel > 3)
            return kSubstanceKitOutOfRange;
    SubstanceGraphOutput output;
    output.identifier = FreshID(*handle, SubstanceGraphData());
    output.pixelFormat = uint8_t(pixelFormat);
    output.mipCount = mipCount;
    output.description = *description;
    handle->graph.outputs.push_back(output);
    *outputID = output.identifier;
    return kSubstanceKitOK;
}

int substanceLinkerHandleSetInputConstant(SubstanceLinkerHandle* handle, uint32_t inputID,
                                          const int32_t values[4])
{
    if (const int code = EnterCall(__func__, "%u", inputID))
        return code;
    if (handle == nullptr || values == nullptr)
        return kSubstanceKitInvalidArgument;
    for (SubstanceGraphInput& input : handle->graph.inputs)
        if (input.identifier == inputID)
        {
            // The input stays in the list and is only flagged, so its value still counts. Constant
            // values 9, 8, 0, 0 on "$outputsize" give a 512 x 256 output.
            input.constant = true;
            for (int c = 0; c < 4; ++c)
                input.values[c] = float(values[c]);
            return kSubstanceKitOK;
        }
    return kSubstanceKitOutOfRange;
}

int substanceLinkerHandleSelectOutputs(SubstanceLinkerHandle* handle, uint32_t mode, uint32_t outputID)
{
    if (const int code = EnterCall(__func__, "%u, %u", mode, outputID))
        return code;
    if (handle == nullptr)
        return kSubstanceKitInvalidArgument;
    if (mode == 2)
    {
        handle->selected.clear();
        handle->selecting = true;
        return kSubstanceKitOK;
    }
    if (mode != 1 || !handle->selecting)
        return kSubstanceKitBadState;
    // The identifier must exist and must not be an input's, which leaves pushed sources and
    // shuffled outputs.
    if (!HasID(handle->graph, outputID) || FindInputByID(handle->graph, outputID))
        return kSubstanceKitOutOfRange;
    if (std::find(handle->selected.begin(), handle->selected.end(), outputID) == handle->selected.end())
        handle->selected.push_back(outputID);
    return kSubstanceKitOK;
}

int substanceLinkerHandleLink(SubstanceLinkerHandle* handle, const void** data, size_t* size)
{
    if (const int code = EnterCall(__func__, "%s", ""))
        return code;
    if (handle == nullptr || data == nullptr || size == nullptr)
        return kSubstanceKitInvalidArgument;
    // A shuffled output is linked when it or the output its red channel comes from is selected.
    auto selected = [&](uint32_t id)
    { return std::find(handle->selected.begin(), handle->selected.end(), id) != handle->selected.end(); };
    SubstanceGraphData linked;
    // Inputs and sources are written whatever the selection is; it filters only the shuffled
    // outputs. With nothing selected, the linked graph has no outputs to compute.
    linked.inputs = handle->graph.inputs;
    linked.sources = handle->graph.sources;
    for (const SubstanceGraphOutput& output : handle->graph.outputs)
        if (selected(output.identifier) || selected(output.description.channels[0].outputID))
            linked.outputs.push_back(output);
    handle->linked = WriteSubstanceLinkedGraph(linked);
    *data = handle->linked.data();
    *size = handle->linked.size();
    return kSubstanceKitOK;
}

int substanceLinkerHandleRelease(SubstanceLinkerHandle* handle)
{
    EnterCall(__func__, "%s", "");
    delete handle;
    return kSubstanceKitOK;
}

int substanceContextInit(SubstanceContext** context, const SubstanceContextCallbacks& callbacks)
{
    if (const int code = EnterCall(__func__, "%s", ""))
        return code;
    if (context == nullptr)
        return kSubstanceKitInvalidArgument;
    *context = new SubstanceContext();
    (*context)->callbacks = callbacks;
    return kSubstanceKitOK;
}

int substanceContextRelease(SubstanceContext* context)
{
    EnterCall(__func__, "%s", "");
    delete context;
    return kSubstanceKitOK;
}

int substanceHandleInit(SubstanceHandle** handle, SubstanceContext* context, const void* data, size_t size,
                        void*)
{
    if (const int code = EnterCall(__func__, "%zu", size))
        return code;
    if (handle == nullptr || context == nullptr || data == nullptr)
        return kSubstanceKitInvalidArgument;
    SubstanceGraphData graph;
    // The handle is created only after the text parses, so on bad data the caller's pointer is
    // left as it was.
    if (!ParseSubstanceLinkedGraph(static_cast<const char*>(data), size, graph))
        return kSubstanceKitBadData;
    *handle = new SubstanceHandle();
    (*handle)->context = context;
    // Constant inputs are no inputs of the linked graph; they stay for output sizes.
    std::stable_partition(graph.inputs.begin(), graph.inputs.end(),
                          [](const SubstanceGraphInput& input) { return !input.constant; });
    (*handle)->graph = std::move(graph);
    return kSubstanceKitOK;
}

int substanceHandleRelease(SubstanceHandle* handle)
{
    EnterCall(__func__, "%s", "");
    delete handle;
    return kSubstanceKitOK;
}

namespace
{
// Counts the leading inputs that are not constant, relying on the partition done in
// substanceHandleInit. Inputs A, constant B, C are stored as A, C, B, so the count is 2 and index
// 1 is C.
size_t VariableInputCount(const SubstanceHandle& handle)
{
    size_t count = 0;
    while (count < handle.graph.inputs.size() && !handle.graph.inputs[count].constant)
        ++count;
    return count;
}
} // namespace

int substanceHandleGetInputDesc(SubstanceHandle* handle, uint32_t index, SubstanceInputDescription* out)
{
    if (const int code = EnterCall(__func__, "%u", index))
        return code;
    if (handle == nullptr || out == nullptr)
        return kSubstanceKitInvalidArgument;
    if (index >= VariableInputCount(*handle))
        return kSubstanceKitOutOfRange;
    // The returned name points into the handle's own string, so it must not be used after the
    // handle is released.
    const SubstanceGraphInput& input = handle->graph.inputs[index];
    *out = {input.identifier, uint32_t(input.type), input.name.c_str()};
    return kSubstanceKitOK;
}

int substanceHandlePushSetInput(SubstanceHandle* handle, uint32_t flags, uint32_t index, uint32_t type,
                                const void* value, void*)
{
    if (const int code = EnterCall(__func__, "%#x, %u, %u", flags, index, type))
        return code;
    // A null handle answers kSubstanceKitOutOfRange here, unlike in most other calls.
    if (handle == nullptr || index >= VariableInputCount(*handle))
        return kSubstanceKitOutOfRange;
    SubstanceGraphInput& input = handle->graph.inputs[index];
    // The hint checks the index but ignores type and value, and changes nothing.
    if (flags == 0x800)
        return kSubstanceKitOK;
    // The type must match the one declared in the graph, because it decides how many bytes are
    // read from value. Only an image input, type 5, may come with null; its value is not stored.
    if (flags != 0 || int32_t(type) != input.type || (value == nullptr && type != 5))
        return kSubstanceKitInvalidArgument;
    if (type <= 3)
        std::memcpy(input.values, value, sizeof(float) * (type + 1));
    else if (type == 4 || (type >= 8 && type <= 10))
    {
        const int32_t* integers = static_cast<const int32_t*>(value);
        // Types 8, 9 and 10 hold 2, 3 and 4 integers. They are stored as floats, the one form the
        // graph keeps.
        const uint32_t count = type == 4 ? 1 : type - 6;
        for (uint32_t c = 0; c < count; ++c)
            input.values[c] = float(integers[c]);
    }
    else if (type != 5)
        return kSubstanceKitUnsupported;
    return kSubstanceKitOK;
}

int substanceHandlePushOutputs(SubstanceHandle* handle, uint32_t flags, const uint32_t* outputIDs,
                               uint32_t count, void*)
{
    if (const int code = EnterCall(__func__, "%#x, %u", flags, count))
        return code;
    if (handle == nullptr || (outputIDs == nullptr && count != 0))
        return kSubstanceKitInvalidArgument;
    // All identifiers are checked before one is queued, so a call with an unknown identifier adds
    // nothing. Hints go through the same check.
    for (uint32_t i = 0; i < count; ++i)
    {
        const bool known =
            std::any_of(handle->graph.outputs.begin(), handle->graph.outputs.end(),
                        [&](const SubstanceGraphOutput& o) { return o.identifier == outputIDs[i]; });
        if (!known)
            return kSubstanceKitOutOfRange;
    }
    if (flags == 0x802)
        return kSubstanceKitOK;
    if (flags != 2)
        return kSubstanceKitInvalidArgument;
    for (uint32_t i = 0; i < count; ++i)
        if (std::find(handle->asked.begin(), handle->asked.end(), outputIDs[i]) == handle->asked.end())
            handle->asked.push_back(outputIDs[i]);
    return kSubstanceKitOK;
}

// Draws the queued outputs in the order asked. An injected failure or bad argument returns before
// the queue is taken, so those requests remain for another compute.
int substanceHandleCompute(SubstanceHandle* handle, uint32_t flags)
{
    if (const int code =
            EnterCall(__func__, "%u outputs", handle != nullptr ? unsigned(handle->asked.size()) : 0u))
        return code;
    if (handle == nullptr || flags != 0)
        return kSubstanceKitInvalidArgument;
    // Taking the queue first lets outputCompleted push requests for the next compute without
    // disturbing this loop. The callback must not release the handle, which the loop still reads.
    // If one output fails, the rest of this batch is dropped.
    const std::vector<uint32_t> asked = std::move(handle->asked);
    handle->asked.clear();
    for (uint32_t id : asked)
        for (const SubstanceGraphOutput& output : handle->graph.outputs)
            if (output.identifier == id)
                if (const int code = Generate(*handle, output))
                    return code;
    return kSubstanceKitOK;
}

int substanceHandleFlush(SubstanceHandle* handle)
{
    if (const int code = EnterCall(__func__, "%s", ""))
        return code;
    if (handle == nullptr)
        return kSubstanceKitInvalidArgument;
    // Drops requests only; input values already set stay in the graph for later computes.
    handle->asked.clear();
    return kSubstanceKitOK;
}

int substanceHandleSwitchHard(SubstanceHandle* handle, uint32_t flags,
                              const SubstanceHardResources* resources, void*, uint32_t)
{
    uint32_t budget = 0;
    // The budget lies in a raw byte array, so it is copied out rather than read through a cast
    // pointer. It is read before the null check below because the log line includes it; null
    // resources log 0.
    if (resources != nullptr)
        std::memcpy(&budget, resources->bytes + 68, sizeof(budget));
    if (const int code = EnterCall(__func__, "%u, budget %u", flags, budget))
        return code;
    if (handle == nullptr || resources == nullptr)
        return kSubstanceKitInvalidArgument;
    return kSubstanceKitOK;
}

std::vector<std::string> SubstanceKitCallLog()
{
    // Returns a copy made under the lock, so the caller can go through it while other threads keep
    // logging.
    KitLog& log = GetKitLog();
    std::lock_guard<std::mutex> lock(log.mutex);
    return log.calls;
}

size_t SubstanceKitCallCount(const char* name)
{
    // The opening bracket makes the whole name match, so a call whose name merely begins with this
    // one is not counted.
    const std::string prefix = std::string(name) + "(";
    size_t count = 0;
    for (const std::string& call : SubstanceKitCallLog())
        if (call.compare(0, prefix.size(), prefix) == 0)
            ++count;
    return count;
}

std::vector<SubstanceShuffleDescription> SubstanceKitShuffleLog()
{
    KitLog& log = GetKitLog();
    std::lock_guard<std::mutex> lock(log.mutex);
    return log.shuffles;
}

void SubstanceKitFailCall(const char* name, int code, int skip)
{
    KitLog& log = GetKitLog();
    std::lock_guard<std::mutex> lock(log.mutex);
    // Replaces a failure still pending for the same name, including its remaining skips.
    log.failures[name] = {code, skip};
}

void SubstanceKitReset()
{
    KitLog& log = GetKitLog();
    std::lock_guard<std::mutex> lock(log.mutex);
    log.calls.clear();
    log.shuffles.clear();
    // Failures that never fired are dropped as well, so they cannot hit a later test. Contexts and
    // handles are unaffected.
    log.failures.clear();
}
