/*
 * Skins vertices in a vertex shader and captures the results in a buffer through transform
 * feedback. Updating a pose uploads its bones through one of three methods: plain uniforms, a
 * uniform buffer or a float texture. A skinning request then finds or builds the program for its
 * combination of channels, bones per vertex, method and capacity, and queues a job; a request with
 * the flush flag draws the whole queue. Programs and queue share one state object, created on
 * first use and dropped by the clear and forget functions. A pose needs an update before its first
 * request, because one without a method queues nothing.
 */
#include "Runtime/GfxDevice/opengles/GPUSkinningGLES.h"
#include <map>
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/opengles/CheckErrorsGLES.h"
#include "Runtime/GfxDevice/opengles/DataBufferGLES.h"
#include "Runtime/GfxDevice/opengles/DrawBufferGLES.h"
#include "Runtime/GfxDevice/opengles/GfxDeviceGLES.h"
#include "Runtime/GfxDevice/opengles/VertexInputGLES.h"
#include "Runtime/Geometry/VertexLayout.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Memory/Memory.h"

namespace
{
// A bone is stored as three rows of four floats, 48 bytes. The fourth row of an affine matrix is
// constant, so the shader text adds it back as (0, 0, 0, 1).
constexpr int32_t kFloatsPerBone = 12;
// The row of four 32-bit floats in the GL format table.
constexpr int kFloatTextureFormatRow = 25;
constexpr int kTextureRing = 3;
// Vertex channels of the skinning input: bone indices and weights ride in texture coordinates 1
// and 2.
constexpr int kChannelPosition = kVertexChannelPosition;
constexpr int kChannelNormal = kVertexChannelNormal;
constexpr int kChannelBoneIndices = kVertexChannelTexCoord1;
constexpr int kChannelBoneWeights = kVertexChannelTexCoord2;
constexpr int kChannelTangent = kVertexChannelTangent;

std::string Decimal(int64_t value)
{
    return std::to_string(value);
}

// ---- Methods

class UniformTFMethod : public TFMethod
{
public:
    explicit UniformTFMethod(GLDispatchGLES& dispatch) : TFMethod(kSkinMethodUniform), m_Dispatch(dispatch) {}
    // The floats wait in client memory until Bind, because uniform values belong to a program and
    // the program is not known during the update.
    float* BeginUpdate(int32_t floatCount) override
    {
        m_Floats.resize_initialized(size_t(floatCount), 0.0f);
        return m_Floats.data();
    }
    void EndUpdate() override {}
    void Bind(int32_t location) override
    {
        // glUniform4fv counts vec4 values, not floats: a capacity of 24 bones gives 288 floats and
        // 72 vectors, the size of the shader's bones[max_bone_count*3]. It writes to the current
        // program, so the job's program must be in use first.
        m_Dispatch.gl.glUniform4fv(location, GLsizei(m_Floats.size() / 4), m_Floats.data());
    }
    void AfterDraw() override {}
    bool CanHold(int32_t boneCount) const override
    {
        // Each bone takes three vec4 uniforms, and ten vectors are left out of the budget. With
        // 1024 components: 1024 / 4 = 256, minus 10 is 246, over 3 is 82, and the strict
        // comparison accepts up to 81 bones. ChooseSkinMethodGLES repeats this limit, so change
        // both together.
        return boneCount < (GetGraphicsCaps().gles.maxVertexUniformComponents / 4 - 10) / 3;
    }

private:
    GLDispatchGLES& m_Dispatch;
    dynamic_array<float> m_Floats{kMemGfxDevice};
};

// Keeps the bones in a buffer leased from the data buffer pool. Each update swaps the lease for a
// new one, so it does not write into the buffer that earlier draws may still be reading.
class UniformBufferTFMethod : public TFMethod
{
public:
    explicit UniformBufferTFMethod(GLDispatchGLES& dispatch)
        : TFMethod(kSkinMethodUniformBuffer), m_Dispatch(dispatch)
    {
    }
    ~UniformBufferTFMethod() override
    {
        if (m_Lease != nullptr)
            m_Lease->Release();
    }
    float* BeginUpdate(int32_t floatCount) override
    {
        if (m_Lease != nullptr)
            m_Lease->Release();
        // The size is in bytes, four per float; a capacity of 24 bones asks for 288 * 4 = 1152
        // bytes.
        m_Lease = GetDataBufferPoolGLES().Acquire(floatCount * 4, kGLBufferUsageUniform, false);
        m_Mapped = static_cast<float*>(
            m_Lease->Map(0, floatCount * 4, GL_MAP_WRITE_BIT | GL_MAP_INVALIDATE_BUFFER_BIT));
        if (m_Mapped == nullptr)
        {
            // No mapping: the floats are staged and uploaded at the end.
            m_Staging.resize_initialized(size_t(floatCount), 0.0f);
            return m_Staging.data();
        }
        return m_Mapped;
    }
    void EndUpdate() override
    {
        if (m_Lease == nullptr)
            return;
        // A non-null m_Mapped tells that BeginUpdate handed out mapped memory, which must be
        // unmapped before GL may read the buffer. Otherwise the caller wrote to m_Staging and the
        // bytes are uploaded here.
        if (m_Mapped != nullptr)
            m_Lease->Unmap();
        else
            m_Lease->Upload(0, int32_t(m_Staging.size() * 4), m_Staging.data());
        m_Mapped = nullptr;
        m_Lease->StampUse();
    }
    // The location is ignored: the block is reached through uniform buffer binding 0, which
    // BuildProgram assigned to MtxBlock.
    void Bind(int32_t) override
    {
        if (m_Lease != nullptr)
            m_Dispatch.BindUniformBuffer(0, m_Lease->Name());
    }
    void AfterDraw() override
    {
        if (m_Lease != nullptr)
            m_Lease->StampUse();
    }
    bool CanHold(int32_t boneCount) const override
    {
        const GraphicsCaps& caps = GetGraphicsCaps();
        // A bone fills 48 bytes of the block. A 16384-byte block holds 16384 / 48 = 341 bones, and
        // this limit is inclusive, unlike the one for plain uniforms.
        return caps.gles.hasUniformBuffers && caps.gles.maxUniformBlockSize / 48 >= boneCount;
    }
    // Drops the lease through Forget instead of Release. Clearing the pointer keeps the destructor
    // from releasing it a second time.
    void ForgetGLObjects() override
    {
        if (m_Lease != nullptr)
            m_Lease->Forget();
        m_Lease = nullptr;
        m_Mapped = nullptr;
    }

private:
    GLDispatchGLES& m_Dispatch;
    DataBufferGLES* m_Lease = nullptr;
    float* m_Mapped = nullptr;
    dynamic_array<float> m_Staging{kMemGfxDevice};
};

// Keeps the bones in a float texture three texels wide, with one row per bone and one matrix row
// per texel. It cycles through a ring of textures.
class TextureTFMethod : public TFMethod
{
public:
    explicit TextureTFMethod(GLDispatchGLES& dispatch) : TFMethod(kSkinMethodTexture), m_Dispatch(dispatch) {}
    // Zeroed names make the destructor skip its GL deletes. The stale heights do no harm, since a
    // zero name alone makes EndUpdate create a new texture.
    void ForgetGLObjects() override
    {
        for (GLuint& texture : m_Textures)
            texture = 0;
    }
    ~TextureTFMethod() override
    {
        for (GLuint& texture : m_Textures)
            if (texture != 0)
            {
                m_Dispatch.ForgetTexture(texture);
                m_Dispatch.gl.glDeleteTextures(1, &texture);
                texture = 0;
            }
    }
    float* BeginUpdate(int32_t floatCount) override
    {
        m_Rows = floatCount / kFloatsPerBone;
        // The client array grows but does not shrink; m_Rows records how much of it the current
        // update uses.
        if (m_Floats.size() < size_t(floatCount))
            m_Floats.resize_initialized(size_t(floatCount), 0.0f);
        return m_Floats.data();
    }
    void EndUpdate() override
    {
        const GLFormatRowGLES& row = m_Dispatch.tables.Row(kFloatTextureFormatRow);
        GLuint& texture = m_Textures[m_Ring];
        // Storage is created on the first use of a ring slot and again when the slot has fewer
        // rows than this update needs.
        if (texture == 0 || m_Heights[m_Ring] < m_Rows)
        {
            if (texture != 0)
            {
                // The dispatch layer is told before the delete, because GL may hand the same name
                // out again for a new texture.
                m_Dispatch.ForgetTexture(texture);
                m_Dispatch.gl.glDeleteTextures(1, &texture);
            }
            m_Dispatch.gl.glGenTextures(1, &texture);
            m_Dispatch.BindTexture(0, texture, 2);
            // The null pointer reserves storage without filling it; the glTexSubImage2D call below
            // uploads the rows on both paths.
            m_Dispatch.gl.glTexImage2D(GL_TEXTURE_2D, 0, GLint(row.internalFormat), 3, m_Rows, 0, row.format,
                                       row.type, nullptr);
            // Float textures are sampled texel by texel.
            m_Dispatch.gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
            m_Dispatch.gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
            // There is one mip level. Limiting the range to level 0 keeps the texture complete
            // without a mip chain.
            m_Dispatch.gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
            m_Heights[m_Ring] = m_Rows;
        }
        else
            m_Dispatch.BindTexture(0, texture, 2);
        m_Dispatch.gl.glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, 3, m_Rows, row.format, row.type,
                                      m_Floats.data());
    }
    void Bind(int32_t) override { m_Dispatch.BindTexture(0, m_Textures[m_Ring], 2); }
    void AfterDraw() override
    {
        m_Dispatch.BindTexture(0, 0, 2);
        // Moves to the next slot after the draw, in the order 0, 1, 2, 0, so the next update
        // writes to a different texture from the one this draw reads.
        m_Ring = (m_Ring + 1) % kTextureRing;
    }
    bool CanHold(int32_t boneCount) const override { return GetGraphicsCaps().maxTextureSize >= boneCount; }

private:
    GLDispatchGLES& m_Dispatch;
    dynamic_array<float> m_Floats{kMemGfxDevice};
    GLuint m_Textures[kTextureRing] = {};
    int32_t m_Heights[kTextureRing] = {};
    int m_Ring = 0;
    int32_t m_Rows = 0;
};

