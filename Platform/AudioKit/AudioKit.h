#pragma once
// The audio kit: our own software mixer, shaped like the calls the engine's audio code makes.
//
//   System        the mixer: output, software format, voices, channel groups, DSP clock, update
//   Sound         decoded PCM (libsndfile: WAV PCM, IMA and MS ADPCM, Ogg Vorbis, FLAC, Opus,
//                 MP3) or a multi-sound container of our own (AudioKitContainer.h), or a user
//                 sound whose samples come from the creator's read callback
//   Channel       one voice playing a sound: volume, pan, frequency, loops, delays, 3D, DSP chain
//   ChannelGroup  a node of the group tree ending in the master group, with its DSP chain
//   DSP           a unit of a DSP chain: low-pass, high-pass or a custom read callback
//   DSPConnection the link a unit was added with (its mix level)
//   Reverb        a reverb whose properties are stored
//
// Every call answers a Result (0 = kOK); ErrorString gives its text.
//
// Threads and the mix lock: every call runs on the main thread except the DSP read callbacks,
// which run on the mixer thread (or inside System::update for the non-real-time outputs). The
// mixer thread mixes one DSP buffer at a time while holding the system's mix lock, and every call
// that reads or writes mix state takes the same lock. The DSP clock is the one value read without
// the lock: a std::atomic<uint64_t> that only the mixing side advances. Channel end and
// virtual-voice callbacks are queued by the mixing side and delivered by System::update on the
// calling (main) thread.
// Callbacks that may call the kit run with the mix lock released: a user stream's read and
// set-position callbacks (between blocks) and the read of a unit made with readWithoutLock (inside
// the block, on copies of its buffers). During such a callback another thread's call that frees a
// unit, a group or the system's objects waits until the block is mixed; the same call from inside
// the callback takes the object out of every chain and list at once and frees it when the block
// ends; System::close from inside one answers kErrUnsupported and System::update from inside one
// mixes nothing. So no thread ever waits for the lock it holds, and the mix never reads freed
// state: after each such read it re-checks the unit's chain and the voice before it goes on.
//
// Invariant: mix state (voices, groups, chains, their parameters, the callback queue) is read and
// written only under the system's mix lock, and nothing the block in progress may still reach is
// freed before the block ends; the DSP clock alone is read without the lock, and only the mixing
// side writes it, with one atomic store per block.
#include <atomic>
#include <cstddef>
#include <cstdint>

