#pragma once
// The kit's objects as its own files see them. Fields marked "mix" are read by the mixing side and
// touched by calls only under the system's mix lock (AudioKit.h); the rest belong to the calling
// thread.
#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>
#include "Platform/AudioKit/AudioKit.h"

namespace audiokit
{
constexpr int32_t kMaxOutputChannels = 8;
constexpr uint32_t kVersion = 0x00010200;

// Memory through Memory_Initialize's callbacks (malloc when none were given).
void* KitAlloc(size_t size, uint32_t type);
void KitFree(void* pointer, uint32_t type);

struct Biquad
{
    float b0 = 1.0f, b1 = 0.0f, b2 = 0.0f, a1 = 0.0f, a2 = 0.0f;
    float z1[kMaxOutputChannels] = {};
    float z2[kMaxOutputChannels] = {};
};

// The source of a user sound (kModeOpenUser). A user sample reads all its frames at creation; a
// user stream keeps a window of its frames in `pcm` (stream frames [windowStart, windowStart +
// frames)) that FillUserStreams slides past what its voices played and refills through the read
// callback, outside the mix lock. Fields marked "mix" follow the mix lock's rule.
struct UserSource
{
    SoundPCMReadCallback read = nullptr;
    // A decoded stream's read of what has arrived: the bytes given (whole frames) and whether the
    // rest waits for bytes that have not arrived (the voices at the window's end wait meanwhile).
    uint32_t (*readArrived)(Sound* sound, void* data, uint32_t length, bool* waiting) = nullptr;
    SoundPCMSetPositionCallback setPosition = nullptr;
    SoundFormat format = kSoundFormatPCMFloat;
    uint32_t bytesPerFrame = 0;
    uint32_t chunkFrames = 0; // frames per read call
    uint64_t totalFrames = 0; // the stream's length
    bool stream = false;
    uint32_t capacity = 0;         // frames the window holds
    uint64_t windowStart = 0;      // mix
    uint64_t cursor = 0;           // mix: the stream frame the next read gives
    bool more = true;              // mix: frames may still come (a voice at the window's end waits)
    int64_t seek = -1;             // mix: a position asked for, sent before the next read
    int32_t reading = 0;           // mix: callbacks in flight
    bool releasePending = false;   // mix: released from inside its own callback, freed after it
    std::atomic<bool> released{false}; // released: the reads of the job in flight stop
    std::thread::id readingThread; // mix
};

struct DecodedStream;
// Closes a decoded stream's file (AudioKitDecoder.cpp).
void DeleteDecodedStream(DecodedStream* stream);

struct Sound::Data
{
    System* system = nullptr;
    Sound* self = nullptr;
    std::string name;
    int32_t channels = 0;
    int32_t rate = 0;
    uint32_t frames = 0;
    // Interleaved PCM, `frames` + 1 frames (the last one zero, so interpolation may read one past).
    float* pcm = nullptr;
    uint32_t memoryType = kMemTypeSampleData;
    uint32_t mode = 0;
    uint32_t loopStart = 0; // frames
    uint32_t loopEnd = 0;   // frames, inclusive
    float defaultFrequency = 0.0f;
    float defaultVolume = 1.0f;
    float defaultPan = 0.0f;
    int32_t defaultPriority = 128;
    Data* parent = nullptr;
    std::vector<Data*> subsounds; // owned
    void* userData = nullptr;
    int32_t openState = kOpenStateReady; // mix (set by tests)
    uint64_t countedBytes = 0;           // decoded sample bytes counted in the system's budget
    UserSource* user = nullptr;          // owned; user sounds and decoded streams
    DecodedStream* decoded = nullptr;    // owned; a decoded stream's open file (DeleteDecodedStream)
};

// A reverb's delay lines (per output channel): the pre-delay of its reflections and tail, four
// damped feedback combs and two all-passes. Made on the mixing side at the system's rate.
struct Reverb::Tail
{
    static constexpr int32_t kCombs = 4;
    static constexpr int32_t kAllPasses = 2;
    struct Line
    {
        std::vector<float> samples;
        size_t at = 0;
        float store = 0.0f; // a comb's damping filter
    };
    int32_t rate = 0;
    int32_t channels = 0;
    bool cleared = true; // every line silent
    std::vector<Line> preDelay;  // [channel]
    std::vector<Line> combs;     // [channel * kCombs + k]
    std::vector<Line> allPasses; // [channel * kAllPasses + k]
    std::vector<float> highCut;  // [channel]: the roomHF low-pass
};

// The reverbs' share of a block (AudioKitMixer.cpp): each active reverb's sound of `bus` (the
// voices' sends) added to `out` by its weight at the listener. Under the mix lock.
struct ReverbMixer
{
    static void Mix(System::State& state, const float* bus, float* out, uint32_t frames);
    static void Free(Reverb* reverb);
};

struct DSP::Unit
{
    System* system = nullptr;
    DSP* self = nullptr;
    DSPType type = kDSPTypeUnknown;
    DSPDescription description;
    DSPState state;
    DSPConnection connection;      // its output's level
    DSPConnection input;           // its input's gain
    std::unique_ptr<DSPConnection> dry; // mix: its dry path (addDryPath), none by default
    bool bypass = false;   // mix
    bool active = true;    // mix
    bool retired = false;  // mix: released from inside a read of its block, freed when the block ends
    float cutoff = 5000.0f;
    float resonance = 1.0f;
    Biquad filter;           // mix
    bool filterDirty = true; // mix
    void* userData = nullptr;
    // The chain the unit is in (one of them, or none).
    Channel::Voice* ownerVoice = nullptr;
    ChannelGroup::Node* ownerGroup = nullptr;
};

struct ChannelGroup::Node
{
    System* system = nullptr;
    ChannelGroup* self = nullptr;
    std::string name;
    Node* parent = nullptr;        // mix
    std::vector<Node*> children;   // mix
    float volume = 1.0f;           // mix
    float pitch = 1.0f;            // mix
    bool mute = false;             // mix
    bool paused = false;           // mix
    float audibility = 1.0f;       // mix
    std::vector<DSP::Unit*> chain; // mix; [0] nearest the output
    DSP::Unit* head = nullptr;     // its head unit (kDSPTypeMixer)
    float* buffer = nullptr;       // mixing side's block of the group's mix
};

struct Channel::Voice
{
    System* system = nullptr;
    Channel* self = nullptr;
    int32_t index = 0;
    // All below: mix.
    bool inUse = false;
    bool ending = false; // ended; waits for update to deliver the end callback and free it
    Sound::Data* sound = nullptr;
    ChannelGroup::Node* group = nullptr;
    uint64_t position = 0; // frames in 32.32 fixed point
    float frequency = 0.0f;
    float volume = 1.0f;
    float pan = 0.0f;
    bool paused = false;
    bool mute = false;
    int32_t priority = 128;
    uint32_t mode = 0;
    int32_t loopCount = -1;
    uint32_t loopStart = 0;
    uint32_t loopEnd = 0;
    uint64_t startClock = 0;
    uint64_t endClock = 0;
    bool isVirtual = false;
    bool reportedVirtual = false;
    ChannelCallback callback = nullptr;
    void* userData = nullptr;
    Vector position3D, velocity3D, coneOrientation{0.0f, 0.0f, 1.0f};
    float minDistance = 1.0f, maxDistance = 10000.0f;
    float panLevel3D = 1.0f;
    float spread = 0.0f;
    float coneInside = 360.0f, coneOutside = 360.0f, coneOutsideVolume = 1.0f;
    int32_t reverbSend[4] = {0, 0, 0, 0};
    std::vector<DSP::Unit*> chain; // [0] nearest the output
    float audibility = 0.0f;
    uint64_t playOrder = 0;
};

struct PendingEvent
{
    Channel::Voice* voice;
    int32_t type;
    intptr_t data1;
};

struct System::State
{
    System* self = nullptr;
    std::mutex mix;
    std::atomic<uint64_t> dspClock{0};
    uint64_t initialClock = 0;