TFMethod* MakeMethod(GLDispatchGLES& dispatch, SkinMethodKindGLES kind)
{
    switch (kind)
    {
    case kSkinMethodUniform:
        return SK_NEW(UniformTFMethod, kMemGfxDevice)(dispatch);
    case kSkinMethodUniformBuffer:
        return SK_NEW(UniformBufferTFMethod, kMemGfxDevice)(dispatch);
    default:
        return SK_NEW(TextureTFMethod, kMemGfxDevice)(dispatch);
    }
}

// ---- Program cache and queue

struct SkinProgram
{
    GLuint program = 0;
    GLuint vertexShader = 0;
    GLint bonesLocation = -1;
};

// One queued skinning draw. SkinOnGPUGLES fills the fields by position, so their order matters.
// The buffers and the pose are held by raw pointer and must outlive the flush, and the bones bound
// are those the pose holds at that time, not when the job was queued.
struct SkinJob
{
    GfxDevice::VertexStreamSource source;
    GfxBuffer* skinData;
    SkinProgram program;
    GfxBuffer* destination;
    TransformFeedbackSkinPoseBuffer* pose;
    int32_t vertexCount;
    int32_t bonesPerVertex;
    uint32_t channelFlags;
};

struct SkinningState
{
    std::map<uint64_t, SkinProgram> programs;
    // Keyed by program name, so a flush draws the jobs of one program together. Jobs of the same
    // program keep their request order; jobs of different programs may not.
    std::multimap<GLuint, SkinJob> jobs;
    GLuint fragmentShader = 0;
    uint32_t flushes = 0;
};
SkinningState* s_Skinning = nullptr;

