#pragma once
// GlslGpuProgramGLES: the OpenGL ES device's GPU program, one GL program built from one shader
// text that carries every stage in "#ifdef VERTEX" / "#ifdef FRAGMENT" (and geometry, DOMAIN,
// HULL) blocks. Building splits the text into stages, adapts the sources to the context (precision
// line, Adreno define), binds the engine's vertex attributes by name before linking, and reflects
// the linked program into GpuProgramParameters: uniforms become value parameters (global or inside
// their uniform block), uniform blocks constant buffers, samplers texture parameters.
//
// Uniform values go up through a per-program cache of floats (quiet NaNs at first, so the first
// upload of any value reaches GL); values inside uniform blocks are written into the device's
// ConstantBufferSetGLES, which uploads only blocks whose bytes changed.
//
// Thread rules: built, applied and destroyed on the thread that owns the GL context.
#include <cstdint>
#include "Runtime/GfxDevice/GpuProgram.h"
#include "Runtime/GfxDevice/opengles/GLDispatchGLES.h"
#include "Runtime/Memory/EngineString.h"

class ConstantBufferSetGLES;
class GfxDeviceGLES;
struct GraphicsCapsGLES;

// Stage sources in GL stage order: 0 vertex, 1 tessellation control (HULL), 2 tessellation
// evaluation (DOMAIN), 3 geometry, 4 fragment.
constexpr int kGlslStageCount = 5;
struct GlslStageSourcesGLES
{
    EngineString sources[kGlslStageCount];
};
// Each stage's source is the text outside every stage block followed by that stage's block,
// trimmed of spaces, tabs and newlines; geometry and tessellation sources only when their block is
// longer than 2 characters.
void SplitProgramStagesGLES(const char* text, GlslStageSourcesGLES& out);
// The texture dimension (TextureDimension) of a GL sampler type; 0 for types that are no samplers.
int32_t SamplerDimensionGLES(uint32_t type);
// Inserts after the leading white space and the leading "#ext..." and "#ver..." lines.
void InsertAfterDirectivesGLES(EngineString& source, const char* insertion);
// On ES levels adds "precision highp float;" (or mediump where fragment highp is missing) unless
// the source declares a float precision; on Adreno adds "#define VEXEL_ADRENO_ES3 1". The retry
// after a failed compile, where the capabilities ask for the cube LOD workaround, turns
// textureCubeLodEXT into textureCubeLod and textureCubeGradEXT into textureCubeGradARB (logged).
void PrepareFragmentSourceGLES(EngineString& source, int32_t level, const GraphicsCapsGLES& gles,
                               bool retry = false);
// Binds every attribute of the engine's attribute table that the vertex source names to the next
// location and sets its channel bit in the mask; stops at the attribute limit with "Shader uses
// too many vertex attributes for this platform (max is %i)".
void BindVertexAttributesGLES(GLDispatchGLES& dispatch, const char* vertexSource, uint32_t& channelMask,
                              GLuint program);

// A uniform name as GL reports it, reduced to the engine's property name.
struct UniformNameGLES
{
    EngineString name;
    GLenum type = 0;
    int32_t size = 0;      // element count after matrix columns are folded in
    int32_t arraySize = 0; // 0 when not an array
    uint8_t kindFlags = 1; // 1 matrix uniform, 3 matrix delivered as column vectors
};
// Cross-compiled matrices ("hlslcc_mtx" R "x" C name, digits 2 to 4) become matrix types with the
// size divided by C; "[0]" is dropped from arrays; "hlslcc_zcmp" is dropped from non-arrays.
// False, with a logged error, for a name that is malformed: a matrix prefix without both digits
// and a name ("GLSL: malformed matrix parameter name '%s'") or an array without "[0]" ("GLSL:
// unsupported array parameter '%s'").
bool ParseUniformNameGLES(const char* reported, int32_t reportedSize, GLenum reportedType,
                          UniformNameGLES& out);

// Fills the parameter list from a linked program that is current; samplers get consecutive units
// (set with glUniform1i). Where compute exists, images become image parameters (with the unit the
// shader gave them) and shader-storage blocks buffer parameters in binding order; an atomic
// counter named <block>"_counter" gives the block of that name its counter binding and offset,
// counters without block follow as buffers of binding -1, other counters are dropped.
void ReflectProgramGLES(GLDispatchGLES& dispatch, GLuint program, GpuProgramParameters& parameters,
                        ShaderPropertyNameSet* usedProperties);

class GlslGpuProgramGLES : public GpuProgram
{
public:
    // The program kind of every GLSL program.
    static constexpr int32_t kProgramKind = 6;

