#pragma once
// GPU skinning of the OpenGL ES device through transform feedback: a generated vertex shader reads
// each source vertex with its bone indices and weights, blends up to four bone matrices and writes
// the skinned position, normal and tangent into the destination vertex buffer while rasterisation
// is discarded. Bone matrices reach the shader as plain uniforms, a uniform buffer or a float
// texture, chosen per pose buffer from its bone capacity and the device limits. Programs are made
// per (channels, bones per vertex, method, capacity) and kept until ReloadResources or the
// device's end; requests are queued and drawn together, grouped by program, at a flush.
//
// The capability set-up reports hasGPUSkinning false, so the renderer asks for none of this
// unless a caller turns the capability on.
//
// Texts: "ERROR: Unable to compile Transform Feedback fragment shader!\n", the same for the vertex
// shader, "ERROR: Unable to link Transform Feedback shader!\n" (a combination without a program
// drops its requests and is tried again by the next one).
//
// Thread rules: the thread that owns the GL context; the program cache and the queue are
// process-wide and not locked.
#include <cstdint>
#include <string>
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Memory/DynamicArray.h"

class GLDispatchGLES;
class GfxDeviceGLES;
class DataBufferGLES;

// Channel flags of a skinning request: the engine's vertex channel bits.
constexpr uint32_t kSkinChannelPositionGLES = 1u << 0;
constexpr uint32_t kSkinChannelNormalGLES = 1u << 1;
constexpr uint32_t kSkinChannelTangentGLES = 1u << 7;

enum SkinMethodKindGLES : int32_t
{
    kSkinMethodUniform = 0,
    kSkinMethodUniformBuffer = 1,
    kSkinMethodTexture = 2,
};

// How the bone matrices reach the shader (three rows of four floats per bone).
class TFMethod
{
public:
    explicit TFMethod(SkinMethodKindGLES kind) : m_Kind(kind) {}
    virtual ~TFMethod() = default;
    TFMethod(const TFMethod&) = delete;
    TFMethod& operator=(const TFMethod&) = delete;

    // Where to write floatCount floats.
    virtual float* BeginUpdate(int32_t floatCount) = 0;
    virtual void EndUpdate() = 0;
    // Before the draw: the uniform location of "bones" in the skinning program.
    virtual void Bind(int32_t location) = 0;
    virtual void AfterDraw() = 0;
    virtual bool CanHold(int32_t boneCount) const = 0;
    // After the GL context was lost: drops the method's GL objects without deleting them.
    virtual void ForgetGLObjects() {}
    SkinMethodKindGLES GetKind() const { return m_Kind; }

private:
    SkinMethodKindGLES m_Kind;
};

// The device's pose buffer: the bone capacity of the last update (its bone count rounded up to a
// multiple of 8; 0 at creation) and the method, made at the first update.
class TransformFeedbackSkinPoseBuffer : public GfxBuffer
{
public:
    explicit TransformFeedbackSkinPoseBuffer(GLDispatchGLES& dispatch)
        : GfxBuffer(kGfxBufferVertex), m_Dispatch(dispatch)
    {
    }
    ~TransformFeedbackSkinPoseBuffer() override;
    int32_t GetBoneCapacity() const { return m_BoneCapacity; }
    TFMethod* GetMethod() const { return m_Method; }
    // After the GL context was lost: the method goes without touching GL; the next update makes
    // a new one.
    void ForgetAfterContextLoss();

private:
    friend void UpdateSkinPoseBufferGLES(TransformFeedbackSkinPoseBuffer&, const Matrix4x4f*, int32_t);
    GLDispatchGLES& m_Dispatch;
    int32_t m_BoneCapacity = 0;
    TFMethod* m_Method = nullptr;
};

// The method for a capacity: uniforms while it is below (maxVertexUniformComponents / 4 - 10) / 3,
// else a uniform buffer when the device has them and maxUniformBlockSize / 48 reaches it, else the
// texture.
SkinMethodKindGLES ChooseSkinMethodGLES(int32_t boneCapacity);
// The generated shader texts (esLevel: an OpenGL ES context).
std::string BuildSkinningVertexShaderGLES(uint32_t channelFlags, int32_t bonesPerVertex,
                                          SkinMethodKindGLES method, int32_t boneCapacity, bool esLevel);
std::string BuildSkinningFragmentShaderGLES(bool esLevel);
// The program-cache key: channels + bones per vertex x 2^16 + method x 2^19 + capacity x 2^25.
uint64_t SkinningProgramKeyGLES(uint32_t channelFlags, int32_t bonesPerVertex, SkinMethodKindGLES method,
                                int32_t boneCapacity);

// Stores the bone matrices (4 x 4 column-major) of boneCount bones: capacity rounded up to 8, a new
// method when the old one cannot hold it, three rows per bone.
void UpdateSkinPoseBufferGLES(TransformFeedbackSkinPoseBuffer& pose, const Matrix4x4f* bones,
                              int32_t boneCount);
// Queues a request (building its program on first use); with flush, draws every queued request in
// program order inside one rasterizer-discard span.
void SkinOnGPUGLES(GfxDeviceGLES& device, const GfxDevice::VertexStreamSource& source, GfxBuffer* skinData,
                   TransformFeedbackSkinPoseBuffer& pose, GfxBuffer* destination, int32_t vertexCount,
                   int32_t bonesPerVertex, uint32_t channelFlags, bool flush);
// Deletes the shared fragment shader and every cached program; drops queued requests.
void ClearSkinningProgramsGLES(GLDispatchGLES& dispatch);
// After the GL context was lost: drops the programs without deleting their GL objects.
void ForgetSkinningProgramsGLES();

// For tests: programs in the cache, requests waiting for a flush, rasterizer-discard spans drawn.
size_t GetSkinningProgramCountGLES();
size_t GetQueuedSkinningJobCountGLES();
uint32_t GetSkinningFlushCountGLES();