namespace audiokit
{
enum Result : int32_t
{
    kOK = 0,
    kErrAlreadyInitialized = 1,
    kErrChannelAlloc = 2,     // no free channel for playSound
    kErrChannelStolen = 3,    // the channel ended or was reused
    kErrDSPConnection = 4,    // a connection refused (a unit connected twice, a cycle)
    kErrDSPNotFound = 5,      // the unit is not in that chain
    kErrFormat = 6,           // the data is in a format the kit does not decode
    kErrFileBad = 19,         // a read, seek or close of the file failed
    kErrFileEOF = 22,         // the file ended before the read was complete
    kErrFileNotFound = 23,    // the file could not be opened
    kErrInternal = 30,        // a state the kit does not expect
    kErrInvalidHandle = 33,   // a null or released object
    kErrInvalidParam = 37,    // an argument out of range
    kErrInvalidPosition = 38, // a position past the sound's end
    kErrInvalidSpeaker = 39,  // a speaker mode the kit does not know
    kErrMemory = 43,          // out of memory
    kErrNotReady = 47,        // the sound is still being opened
    kErrOutputAllocated = 52, // output settings changed after init
    kErrOutputInit = 60,      // the output device did not start
    kErrUninitialized = 78,   // a call that needs System::init before it
    kErrUnsupported = 80,     // an operation the kit does not offer
    kErrSubsoundBad = 85,     // a subsound index out of range or a corrupt subsound table
    kResultCount = 96,        // codes 0 .. 95 have texts; others answer "Unknown error."
};

// The text of a result code; every text ends with a blank.
const char* ErrorString(int32_t result);

enum OutputType : int32_t
{
    kOutputAutoDetect = 0, // the device output when the device profile lists drivers, else no sound
    kOutputUnknown = 1,
    kOutputNoSound = 2,      // a real-time mixer thread whose output goes nowhere
    kOutputWavWriter = 3,    // a real-time mixer thread writing the output to a WAV file
    kOutputNoSoundNRT = 4,   // mixing inside System::update, output dropped
    kOutputWavWriterNRT = 5, // mixing inside System::update, written to a WAV file
    kOutputDevice = 6,       // the device profile's drivers (a real-time thread; no hardware here)
};

// Speaker-mode codes; 7 is stereo with a matrix-encoded surround (two output channels).
enum SpeakerMode : int32_t
{
    kSpeakerModeRaw = 0,
    kSpeakerModeMono = 1,
    kSpeakerModeStereo = 2,
    kSpeakerModeQuad = 3,
    kSpeakerModeSurround = 4,
    kSpeakerMode5Point1 = 5,
    kSpeakerMode7Point1 = 6,
    kSpeakerModeMatrixStereo = 7,
    kSpeakerModeCount = 8,
};
// The number of output channels of a speaker mode (0 for an unknown code).
int32_t SpeakerModeChannels(int32_t mode);

enum SoundFormat : int32_t
{
    kSoundFormatNone = 0,
    kSoundFormatPCM16 = 2,
    kSoundFormatPCMFloat = 5,
};

enum Resampler : int32_t
{
    kResamplerNoInterp = 0,
    kResamplerLinear = 1,
};

// The most samples (frames x channels, 4 bytes each) one decoded sound holds: a file or container
// whose header frame count, or whose decoded frames, pass it is refused with kErrMemory.
constexpr uint64_t kMaxDecodedSamples = uint64_t(1) << 26;

// Sound and channel modes (bits).
enum Mode : uint32_t
{
    kModeDefault = 0,
    kModeLoopOff = 0x1,
    kModeLoopNormal = 0x2,
    kMode2D = 0x8,
    kMode3D = 0x10,
    kModeCreateStream = 0x80,
    kModeCreateSample = 0x100,
    kModeOpenUser = 0x400,      // no name: CreateSoundInfo::pcmRead gives the samples (a user sound)
    kModeOpenMemory = 0x800,    // the name is a pointer to the bytes; CreateSoundInfo::length is their size
    kModeOpenRaw = 0x1000,      // headerless PCM in CreateSoundInfo's format, channels and frequency
    kModeAccurateTime = 0x4000, // accepted: every decoded sound's length is exact
    kModeNonBlocking = 0x10000, // accepted; sounds open at once
    kModeOpenOnly = 0x100000,   // open without decoding: length and format answer, playSound refuses
    kMode3DLinearRolloff = 0x200000,
};

// Open states of a sound (Sound::getOpenState).
enum OpenState : int32_t
{
    kOpenStateReady = 0,
    kOpenStateLoading = 1,
    kOpenStateError = 2,
};

enum TimeUnit : uint32_t
{
    kTimeUnitMS = 1,
    kTimeUnitPCM = 2,
    kTimeUnitPCMBytes = 4,
    kTimeUnitRawBytes = 8,
};

enum DelayType : int32_t
{
    kDelayDSPClockStart = 1, // the DSP-clock sample at which the channel starts sounding
    kDelayDSPClockEnd = 2,   // the DSP-clock sample at which the channel ends (0 = none)
};

enum DSPType : int32_t
{
    kDSPTypeUnknown = 0,
    kDSPTypeMixer = 1, // the head unit of a channel group
    kDSPTypeLowPass = 2,
    kDSPTypeHighPass = 3,
    kDSPTypeCustom = 4,
};
// Parameters of the low-pass and high-pass units.
constexpr int32_t kDSPFilterCutoff = 0;    // Hz, 10 .. 22000 (default 5000)
constexpr int32_t kDSPFilterResonance = 1; // Q, 1 .. 10 (default 1)

enum ChannelCallbackType : int32_t
{
    kChannelCallbackEnd = 0,
    kChannelCallbackVirtualVoice = 1, // data1: 1 became virtual, 0 became real again
};

enum SystemCallbackType : int32_t
{
    kSystemCallbackDeviceListChanged = 0,
};

struct Vector
{
    float x = 0.0f, y = 0.0f, z = 0.0f;
};

struct Guid
{
    uint8_t bytes[16] = {};
};

class System;
class Sound;
class Channel;
class ChannelGroup;
class DSP;
class DSPConnection;
class Reverb;

// File callbacks: open answers a handle and the size; read answers the bytes read (kErrFileEOF
// when fewer than asked); seek moves to an absolute position.
using FileOpenCallback = Result (*)(const char* name, int unicode, uint32_t* fileSize, void** handle,
                                    void** userData);
using FileCloseCallback = Result (*)(void* handle, void* userData);
using FileReadCallback = Result (*)(void* handle, void* buffer, uint32_t size, uint32_t* bytesRead,
                                    void* userData);
using FileSeekCallback = Result (*)(void* handle, uint32_t position, void* userData);

// Memory callbacks (Memory_Initialize): type is one of the kMemType bits.
using MemoryAllocCallback = void* (*)(uint32_t size, uint32_t type);
using MemoryReallocCallback = void* (*)(void* pointer, uint32_t size, uint32_t type);
using MemoryFreeCallback = void (*)(void* pointer, uint32_t type);
constexpr uint32_t kMemTypeNormal = 0x0;
constexpr uint32_t kMemTypeStreamFile = 0x1;
constexpr uint32_t kMemTypeStreamDecode = 0x2;
constexpr uint32_t kMemTypeSampleData = 0x4;
constexpr uint32_t kMemTypeDSPBuffer = 0x8;

// Answers a result code.
using SystemCallback = int32_t (*)(System* system, int32_t type, void* data1, void* data2);
using ChannelCallback = Result (*)(Channel* channel, int32_t type, void* data1, void* data2);
// The gain at a distance (metres) for a 3D channel; asked on the mixer thread.
using RolloffCallback = float (*)(Channel* channel, float distance);

// A custom unit's state as its callbacks see it.
struct DSPState
{
    DSP* instance = nullptr;
    void* pluginData = nullptr; // DSPDescription::userData, or what create set
};
// Processes `length` frames of interleaved floats; in and out may not alias.
using DSPReadCallback = Result (*)(DSPState* state, float* in, float* out, uint32_t length,
                                   int32_t inChannels, int32_t outChannels);
using DSPCreateCallback = Result (*)(DSPState* state);
using DSPReleaseCallback = Result (*)(DSPState* state);
using DSPResetCallback = Result (*)(DSPState* state);
using DSPSetPositionCallback = Result (*)(DSPState* state, uint32_t position);
using DSPSetParameterCallback = Result (*)(DSPState* state, int32_t index, float value);
// `valueText` may be null; when given it holds at least 16 characters.
using DSPGetParameterCallback = Result (*)(DSPState* state, int32_t index, float* value, char* valueText);

// One parameter of a custom unit, as DSP::getParameterInfo answers it.
struct DSPParameterDescription
{
    float minimum = 0.0f;
    float maximum = 0.0f;
    float defaultValue = 0.0f;
    char name[16] = {};
    char label[16] = {};
    const char* description = nullptr;
};

struct DSPDescription
{
    char name[32] = {};
    int32_t channels = 0; // 0 = the output's channel count
    DSPCreateCallback create = nullptr;
    DSPReleaseCallback release = nullptr;
    DSPReadCallback read = nullptr; // runs on the mixer thread
    // The read runs with the mix lock released (its input and output copied), so it may call the
    // kit; the mix then re-checks that the unit is still in its chain before it takes the output.
    // Without it the read runs under the lock and must not call the kit.
    bool readWithoutLock = false;
    void* userData = nullptr;
    // Optional: DSP::reset, DSP::setPosition, DSP::setParameter and DSP::getParameter of the unit
    // call them on the calling thread (under the mix lock, so never during the read of a unit
    // without readWithoutLock).
    DSPResetCallback reset = nullptr;
    DSPSetPositionCallback setPosition = nullptr;
    DSPSetParameterCallback setParameter = nullptr;
    DSPGetParameterCallback getParameter = nullptr;
    int32_t numParameters = 0;
    const DSPParameterDescription* parameters = nullptr; // numParameters of them, kept by the caller
};

// A user sound's source of samples: fills `length` bytes of `data` in the sound's format.
using SoundPCMReadCallback = Result (*)(Sound* sound, void* data, uint32_t length);
// A user sound's source moves to `position` (in `unit`) before the next read.
using SoundPCMSetPositionCallback = Result (*)(Sound* sound, int32_t subsound, uint32_t position,
                                               uint32_t unit);

// The extra information of createSound.
struct CreateSoundInfo
{
    // Bytes at the name pointer for kModeOpenMemory; the sound's bytes from fileOffset in a file
    // (0: to the file's end); a user sound's bytes.
    uint32_t length = 0;
    uint32_t fileOffset = 0;    // where the sound's bytes start in the file or memory
    int32_t subsoundIndex = -1; // the subsound to open at once (-1 = all)
    // User sounds (kModeOpenUser) and raw data (kModeOpenRaw): the samples' layout.
    int32_t numChannels = 0;
    int32_t defaultFrequency = 0;
    SoundFormat format = kSoundFormatNone; // kSoundFormatPCM16 or kSoundFormatPCMFloat
    // Bytes a user stream asks its read callback for at a time (0: 4096).
    uint32_t decodeBufferSize = 0;
    int32_t suggestedSoundType = 0; // accepted; the decoder recognises the data itself
    SoundPCMReadCallback pcmRead = nullptr;
    SoundPCMSetPositionCallback pcmSetPosition = nullptr;
    // The new sound's user data (Sound::getUserData), set before any callback runs.
    void* userData = nullptr;
    // The file callbacks of this sound alone (all four, or none: the system's).
    FileOpenCallback fileOpen = nullptr;
    FileCloseCallback fileClose = nullptr;
    FileReadCallback fileRead = nullptr;
    FileSeekCallback fileSeek = nullptr;
};

// Kit-wide settings. Memory_Initialize answers kErrAlreadyInitialized while a system exists.
Result Memory_Initialize(void* pool, int32_t poolLength, MemoryAllocCallback alloc,
                         MemoryReallocCallback realloc, MemoryFreeCallback free, uint32_t typeMask);
Result Debug_SetLevel(uint32_t level);
Result Debug_GetLevel(uint32_t* level);
Result System_Create(System** system);

// The output devices the kit sees (the machine has none): tests describe drivers here.
struct DeviceDriver
{
    char name[64] = {};
    Guid guid;
    int32_t speakerMode = kSpeakerModeStereo; // the driver's own speaker mode
    uint32_t caps = 0;
    bool failsToStart = false; // init answers kErrOutputInit on this driver
};
// Replaces the device profile for systems initialised afterwards (count 0 = no drivers). The
// profile is process-wide; callers restore an empty one when done.
void SetDeviceProfile(const DeviceDriver* drivers, int32_t count);

class System
{
public:
    Result release();