    bool initialized = false;
    uint64_t closeCount = 0; // counts close calls (update stops its callbacks after one)
    OutputType output = kOutputAutoDetect;
    OutputType activeOutput = kOutputAutoDetect;
    std::string outputFile;
    int32_t driver = 0;
    int32_t speakerMode = kSpeakerModeStereo;
    uint32_t bufferLength = 1024;
    int32_t bufferCount = 4;
    int32_t rate = 48000;
    SoundFormat format = kSoundFormatPCMFloat;
    int32_t maxInputChannels = 8;
    Resampler resampler = kResamplerLinear;
    int32_t softwareChannels = 64;
    int32_t outputChannels = 2; // mix
    uint32_t streamBufferSize = 16384;
    std::atomic<uint64_t> sampleBudget{0};    // bytes; 0 = none
    std::atomic<uint64_t> sampleBytesUsed{0}; // decoded sample bytes of live sounds

    FileOpenCallback fileOpen = nullptr;
    FileCloseCallback fileClose = nullptr;
    FileReadCallback fileRead = nullptr;
    FileSeekCallback fileSeek = nullptr;
    SystemCallback systemCallback = nullptr;
    RolloffCallback rolloff = nullptr; // mix
    uint64_t deviceGeneration = 0;

    float dopplerScale = 1.0f, distanceFactor = 1.0f, rolloffScale = 1.0f; // mix
    Vector listenerPosition, listenerVelocity;                             // mix
    Vector listenerForward{0.0f, 0.0f, 1.0f}, listenerUp{0.0f, 1.0f, 0.0f};
    void* userData = nullptr;