SkinningState& State()
{
    if (s_Skinning == nullptr)
        s_Skinning = SK_NEW(SkinningState, kMemGfxDevice)();
    return *s_Skinning;
}

bool IsESLevel(const GLDispatchGLES& dispatch)
{
    // Relies on the level enum listing the ES levels before the first desktop core level.
    return dispatch.Level() < kGLLevelCore32;
}

// Builds the program of a combination; false (logged) when a shader or the link fails.
bool BuildProgram(GLDispatchGLES& dispatch, uint32_t flags, int32_t bonesPerVertex, SkinMethodKindGLES method,
                  int32_t capacity, SkinProgram& out)
{
    SkinningState& state = State();
    const bool es = IsESLevel(dispatch);
    // One fragment shader serves all programs. It is built with the first program and kept in the
    // state until that is cleared.
    if (state.fragmentShader == 0)
    {
        const std::string text = BuildSkinningFragmentShaderGLES(es);
        GLuint shader = CreateShaderGLES(dispatch, 4, text.c_str());
        if (!CheckShaderGLES(dispatch, shader))
        {
            LogMessage("ERROR: Unable to compile Transform Feedback fragment shader!\n", 0, __FILE__,
                       __LINE__, kLogModeError);
            return false;
        }
        state.fragmentShader = shader;
    }
    const std::string text = BuildSkinningVertexShaderGLES(flags, bonesPerVertex, method, capacity, es);
    GLuint vertex = CreateShaderGLES(dispatch, 0, text.c_str());
    if (!CheckShaderGLES(dispatch, vertex))
    {
        LogMessage("ERROR: Unable to compile Transform Feedback vertex shader!\n", 0, __FILE__, __LINE__,
                   kLogModeError);
        return false;
    }
    GLuint program = CreateProgramGLES(dispatch, vertex, 0, 0, 0, state.fragmentShader);
    const char* names[3];
    GLsizei count = 0;
    if ((flags & kSkinChannelPositionGLES) != 0)
        names[count++] = "out_pos";
    if ((flags & kSkinChannelNormalGLES) != 0)
        names[count++] = "out_normal";
    if ((flags & kSkinChannelTangentGLES) != 0)
        names[count++] = "out_tangent";
    // The varyings to capture take effect at the next link, so this call has to come before
    // glLinkProgram. The order of the names fixes the interleaved record: position, normal,
    // tangent. OutputStride must follow it.
    dispatch.gl.glTransformFeedbackVaryings(program, count, names, GL_INTERLEAVED_ATTRIBS);
    dispatch.gl.glLinkProgram(program);
    if (!CheckProgramGLES(dispatch, program))
    {
        LogMessage("ERROR: Unable to link Transform Feedback shader!\n", 0, __FILE__, __LINE__,
                   kLogModeError);
        DeleteShaderGLES(dispatch, vertex);
        return false;
    }
    out.program = program;
    out.vertexShader = vertex;
    out.bonesLocation = -1;
    if (method == kSkinMethodUniformBuffer)
        dispatch.gl.glUniformBlockBinding(program, dispatch.gl.glGetUniformBlockIndex(program, "MtxBlock"),
                                          0);
    else if (method == kSkinMethodTexture)
    {
        // glUniform1i writes to the program in use, so the program is made current first. Unit 0
        // is the one TextureTFMethod binds to.
        dispatch.UseProgram(program, false);
        dispatch.gl.glUniform1i(dispatch.gl.glGetUniformLocation(program, "bones"), 0);
    }
    else
        out.bonesLocation = dispatch.gl.glGetUniformLocation(program, "bones");
    return true;
}