    Result setFileSystem(FileOpenCallback open, FileCloseCallback close, FileReadCallback read,
                         FileSeekCallback seek, int32_t blockAlign);
    Result getVersion(uint32_t* version);
    Result setStreamBufferSize(uint32_t size, uint32_t unit);
    // The most bytes of decoded samples the system's sounds hold together (0 = no budget beyond
    // the per-sound limit kMaxDecodedSamples): a sound whose decoded samples would pass it is
    // refused with kErrMemory. Any thread; checked when a sound is made.
    Result setSampleMemoryBudget(uint64_t bytes);
    // The budget setSampleMemoryBudget gave (0: none).
    Result getSampleMemoryBudget(uint64_t* bytes);
    // The bytes of decoded samples the system's sounds hold now.
    Result getSampleMemoryUsed(uint64_t* bytes);
    Result setCallback(SystemCallback callback);
    Result set3DRolloffCallback(RolloffCallback callback);

    // Output selection (before init).
    Result setOutput(OutputType output);
    Result getOutput(OutputType* output);
    // The WAV path of the writer outputs (before init).
    Result setOutputFile(const char* path);
    Result getNumDrivers(int32_t* count);
    Result getDriverInfo(int32_t id, char* name, int32_t nameLength, Guid* guid);
    Result getDriverCaps(int32_t id, uint32_t* caps, int32_t* controlPanelSpeakerMode);
    Result setDriver(int32_t driver);
    Result getDriver(int32_t* driver);
    Result setSpeakerMode(int32_t mode);
    Result getSpeakerMode(int32_t* mode);
    // Length of one DSP buffer in frames (16 .. 16384) and their count (2 .. 16).
    Result setDSPBufferSize(uint32_t length, int32_t count);
    Result getDSPBufferSize(uint32_t* length, int32_t* count);
    // Rate 8000 .. 192000 Hz; input channels at most 16.
    Result setSoftwareFormat(int32_t rate, SoundFormat format, int32_t outputChannels,
                             int32_t maxInputChannels, Resampler resampler);
    Result getSoftwareFormat(int32_t* rate, SoundFormat* format, int32_t* outputChannels,
                             int32_t* maxInputChannels, Resampler* resampler, int32_t* bits);
    // The number of voices mixed for real (1 .. 4095); the others play virtually.
    Result setSoftwareChannels(int32_t count);
    Result getSoftwareChannels(int32_t* count);

