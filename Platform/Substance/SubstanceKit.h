#pragma once
// The procedural-texture kit for Linux: a linker that joins graph assemblies and selects shuffled
// outputs into a linked graph, and an engine that computes the outputs of a linked graph. Both
// read the text formats of docs/SUBSTANCE_ASSEMBLY.md (our own): an assembly names inputs of the
// kit's value types and outputs that draw flat colours, gradients or checkers; a linked graph is
// what the linker writes for the engine.
//
// Every call answers 0 on success and a non-zero error code (SubstanceKitError) otherwise. Every
// call is written to the kit's call log, and a test can make any call fail (SubstanceKitFailCall).
//
// Thread rules: a context and its handles belong to the thread that uses them (one at a time); the
// call log and the failure table are guarded by one mutex, so any thread may call the kit.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

struct SubstanceLinkerContext;
struct SubstanceLinkerHandle;
struct SubstanceContext;
struct SubstanceHandle;

constexpr uint32_t kSubstanceLinkerAPIVersion = 0x10001;
constexpr uint32_t kSubstanceLinkerEngineID = 27;
// The linker's callback slot for identifier collisions.
constexpr uint32_t kSubstanceLinkerCallbackUIDCollision = 4;

enum SubstanceKitError : int
{
    kSubstanceKitOK = 0,
    kSubstanceKitInvalidArgument = 1,
    kSubstanceKitBadData = 2,
    kSubstanceKitOutOfRange = 3,
    kSubstanceKitNoMemory = 4,
    kSubstanceKitUnsupported = 5,
    kSubstanceKitBadState = 6,
};

// The kit's pixel formats: 0 RGBA, 8 bits a channel; 1 DXT1; 7 PVRTC 4 bits; 11 ETC1; 17 DXT5.
enum SubstanceKitPixelFormat : uint8_t
{
    kSubstanceKitRGBA8 = 0,
    kSubstanceKitDXT1 = 1,
    kSubstanceKitPVRTC4 = 7,
    kSubstanceKitETC1 = 11,
    kSubstanceKitDXT5 = 17,
};

// Value types of inputs (the "internal type"): 0-3 one to four floats, 4 one integer, 5 image,
// 6 and 7 without a numeric value, 8-10 two to four integers.
constexpr int32_t kSubstanceKitInputTypeCount = 11;

// One destination channel of a shuffled output: the source output, its channel 0-3, and the
// levels the value is mapped to (low + (high - low) * value) when levels are used.
struct SubstanceChannelSource
{
    uint32_t outputID;
    uint32_t channel;
    float levelLow;
    float levelHigh;
};
struct SubstanceShuffleDescription
{
    SubstanceChannelSource channels[4];
    uint32_t levelsUsed;
};
static_assert(sizeof(SubstanceShuffleDescription) == 68, "the channel description is 68 bytes");

// One input of a linked graph; the identifier is the first word.
struct SubstanceInputDescription
{
    uint32_t identifier;
    uint32_t type;
    const char* name;
};

// A computed output: pixels allocated through the context's allocator (the receiver owns them).
struct SubstanceTexture
{
    void* pixels;
    uint16_t width;
    uint16_t height;
    uint8_t pixelFormat;
    uint8_t channelOrder; // 0: R, G, B, A in memory order
    uint8_t mipCount;
};

// Called by the linker when an identifier of a pushed assembly collides with one already pushed:
// kind 0 an output, 1 an input; the identifier is renumbered from previous to next.
using SubstanceLinkerCollisionCallback = void (*)(SubstanceLinkerContext* context, uint32_t kind,
                                                  uint32_t previousID, uint32_t nextID);

// What the engine context calls: allocation of output pixels (16-byte aligned) and their release
// on failure, and the delivery of each computed output (identifier of the linked output).
struct SubstanceContextCallbacks
{
    void* (*allocate)(size_t bytes, size_t alignment, void* user);
    void (*release)(void* pixels, void* user);
    void (*outputCompleted)(SubstanceHandle* handle, uint32_t outputID, const SubstanceTexture& texture,
                            void* user);
    void* user;
};