uint32_t OutputStride(uint32_t flags)
{
    // Three floats each for position and normal and four for the tangent; with all three a vertex
    // takes 12 + 12 + 16 = 40 bytes.
    return ((flags & kSkinChannelPositionGLES) != 0 ? 12u : 0u) +
           ((flags & kSkinChannelNormalGLES) != 0 ? 12u : 0u) +
           ((flags & kSkinChannelTangentGLES) != 0 ? 16u : 0u);
}

// The skin data's stride and where its bone indices start.
uint32_t SkinStride(int32_t bonesPerVertex)
{
    // One bone is a lone 4-byte index. Two or four bones store the float weights first and then as
    // many 4-byte indices: 8 + 8 = 16 or 16 + 16 = 32 bytes.
    return bonesPerVertex == 1 ? 4u : bonesPerVertex == 2 ? 16u : bonesPerVertex == 4 ? 32u : 1u;
}

// Draws one job as points while transform feedback writes to the destination. The program must be
// current before the pose's method binds, because the uniform method writes to the program in use.
void DrawJob(GfxDeviceGLES& device, const SkinJob& job)
{
    GLDispatchGLES& dispatch = device.Dispatch();
    VertexBufferGLES* destination = static_cast<VertexBufferGLES*>(job.destination);
    // One record per vertex: 1000 vertices with position, normal and tangent need 1000 * 40 =
    // 40000 bytes.
    const uint32_t bytes = uint32_t(job.vertexCount) * OutputStride(job.channelFlags);
    destination->EnsureDataBuffer(bytes);
    DataBufferGLES* output = destination->GetDataBuffer();
    if (output == nullptr)
        return;
    output->EnsureSize(int32_t(bytes));
    dispatch.BindTransformFeedbackBuffer(0, output->Name());
    dispatch.UseProgram(job.program.program, false);
    if (job.pose->GetMethod() != nullptr)
        job.pose->GetMethod()->Bind(job.program.bonesLocation);

    const bool normal = (job.channelFlags & kSkinChannelNormalGLES) != 0;
    const bool tangent = (job.channelFlags & kSkinChannelTangentGLES) != 0;
    const int32_t k = job.bonesPerVertex;
    uint32_t mask = 17u + (job.channelFlags & 130u) + (k > 1 ? 32u : 0u);
    ChannelInfoArray layout = {};
    layout.channels[kChannelPosition] = {0, 0, kVertexFormatFloat, 3};
    if (normal)
        layout.channels[kChannelNormal] = {0, 12, kVertexFormatFloat, 3};
    // The source vertex is packed without gaps, so the tangent starts at byte 24 behind a normal
    // and at byte 12 without one.
    if (tangent)
        layout.channels[kChannelTangent] = {0, uint8_t(normal ? 24 : 12), kVertexFormatFloat, 4};
    // The indices follow the weights in stream 1, at byte 8 for two bones and byte 16 for four.
    // With one bone there are no weights and the index starts the record.
    layout.channels[kChannelBoneIndices] = {1,
                                            uint8_t(k == 2   ? 8
                                                    : k == 4 ? 16
                                                             : 0),
                                            kVertexFormatUInt32, uint8_t(k)};
    if (k > 1)
        layout.channels[kChannelBoneWeights] = {1, 0, kVertexFormatFloat, uint8_t(k)};
    VertexDeclaration* declaration = device.GetVertexDeclaration(layout);
    VertexStreamGLES streams[2];
    streams[0].buffer =
        job.source.buffer != nullptr ? static_cast<VertexBufferGLES*>(job.source.buffer)->GetGLName() : 0;
    streams[0].stride = job.source.stride;
    streams[1].buffer =
        job.skinData != nullptr ? static_cast<VertexBufferGLES*>(job.skinData)->GetGLName() : 0;
    streams[1].stride = SkinStride(k);
    if (declaration != nullptr)
        SetupVertexInputGLES(dispatch, mask, *declaration, streams, 0, 2, job.vertexCount,
                             DefaultVertexStreamsGLES());
    // The feedback mode must match the primitive drawn. Points give one captured record per input
    // vertex, in order, so output vertex i belongs to source vertex i.
    dispatch.gl.glBeginTransformFeedback(GL_POINTS);
    dispatch.DrawArrays(kPrimitivePoints, 0, job.vertexCount, 1);
    dispatch.gl.glEndTransformFeedback();
    if (job.pose->GetMethod() != nullptr)
        job.pose->GetMethod()->AfterDraw();
    output->StampUse();
}
} // namespace