    // Starts the output with `maxChannels` channels (1 .. 4095).
    Result init(int32_t maxChannels, uint32_t flags, void* driverData);
    // Stops the output and releases every channel, group, unit and sound; the object stays.
    Result close();
    // Delivers queued callbacks; the non-real-time outputs mix one DSP buffer first.
    Result update();

    Result getMasterChannelGroup(ChannelGroup** group);
    Result createChannelGroup(const char* name, ChannelGroup** group);
    Result createDSP(const DSPDescription* description, DSP** dsp);
    Result createDSPByType(DSPType type, DSP** dsp);
    Result createReverb(Reverb** reverb);
    Result createSound(const char* nameOrData, uint32_t mode, const CreateSoundInfo* info, Sound** sound);
    Result createStream(const char* nameOrData, uint32_t mode, const CreateSoundInfo* info, Sound** sound);
    // Plays on a free channel in `group` (null: the master group). `reuse` is accepted and ignored.
    Result playSound(int32_t reuse, Sound* sound, bool paused, Channel** channel,
                     ChannelGroup* group = nullptr);
    // Plays a custom unit as a channel's source: the channel loops silence through the unit, so
    // the unit's read makes what the channel sounds. The unit sits on the channel's chain
    // (DSP::remove takes it off); it must be in no chain.
    Result playDSP(int32_t reuse, DSP* dsp, bool paused, Channel** channel, ChannelGroup* group = nullptr);
    Result getChannelsPlaying(int32_t* count);