// The 88-byte resources block: core bytes at 4-35, the memory budget at 68-71.
struct SubstanceHardResources
{
    uint8_t bytes[88];
};

int substanceLinkerContextInit(SubstanceLinkerContext** context, uint32_t apiVersion, uint32_t engineID);
int substanceLinkerContextSetCallback(SubstanceLinkerContext* context, uint32_t slot,
                                      SubstanceLinkerCollisionCallback callback);
int substanceLinkerContextRelease(SubstanceLinkerContext* context);
int substanceLinkerHandleInit(SubstanceLinkerHandle** handle, SubstanceLinkerContext* context);
int substanceLinkerHandlePushAssemblyMemory(SubstanceLinkerHandle* handle, const void* data, size_t size);
// A new output whose channels are taken from outputs already pushed (mode 2: by linked id).
int substanceLinkerHandleCreateOutputEx(SubstanceLinkerHandle* handle, uint32_t* outputID,
                                        uint32_t pixelFormat, uint32_t mipCount, uint32_t mode,
                                        const SubstanceShuffleDescription* description);
// Fixes an input to a constant; it leaves the linked graph's inputs.
int substanceLinkerHandleSetInputConstant(SubstanceLinkerHandle* handle, uint32_t inputID,
                                          const int32_t values[4]);
// Mode 2 starts a selection; mode 1 adds an output (pushed or shuffled; a shuffled output is linked
// when it or the output its red channel comes from is selected).
int substanceLinkerHandleSelectOutputs(SubstanceLinkerHandle* handle, uint32_t mode, uint32_t outputID);
// The linked graph (every input, every pushed output, the selected shuffled outputs), valid until
// the handle is released.
int substanceLinkerHandleLink(SubstanceLinkerHandle* handle, const void** data, size_t* size);
int substanceLinkerHandleRelease(SubstanceLinkerHandle* handle);

int substanceContextInit(SubstanceContext** context, const SubstanceContextCallbacks& callbacks);
int substanceContextRelease(SubstanceContext* context);
int substanceHandleInit(SubstanceHandle** handle, SubstanceContext* context, const void* data, size_t size,
                        void* reserved);
int substanceHandleRelease(SubstanceHandle* handle);
// kSubstanceKitOutOfRange once the index is past the last input.
int substanceHandleGetInputDesc(SubstanceHandle* handle, uint32_t index, SubstanceInputDescription* out);
// Flags 0 sets the value (floats for types 0-3, int32 for 4 and 8-10); 0x800 is a hint (no value).
int substanceHandlePushSetInput(SubstanceHandle* handle, uint32_t flags, uint32_t index, uint32_t type,
                                const void* value, void* reserved);
// Flags 2 asks for the outputs; 0x802 is a hint.
int substanceHandlePushOutputs(SubstanceHandle* handle, uint32_t flags, const uint32_t* outputIDs,
                               uint32_t count, void* reserved);
// Computes the outputs asked for since the last flush; each reaches outputCompleted.
int substanceHandleCompute(SubstanceHandle* handle, uint32_t flags);
// Ends the push sequence: forgets the asked outputs.
int substanceHandleFlush(SubstanceHandle* handle);
int substanceHandleSwitchHard(SubstanceHandle* handle, uint32_t flags,
                              const SubstanceHardResources* resources, void* reserved, uint32_t zero);

// ---- Call log and failures (tests)
// The calls since the last clear, each as its name followed by its main arguments in brackets:
// "substanceLinkerHandlePushAssemblyMemory(123)".
std::vector<std::string> SubstanceKitCallLog();
// How many logged calls have that name.
size_t SubstanceKitCallCount(const char* name);
// The channel descriptions passed to substanceLinkerHandleCreateOutputEx since the last clear.
std::vector<SubstanceShuffleDescription> SubstanceKitShuffleLog();
// The next call of that name after skip successful ones answers the code (once).
void SubstanceKitFailCall(const char* name, int code, int skip = 0);
// Empties the log and the failure table.
void SubstanceKitReset();