// ---- Text and key

SkinMethodKindGLES ChooseSkinMethodGLES(int32_t capacity)
{
    // Tries plain uniforms, then a uniform buffer, then the texture. With 1024 uniform components
    // and 16384-byte blocks, a capacity of 80 takes uniforms, 88 to 336 the uniform buffer, and
    // 344 the texture.
    const GraphicsCaps& caps = GetGraphicsCaps();
    if (capacity < (caps.gles.maxVertexUniformComponents / 4 - 10) / 3)
        return kSkinMethodUniform;
    if (caps.gles.hasUniformBuffers && caps.gles.maxUniformBlockSize / 48 >= capacity)
        return kSkinMethodUniformBuffer;
    // The last choice, taken without asking it.
    return kSkinMethodTexture;
}

uint64_t SkinningProgramKeyGLES(uint32_t channelFlags, int32_t bonesPerVertex, SkinMethodKindGLES method,
                                int32_t boneCapacity)
{
    // Packs the combination into separate bit ranges: flags from bit 0, bones per vertex from bit
    // 16, method from bit 19, capacity from bit 25. Keys stay distinct while flags fit 16 bits,
    // bones per vertex 3 and the method 6; four bones set bit 18, just below the method.
    return uint64_t(channelFlags) + uint64_t(uint32_t(bonesPerVertex)) * (uint64_t(1) << 16) +
           uint64_t(uint32_t(method)) * (uint64_t(1) << 19) +
           uint64_t(uint32_t(boneCapacity)) * (uint64_t(1) << 25);
}