    // The DSP clock: frames mixed since init (one 64-bit atomic read).
    Result getDSPClock(uint64_t* clock);
    Result getDSPClock(uint32_t* high, uint32_t* low);

    Result set3DSettings(float dopplerScale, float distanceFactor, float rolloffScale);
    Result get3DSettings(float* dopplerScale, float* distanceFactor, float* rolloffScale);
    Result set3DListenerAttributes(int32_t listener, const Vector* position, const Vector* velocity,
                                   const Vector* forward, const Vector* up);
    Result get3DListenerAttributes(int32_t listener, Vector* position, Vector* velocity, Vector* forward,
                                   Vector* up);

    Result setUserData(void* data);
    Result getUserData(void** data);

    // Tests: runs `hook` on the mixing side while it holds the mix lock, between mixing a block and
    // advancing the DSP clock past it (null: none).
    void setMixHookForTesting(void (*hook)(void* context), void* context);
    // Tests: the DSP clock's value at init (so a test can start near a 32-bit boundary).
    void setInitialDSPClockForTesting(uint64_t clock);

    struct State;
    State* state() const { return m_State; }

private:
    friend Result System_Create(System**);
    System();
    ~System();
    State* m_State;
};

class Sound
{
public:
    Result release();
    Result getLength(uint32_t* length, uint32_t unit);
    Result getFormat(SoundFormat* format, int32_t* channels, int32_t* bits);
    Result getDefaults(float* frequency, float* volume, float* pan, int32_t* priority);
    Result setDefaults(float frequency, float volume, float pan, int32_t priority);
    Result setMode(uint32_t mode);
    Result getMode(uint32_t* mode);
    Result setLoopPoints(uint32_t start, uint32_t startUnit, uint32_t end, uint32_t endUnit);
    Result getLoopPoints(uint32_t* start, uint32_t startUnit, uint32_t* end, uint32_t endUnit);
    Result getNumSubSounds(int32_t* count);
    Result getSubSound(int32_t index, Sound** subsound);
    Result getName(char* name, int32_t length);
    Result setUserData(void* data);
    Result getUserData(void** data);
    // Sounds open at once: kOpenStateReady, unless a test set another state.
    Result getOpenState(int32_t* state);
    // Tests: the open state the sound answers. While it is not ready, playSound answers
    // kErrNotReady for it and its channels' setPosition answers kErrNotReady.
    Result setOpenStateForTesting(int32_t state);