    std::vector<Channel::Voice*> voices; // mix
    std::vector<ChannelGroup::Node*> groups;
    ChannelGroup::Node* master = nullptr;
    std::vector<DSP::Unit*> units;
    std::vector<Sound::Data*> sounds;
    std::vector<Reverb*> reverbs;
    Sound* silence = nullptr;         // the looping silence playDSP plays (made on first use)
    std::vector<PendingEvent> events; // mix
    uint64_t playCounter = 0;

    // The mix step in progress (mix): the thread running it, none between steps. A step releases
    // the lock for the user streams' callbacks and for the reads of units made with
    // readWithoutLock; meanwhile a call from another thread that frees mix state (a unit, a group,
    // the system's objects) waits for mixDone, and such a call from the stepping thread itself
    // (from inside a callback) retires what it frees: it leaves every list at once and is freed
    // when the step ends.
    std::thread::id mixingThread;
    std::condition_variable mixDone;
    std::vector<DSP::Unit*> retiredUnits;         // mix
    std::vector<ChannelGroup::Node*> retiredGroups; // mix

    // Mixing side scratch (one block).
    std::vector<float> voiceScratch;
    std::vector<float> dspScratch;
    std::vector<float> readScratch; // the input a read without the lock gets
    std::vector<float> chainInput;  // a unit's input, kept for its blend or dry path
    std::vector<float> reverbBus;   // the voices' reverb sends of the block
    std::vector<float> outputBlock;
    std::vector<Channel::Voice*> order;

    // The output.
    std::thread thread;
    std::condition_variable stopSignal;
    std::condition_variable userReadDone; // a user stream's callbacks returned
    bool stopRequested = false;           // under mix
    void* wavFile = nullptr;              // SNDFILE* of the writer outputs

    void (*mixHook)(void*) = nullptr;
    void* mixHookContext = nullptr;
};

// Mixing (AudioKitMixer.cpp). MixStep fills the user streams and mixes one block of
// state.bufferLength frames into `out`; the caller holds the mix lock on entry and exit, and the
// step releases it around the callbacks (see mixingThread). A step asked for on a thread already
// inside one (a callback that updates the system) does nothing and answers false.
bool MixStep(System::State& state, std::unique_lock<std::mutex>& lock, float* out);
// Whether the calling thread runs the mix step in progress (from inside one of its callbacks);
// otherwise waits, with `lock` held on entry and exit, until no step is in progress. Calls that
// free mix state run it first and retire instead of freeing when it answers true.
bool InsideMixStep(System::State& state, std::unique_lock<std::mutex>& lock);
void SetupGroupBuffers(System::State& state);
// User sounds (AudioKitUserSound.cpp). CreateUserSound reads a user sample's frames, or a user
// stream's first window, on the calling thread. FillUserStreams runs in the mix step before the
// block with the mix lock held on entry and exit; it releases the lock around the callbacks.
Result CreateUserSound(System::State& state, uint32_t mode, const CreateSoundInfo* info, Sound::Data& data);
// Allocates the sound's samples (a stream's window) and reads its first frames through data.user,
// whose callbacks, format, chunk and total frames are set.
Result ReadFirstFrames(System::State& state, Sound::Data& data);
void FillUserStreams(System::State& state, std::unique_lock<std::mutex>& lock);
// Frees a sound's data, its subsounds and its Sound objects.
void DeleteSoundData(Sound::Data* data);
// Frees a unit (its release callback first) and its DSP object; a group, its head and buffer.
void DeleteUnit(DSP::Unit* unit);
void DeleteGroup(ChannelGroup::Node* node);
// Decoding (AudioKitDecoder.cpp): fills `data` from the bytes named by the arguments.
Result DecodeSound(System::State& state, const char* nameOrData, uint32_t mode, const CreateSoundInfo* info,
                   Sound::Data& data);
// The WAV writer outputs (AudioKitOutput.cpp).
Result OpenWavOutput(System::State& state);
void WriteWavOutput(System::State& state, const float* block, uint32_t frames);
void CloseWavOutput(System::State& state);
void StartOutputThread(System::State& state);
void StopOutputThread(System::State& state, std::unique_lock<std::mutex>& lock);
} // namespace audiokit