// The colour is not seen, since jobs are drawn with rasterizer discard on; the shader is there to
// complete the program.
std::string BuildSkinningFragmentShaderGLES(bool es)
{
    std::string text = std::string("#version ") + (es ? "300 es" : "150") + "\n" + "\n";
    if (es)
        text += "precision lowp float;\n";
    text += "out vec4 outcol;\n";
    text += "void main(void) { outcol = vec4(1.0, 1.0, 1.0, 1.0); }\n";
    return text;
}

// Writes the vertex shader for one combination. The capacity is compiled in as max_bone_count,
// which is why it is part of the program key.
std::string BuildSkinningVertexShaderGLES(uint32_t flags, int32_t k, SkinMethodKindGLES method,
                                          int32_t capacity, bool es)
{
    const bool normal = (flags & kSkinChannelNormalGLES) != 0;
    const bool tangent = (flags & kSkinChannelTangentGLES) != 0;
    const char* precision = es ? " highp " : " ";
    std::string t = std::string("#version ") + (es ? "300 es\n" : "150\n") + "\n";
    // GLSL 1.50 has no layout(location) for inputs without this extension; GLSL ES 3.00 has it
    // built in.
    if (!es)
        t += "#extension GL_ARB_explicit_attrib_location : enable\n";
    t += "const int max_bone_count = " + Decimal(capacity) + ";\nconst" + precision +
         "float max_bone_count_inv = 1.0 / float(max_bone_count); \nconst" + precision +
         "float half_texel = 0.5 * max_bone_count_inv; \nlayout(location=" + "0" + ") in vec3 in_vertex;\n";
    // Locations are handed out without gaps in the order position, normal, indices, weights,
    // tangent. With a normal, four bones and a tangent they are 0 to 4; without a normal and with
    // one bone the index gets 1 and the tangent 2.
    int location = 1;
    if (normal)
    {
        t += "layout(location=" + std::string("1") + ") in vec3 in_normal;\n";
        location = 2;
    }
    if (k == 2)
    {
        t += "layout(location=" + Decimal(location) + ") in ivec2 in_boneIndices;\n";
        t += "layout(location=" + Decimal(location + 1) + ") in vec2  in_boneWeights;\n";
        location += 2;
    }
    else if (k == 4)
    {
        t += "layout(location=" + Decimal(location) + ") in ivec4 in_boneIndices;\n";
        t += "layout(location=" + Decimal(location + 1) + ") in vec4  in_boneWeights;\n";
        location += 2;
    }
    else
    {
        t += "layout(location=" + Decimal(location) + ") in int in_boneIndices;\n";
        location += 1;
    }
    if (tangent)
        t += "layout(location=" + Decimal(location) + ") in vec4 in_tangent;\n";
    t += "out vec3 out_pos;\n";
    if (normal)
        t += "out vec3 out_normal;\n";
    if (tangent)
        t += "out vec4 out_tangent;\n";
    t += "\n";
    if (method == kSkinMethodUniformBuffer)
        t += "uniform MtxBlock { vec4 bones[max_bone_count*3]; } Matrices;\n";
    else if (method == kSkinMethodTexture)
        t += "uniform sampler2D bones;\n";
    else
        t += "uniform vec4 bones[max_bone_count*3];\n";
    // Each branch leaves the mat4 call open; the text appended after them adds the fourth vector
    // and the closing bracket. The texture branch samples texel centres: x is 1/6, 1/2 or 5/6 of
    // the three-texel width, and with a capacity of 24 bone 5 lies at y = 5.5 / 24.
    t += "#define GET_MATRIX(idx) ";
    if (method == kSkinMethodUniformBuffer)
        t += "mat4( Matrices.bones[int(idx)*3 + 0], Matrices.bones[int(idx)*3 + 1], "
             "Matrices.bones[int(idx)*3 + 2]";
    else if (method == kSkinMethodTexture)
        t += std::string("mat4(") +
             "textureLod(bones, vec2(0.166, (float(idx) * max_bone_count_inv) + half_texel), 0.0), " +
             "textureLod(bones, vec2(0.5, (float(idx) * max_bone_count_inv) + half_texel), 0.0), " +
             "textureLod(bones, vec2(0.833, (float(idx) * max_bone_count_inv) + half_texel), 0.0) ";
    else
        t += "mat4( bones[int(idx)*3 + 0], bones[int(idx)*3 + 1], bones[int(idx)*3 + 2]";
    t += ", vec4(0.0, 0.0, 0.0, 1.0))\n\nvoid main(void)\n{\n\tvec4 inpos = vec4(in_vertex.xyz, 1.0);\n";
    if (k == 2 || k == 4)
    {
        // The first weight is applied without a test; the later ones are tested, so a zero weight
        // skips its matrix fetch.
        t += " mat4 localToWorldMatrix = GET_MATRIX(in_boneIndices.x) * in_boneWeights[0];\n";
        t += "\tif(in_boneWeights[1] > 0.0)\n";
        t += "\t\tlocalToWorldMatrix += GET_MATRIX(in_boneIndices.y) * in_boneWeights[1] ;\n ";
        if (k == 4)
        {
            t += "\tif(in_boneWeights[2] > 0.0)\n";
            t += "\t\tlocalToWorldMatrix += GET_MATRIX(in_boneIndices.z) * in_boneWeights[2] ;\n ";
            t += "\tif(in_boneWeights[3] > 0.0)\n";
            t += "\t\tlocalToWorldMatrix += GET_MATRIX(in_boneIndices.w) * in_boneWeights[3] ;\n ";
        }
    }
    else
        t += " mat4 localToWorldMatrix = GET_MATRIX(in_boneIndices);\n";
    // The matrix columns hold the rows of the bone matrix, so the vector stands on the left: each
    // result component is the dot product of the position with one row.
    t += "\tout_pos = (inpos * localToWorldMatrix).xyz;\n\tgl_Position = vec4(out_pos.xyz, 1.0);\n";
    // A w of 0 keeps the bone's translation out of directions. The result is not normalised here.
    if (normal)
        t += "\tout_normal = ( vec4(in_normal.xyz, 0.0) * localToWorldMatrix).xyz;\n";
    if (tangent)
        t += "\tout_tangent = vec4( ( vec4(in_tangent.xyz, 0.0) * localToWorldMatrix).xyz, in_tangent.w);\n";
    t += "}\n";
    return t;
}