    struct Data;
    Data* data() const { return m_Data; }

    // Made by the system only.
    explicit Sound(Data* data) : m_Data(data) {}

private:
    Data* m_Data;
};

// Invariant: a channel stays addressable (its calls are taken and answered under the mix lock) from
// its start until System::update has delivered its end callback, even after the mixer thread ended
// its voice; only then does it answer kErrChannelStolen (at once when its sound is released).
class Channel
{
public:
    Result stop();
    Result isPlaying(bool* playing);
    Result isVirtual(bool* isVirtual);
    Result setPaused(bool paused);
    Result getPaused(bool* paused);
    Result setVolume(float volume);
    Result getVolume(float* volume);
    Result setFrequency(float frequency);
    Result getFrequency(float* frequency);
    Result setPan(float pan); // -1 left .. 1 right
    Result getPan(float* pan);
    Result setMute(bool mute);
    Result getMute(bool* mute);
    Result setPriority(int32_t priority); // 0 most important .. 256 least
    Result getPriority(int32_t* priority);
    Result setPosition(uint32_t position, uint32_t unit);
    Result getPosition(uint32_t* position, uint32_t unit);
    // Loop bits replace the channel's loop bits and 2D/3D bits its 2D/3D bits; other bits are added.
    Result setMode(uint32_t mode);
    Result getMode(uint32_t* mode);
    Result setLoopCount(int32_t count); // -1 forever, 0 once
    Result getLoopCount(int32_t* count);
    Result setLoopPoints(uint32_t start, uint32_t startUnit, uint32_t end, uint32_t endUnit);
    Result getLoopPoints(uint32_t* start, uint32_t startUnit, uint32_t* end, uint32_t endUnit);
    Result setDelay(DelayType type, uint32_t high, uint32_t low);
    Result getDelay(DelayType type, uint32_t* high, uint32_t* low);
    Result setChannelGroup(ChannelGroup* group);
    Result getChannelGroup(ChannelGroup** group);
    Result getCurrentSound(Sound** sound);
    Result setCallback(ChannelCallback callback);
    // Both answer on an ended channel until its end callback has been delivered.
    Result setUserData(void* data);
    Result getUserData(void** data);
    Result getIndex(int32_t* index);
    // The user data, read from a callback the mixing side runs (the rolloff callback), which
    // already holds the mix lock.
    Result getUserDataFromMixer(void** data);