    // Builds and reflects; a failed build logs "Note: Creation of internal variant of shader '%s'
    // failed." and leaves the program not supported. An empty text makes a program without GL
    // program that applies nothing.
    GlslGpuProgramGLES(GLDispatchGLES& dispatch, const char* text, uint32_t attributeMask,
                       GpuProgramParameters& parameters, const char* shaderName = "");
    ~GlslGpuProgramGLES() override;

    GLuint Program() const { return m_Program; }
    uint32_t AttributeMask() const { return m_AttributeMask; }
    // The engine topology code of the geometry stage's input (-1 without geometry stage).
    int32_t GeometryInputTopology() const { return m_GeometryInputTopology; }
    // GL_TESS_CONTROL_OUTPUT_VERTICES (0 without tessellation control stage).
    int32_t TessellationOutputVertices() const { return m_TessOutputVertices; }
    bool HasTessellation() const { return m_HasTessControl || m_HasTessEvaluation; }
    UniformCache& Cache() { return m_Cache; }
    GLDispatchGLES& Dispatch() const { return m_Dispatch; }
    // Attaches the debug label to the GL program where debug labels exist (nothing without GL
    // program) and keeps it, so that the program built again after a context loss carries it too.
    void SetLabel(const char* label);
    const EngineString& Label() const { return m_Label; }

    // After the GL context was lost: forgets the program's GL objects without deleting them (the new
    // context may hand their names out again) and builds them again from the kept text in the
    // current context. Reflection gives the same parameters for the same text, so the parameter
    // list the program was made with stays valid; the value cache starts over.
    void RebuildAfterContextLoss();
    // Every live program, in creation order (the device's context-loss recovery walks them).
    static GlslGpuProgramGLES* First() { return s_First; }
    GlslGpuProgramGLES* Next() const { return m_Next; }

private:
    bool Build(const GlslStageSourcesGLES& stages);
    // Builds and reflects into the parameters; false when the program cannot be used.
    bool Create(GpuProgramParameters& parameters);

    // The live programs: linked in by the constructor, out by the destructor (one GL thread).
    static GlslGpuProgramGLES* s_First;
    GlslGpuProgramGLES* m_Previous = nullptr;
    GlslGpuProgramGLES* m_Next = nullptr;
    EngineString m_Text;
    EngineString m_ShaderName;
    EngineString m_Label;

    GLDispatchGLES& m_Dispatch;
    UniformCache m_Cache;
    GLuint m_Shaders[6] = {};
    bool m_HasVertex = false, m_HasFragment = false, m_HasGeometry = false, m_HasTessControl = false,
         m_HasTessEvaluation = false;
    GLuint m_Program = 0;
    uint32_t m_AttributeMask = 0;
    int32_t m_GeometryInputTopology = -1;
    int32_t m_TessOutputVertices = 0;
};

// Where uniform values go: GL uniforms of the bound program (with its cache) or, with a current
// constant buffer, that buffer's CPU copy.
struct UniformApplyGLES
{
    GLDispatchGLES* dispatch = nullptr;
    UniformCache* cache = nullptr;
    int32_t firstValue = 0; // cache slot of the list's first parameter
    ConstantBufferSetGLES* constantBuffers = nullptr;
    int currentBuffer = -1;
    GfxDeviceGLES* device = nullptr; // binds the compute buffers a program reads
};
// `slot` is the parameter's position in its list. Values arrive as the stream delivers them: one
// float per element for scalars, four per element for vectors, sixteen per element for matrices.
void SetScalarUniformGLES(UniformApplyGLES& context, const GpuProgramParameters::ValueParameter& parameter,
                          int32_t slot, const float* data, int count);
void SetVectorUniformGLES(UniformApplyGLES& context, const GpuProgramParameters::ValueParameter& parameter,
                          int32_t slot, const float* data, int count);
void SetMatrixUniformGLES(UniformApplyGLES& context, const GpuProgramParameters::ValueParameter& parameter,
                          const float* data, int count);
// Binds the compute buffer (a handle of 0 or an unknown one binds nothing) at the parameter's
// binding with its counter binding and offset.
void BindProgramBufferGLES(UniformApplyGLES& context, const GpuProgramParameters::BufferParameter& parameter,
                           intptr_t computeBuffer);

// Binds the program and applies a value stream (GpuProgram.h): global values as uniforms, each
// constant buffer's section into the device's constant-buffer set (found by name and size, bound
// at the block's binding), textures to the device, each buffer pair's compute buffer at its
// parameter's binding. Nothing happens for a program without GL program. Returns the end of the
// stream.
const uint8_t* ApplyGpuProgramGLES(GfxDeviceGLES& device, GLDispatchGLES& dispatch,
                                   ConstantBufferSetGLES& constantBuffers, GlslGpuProgramGLES& program,
                                   const GpuProgramParameters& parameters, const uint8_t* stream);