// ---- Pose buffers

TransformFeedbackSkinPoseBuffer::~TransformFeedbackSkinPoseBuffer()
{
    SK_DELETE(m_Method, kMemGfxDevice);
}

// The method forgets its GL names before it is deleted, so its destructor makes no GL calls on
// objects of the lost context. The next update picks a method afresh.
void TransformFeedbackSkinPoseBuffer::ForgetAfterContextLoss()
{
    if (m_Method != nullptr)
        m_Method->ForgetGLObjects();
    SK_DELETE(m_Method, kMemGfxDevice);
    m_Method = nullptr;
    m_BoneCapacity = 0;
}

void UpdateSkinPoseBufferGLES(TransformFeedbackSkinPoseBuffer& pose, const Matrix4x4f* bones,
                              int32_t boneCount)
{
    if (boneCount < 0 || (boneCount > 0 && bones == nullptr))
        return;
    // Rounds up to a multiple of eight, so nearby bone counts share a program: 17 to 24 bones all
    // give 24, while 25 gives 32.
    const int32_t capacity = (boneCount + 7) & ~7;
    // A method is replaced when it cannot hold the new capacity, not when a cheaper one would do:
    // a pose that moved to a uniform buffer stays there after its bone count drops.
    if (capacity != pose.m_BoneCapacity && pose.m_Method != nullptr && !pose.m_Method->CanHold(capacity))
    {
        SK_DELETE(pose.m_Method, kMemGfxDevice);
        pose.m_Method = nullptr;
    }
    pose.m_BoneCapacity = capacity;
    if (pose.m_Method == nullptr)
        pose.m_Method = MakeMethod(pose.m_Dispatch, ChooseSkinMethodGLES(capacity));
    float* out = pose.m_Method->BeginUpdate(capacity * kFloatsPerBone);
    const int32_t stored = capacity < boneCount ? capacity : boneCount;
    for (int32_t i = 0; out != nullptr && i < stored; ++i)
    {
        const Matrix4x4f& m = bones[i];
        for (int r = 0; r < 3; ++r)
        {
            // Matrix4x4f is read by column, so row r is elements r, 4 + r, 8 + r and 12 + r, with
            // the translation last. For bone 2 and row 1, out[28] takes m[1] and out[31] takes
            // m[13].
            out[i * kFloatsPerBone + r * 4 + 0] = m[r];
            out[i * kFloatsPerBone + r * 4 + 1] = m[4 + r];
            out[i * kFloatsPerBone + r * 4 + 2] = m[8 + r];
            out[i * kFloatsPerBone + r * 4 + 3] = m[12 + r];
        }
    }
    pose.m_Method->EndUpdate();
}