    Result set3DAttributes(const Vector* position, const Vector* velocity);
    Result get3DAttributes(Vector* position, Vector* velocity);
    Result set3DMinMaxDistance(float minDistance, float maxDistance);
    Result get3DMinMaxDistance(float* minDistance, float* maxDistance);
    Result set3DPanLevel(float level); // 0 = 2D pan only .. 1 = 3D position only
    Result get3DPanLevel(float* level);
    Result set3DSpread(float degrees); // 0 .. 360
    Result get3DSpread(float* degrees);
    Result set3DConeSettings(float insideAngle, float outsideAngle, float outsideVolume);
    Result get3DConeSettings(float* insideAngle, float* outsideAngle, float* outsideVolume);
    Result set3DConeOrientation(const Vector* orientation);
    Result get3DConeOrientation(Vector* orientation);
    // The send level to reverb `instance` (0 .. 3), in millibels.
    Result setReverbSend(int32_t instance, int32_t room);
    Result getReverbSend(int32_t instance, int32_t* room);

    // Inserts at the head of the channel's chain, nearest the output: the last unit added
    // processes the voice last.
    Result addDSP(DSP* dsp, DSPConnection** connection);

    struct Voice;
    Voice* voice() const { return m_Voice; }

    // Made by the system only.
    explicit Channel(Voice* voice) : m_Voice(voice) {}

private:
    Voice* m_Voice;
};

class ChannelGroup
{
public:
    Result release();
    Result addGroup(ChannelGroup* child);
    Result getParentGroup(ChannelGroup** parent);
    Result getNumGroups(int32_t* count);
    Result setVolume(float volume);
    Result getVolume(float* volume);
    Result setMute(bool mute);
    Result getMute(bool* mute);
    Result setPaused(bool paused);
    Result getPaused(bool* paused);
    Result setPitch(float pitch);
    Result getPitch(float* pitch);
    // A gain applied with the volume (1 by default), as a mixer sets a group's level.
    Result setAudibilityFactor(float factor);
    Result getAudibilityFactor(float* factor);
    Result stop();
    Result getNumChannels(int32_t* count);
    // The index-th channel playing directly in this group (0 .. getNumChannels - 1).
    Result getChannel(int32_t index, Channel** channel);
    // The index-th child group (0 .. getNumGroups - 1).
    Result getGroup(int32_t index, ChannelGroup** group);
    Result getName(char* name, int32_t length);
    // Inserts at the head of the group's chain, nearest the output: the last unit added
    // processes the group's mix last.
    Result addDSP(DSP* dsp, DSPConnection** connection);
    // The group's head unit (type kDSPTypeMixer): its inputs are the chain's units, nearest the
    // head first; its output 0 is the parent group's head (none for the master group).
    Result getDSPHead(DSP** dsp);

    struct Node;
    Node* node() const { return m_Node; }

    // Made by the system only.
    explicit ChannelGroup(Node* node) : m_Node(node) {}

private:
    Node* m_Node;
};

class DSP
{
public:
    Result release();
    Result remove(); // from the chain it is in
    Result setBypass(bool bypass);
    Result getBypass(bool* bypass);
    Result setActive(bool active);
    Result getActive(bool* active);
    // Filters: kDSPFilterCutoff and kDSPFilterResonance. Custom units: their description's
    // parameter callbacks (kErrUnsupported without them).
    Result setParameter(int32_t index, float value);
    Result getParameter(int32_t index, float* value);
    Result getNumParameters(int32_t* count);
    // A custom unit's reset and set-position callbacks (kOK without them).
    Result reset();
    Result setPosition(uint32_t position);
    Result getType(DSPType* type);
    // Name (at most nameLength - 1 characters copied).
    Result getInfo(char* name, int32_t nameLength);
    Result setUserData(void* data);
    Result getUserData(void** data);
    Result getNumInputs(int32_t* count);
    Result getNumOutputs(int32_t* count);
    // A head's index-th input (see getDSPHead). A unit in a chain has one input, index 0: the
    // next unit farther from the output (null for the farthest, whose input is its owner's mix;
    // `input` may be null), and its input connection, whose mix scales what enters the unit.
    Result getInput(int32_t index, DSP** input, DSPConnection** connection);
    Result getOutput(int32_t index, DSP** output, DSPConnection** connection);
    Result disconnectAll(bool inputs, bool outputs);
    Result addInput(DSP* input, DSPConnection** connection);
    // Gives the unit a dry path (once; later calls answer the same connection): its chain output
    // becomes its output times its connection's mix plus its input times the dry path's mix
    // (1 at creation), instead of the blend of the two.
    Result addDryPath(DSPConnection** connection);

    struct Unit;
    Unit* unit() const { return m_Unit; }

    // Made by the system only.
    explicit DSP(Unit* unit) : m_Unit(unit) {}

private:
    Unit* m_Unit;
};

// A level in a chain. A unit's output connection: the unit's output weighs `mix`, its input
// 1 - mix (a wet and dry blend; 1 = the unit's output alone), or, with a dry path, the dry path's
// mix. A unit's input connection: the gain of what enters it. The mixing side reads it without the
// mix lock.
class DSPConnection
{
public:
    Result setMix(float volume);
    Result getMix(float* volume) const;

private:
    std::atomic<float> m_Mix{1.0f};
};

// A reverb's sound. Levels in millibels (-10000 silent, 0 full): `room` is the whole reverb's,
// `roomHF` its high frequencies' (a one-pole low-pass on the reverb), `reflections` the early
// reflections' (one echo after `reflectionsDelay` seconds) and `reverb` the late tail's (after a
// further `reverbDelay`), which falls by 60 dB in `decayTime` seconds (its high frequencies faster
// by `decayHFRatio` below 1). `environmentSize` (metres) scales the tail's delays, `diffusion`
// (percent) its smearing. `roomLF`, `hfReference`, `lfReference` and `density` are kept and do not
// shape the sound.
struct ReverbProperties
{
    int32_t instance = 0;
    int32_t environment = -1;
    float environmentSize = 7.5f;
    int32_t room = -1000; // millibels
    int32_t roomHF = -100;
    int32_t roomLF = 0;
    float decayTime = 1.49f;
    float decayHFRatio = 0.83f;
    int32_t reflections = -2602;
    float reflectionsDelay = 0.007f;
    int32_t reverb = 200;
    float reverbDelay = 0.011f;
    float hfReference = 5000.0f;
    float lfReference = 250.0f;
    float diffusion = 100.0f;
    float density = 100.0f;
};

// The kit's 27 standard presets (0 off, 1 generic, then padded cell, room, bathroom, living room,
// stone room, auditorium, concert hall, cave, arena, hangar, carpeted hallway, hallway, stone
// corridor, alley, forest, city, mountains, quarry, plain, parking lot, sewer pipe, underwater,
// drugged, dizzy, psychotic). kErrInvalidParam for another index.
constexpr int32_t kReverbPresetCount = 27;
Result GetReverbPreset(int32_t index, ReverbProperties* properties);

// A 3D reverb zone. Every voice sends to the system's reverbs by its reverb send (instance 0);
// each active reverb adds its sound of those sends to the master group's mix, at full weight
// while the listener is within its minimum distance of its position, none beyond its maximum, and
// falling linearly between.
class Reverb
{
public:
    Result release();
    Result setProperties(const ReverbProperties* properties);
    Result getProperties(ReverbProperties* properties);
    Result set3DAttributes(const Vector* position, float minDistance, float maxDistance);
    Result get3DAttributes(Vector* position, float* minDistance, float* maxDistance);
    Result setActive(bool active);
    Result getActive(bool* active);

    struct Tail; // the mixing side's delay lines (AudioKitInternal.h)

private:
    friend class System;
    friend struct ReverbMixer;
    Reverb() = default;
    // All mix.
    ReverbProperties m_Properties;
    Vector m_Position;
    float m_MinDistance = 0.0f;
    float m_MaxDistance = 0.0f;
    bool m_Active = true;
    System* m_System = nullptr;
    Tail* m_Tail = nullptr;
};
} // namespace audiokit