// ---- Requests

void SkinOnGPUGLES(GfxDeviceGLES& device, const GfxDevice::VertexStreamSource& source, GfxBuffer* skinData,
                   TransformFeedbackSkinPoseBuffer& pose, GfxBuffer* destination, int32_t vertexCount,
                   int32_t bonesPerVertex, uint32_t channelFlags, bool flush)
{
    SkinningState& state = State();
    GLDispatchGLES& dispatch = device.Dispatch();
    // A request that fails this test queues nothing but can still flush the jobs queued before it.
    if (pose.GetMethod() != nullptr && destination != nullptr && vertexCount > 0)
    {
        const SkinMethodKindGLES method = pose.GetMethod()->GetKind();
        const uint64_t key =
            SkinningProgramKeyGLES(channelFlags, bonesPerVertex, method, pose.GetBoneCapacity());
        auto found = state.programs.find(key);
        if (found == state.programs.end())
        {
            SkinProgram program;
            // A combination that fails to build gets no cache entry: its job is not queued, and
            // the next request for it tries again.
            if (BuildProgram(dispatch, channelFlags, bonesPerVertex, method, pose.GetBoneCapacity(), program))
                found = state.programs.emplace(key, program).first;
        }
        if (found != state.programs.end())
            state.jobs.emplace(found->second.program,
                               SkinJob{source, skinData, found->second, destination, &pose, vertexCount,
                                       bonesPerVertex, channelFlags});
    }
    if (!flush || state.jobs.empty())
        return;
    ++state.flushes;
    // The draws matter for their captured vertices alone, so rasterization is off for the whole
    // queue and back on afterwards.
    dispatch.Enable(kGLCapRasterizerDiscard);
    for (const auto& entry : state.jobs)
        DrawJob(device, entry.second);
    state.jobs.clear();
    dispatch.Disable(kGLCapRasterizerDiscard);
    // Unbinds the slots the jobs used. The capability test keeps uniform buffer calls away from
    // contexts without them.
    if (GetGraphicsCaps().gles.hasUniformBuffers)
        dispatch.BindUniformBuffer(0, 0);
    dispatch.BindTransformFeedbackBuffer(0, 0);
}

// Needs a current context, as it deletes GL objects. Queued jobs go with the state and are not
// drawn, and the flush count starts again at zero.
void ClearSkinningProgramsGLES(GLDispatchGLES& dispatch)
{
    if (s_Skinning == nullptr)
        return;
    SkinningState& state = *s_Skinning;
    DeleteShaderGLES(dispatch, state.fragmentShader);
    state.fragmentShader = 0;
    for (auto& entry : state.programs)
    {
        DeleteProgramGLES(dispatch, entry.second.program);
        DeleteShaderGLES(dispatch, entry.second.vertexShader);
    }
    SK_DELETE(s_Skinning, kMemGfxDevice);
    s_Skinning = nullptr;
}

// Drops the state without GL calls, for when the context and its objects are already gone.
void ForgetSkinningProgramsGLES()
{
    SK_DELETE(s_Skinning, kMemGfxDevice);
    s_Skinning = nullptr;
}

size_t GetSkinningProgramCountGLES()
{
    // Answers zero without creating the state, as do the two getters below.
    return s_Skinning != nullptr ? s_Skinning->programs.size() : 0;
}

size_t GetQueuedSkinningJobCountGLES()
{
    return s_Skinning != nullptr ? s_Skinning->jobs.size() : 0;
}

uint32_t GetSkinningFlushCountGLES()
{
    return s_Skinning != nullptr ? s_Skinning->flushes : 0;
}
