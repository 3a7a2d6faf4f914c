/*
 * Declares the table of function pointers through which the OpenGL ES device reaches the driver,
 * along with the pointer types and enum values the GLES headers lack. A single macro list holds a
 * row for each function, and the struct at the end expands that list into one null-initialised
 * member per row. GLDispatchGLES keeps the struct by value as its gl member, and its
 * LoadEntryPoints fills it through the platform's loader. Until that has run the members are null,
 * so loading has to come before the first GL call. The extra typedefs must stand above the struct,
 * because the expansion there uses them as member types.
 */
#pragma once
// The GL entry points of the OpenGL ES device, as one list: X(name, function pointer type). The
// first group is looked up by its own name at start-up; the second group has no core name on
// OpenGL ES 3.0 and is filled from extension names only (GLDispatchGLES::LoadEntryPoints).
// Desktop-only functions get their pointer types here; the GLES headers do not declare them.
#include <GLES3/gl32.h>
#include <GLES2/gl2ext.h>

// GL_APIENTRYP supplies both the platform's GL calling convention and the pointer star, so this
// names a pointer to a function, not a function type. The signature has to match the driver's
// exactly: the loader returns a plain void*, and once that is cast the compiler can no longer
// notice a wrong parameter. This call selects a single colour buffer by value, while
// glDrawBuffers, which ES 3.0 does have, takes a count and an array. The two are therefore not
// interchangeable and have separate rows in the list.
typedef void(GL_APIENTRYP PFNGLDRAWBUFFERSKPROC)(GLenum buffer);
// The mode argument takes kGLLine or kGLFill from the constants below. Desktop core profiles
// accept only GL_FRONT_AND_BACK as the face, so front and back cannot be given different modes
// there. Core OpenGL ES has no polygon mode at all, so a call through this pointer needs a check
// that the context offers the feature. GLDispatchGLES::SetPolygonMode is the wrapper that goes
// with it, and it remembers a mode of its own; calling the pointer directly would leave that
// remembered value out of step with GL.
typedef void(GL_APIENTRYP PFNGLPOLYGONMODESKPROC)(GLenum face, GLenum mode);
// The parameter is a double, unlike glClearDepthf, the ES function, which takes a float. The two
// need distinct pointer types because float and double are passed differently: calling one
// function through the other's type would hand the driver a garbage depth. Plain double is written
// here since the GLES headers define no GLdouble. Both functions set the same piece of GL state,
// the depth that the next glClear of the depth buffer writes, so whichever is called last wins.
typedef void(GL_APIENTRYP PFNGLCLEARDEPTHSKPROC)(double depth);

// Desktop GL enums the device uses where polygon modes exist.
constexpr GLenum kGLPolygonOffsetLine = 0x2A02;
// A mode for glPolygonMode that rasterises only the edges of each polygon. It is not the primitive
// type GL_LINES, which is a different value and goes to the draw calls. While this mode is on,
// GL_POLYGON_OFFSET_FILL no longer affects polygons; glPolygonOffset then acts on them only if
// kGLPolygonOffsetLine is enabled. A wireframe drawn over its own filled surface depends on that
// distinction to avoid depth fighting.
constexpr GLenum kGLLine = 0x1B01;
// The polygon mode a new context starts in, and the only behaviour core OpenGL ES knows. Polygon
// mode is context state and not part of a draw call, so it stays in force until changed: a
// full-screen triangle drawn after a wireframe pass without a return to this value would leave
// just its outline. Primitives that are points or lines already are not affected by the mode.
constexpr GLenum kGLFill = 0x1B02;
// A capability for glEnable and glDisable. Desktop GL starts with it enabled, and turning it off
// makes rasterisation ignore the individual samples even when the framebuffer has several. Core
// OpenGL ES has no such switch and always rasterises with multiple samples into a multisampled
// framebuffer. Passing the value to an ES context that lacks an extension for it raises
// GL_INVALID_ENUM and changes nothing, and the error stays queued until a later glGetError picks
// it up.
constexpr GLenum kGLMultisample = 0x809D;
// A capability that starts disabled and asks for antialiased lines by coverage. The computed
// coverage is multiplied into the fragment's alpha, so the effect shows only when blending is on
// with a suitable blend function. It has no effect while kGLMultisample is enabled and the
// framebuffer is multisampled, because lines are then drawn by the multisample rules. It also
// applies to polygon edges drawn in kGLLine mode, since those are rasterised as lines.
constexpr GLenum kGLLineSmooth = 0x0B20;
// On desktop GL this capability decides where the size of a point comes from, and it starts
// disabled. When it is off, the gl_PointSize a vertex shader writes is ignored and the glPointSize
// state is used, which is 1 pixel by default; glPointSize has no row in the list below. OpenGL ES
// always takes gl_PointSize from the shader, so a desktop context has to enable this for the same
// shader to give the same points: a shader writing 8.0 would otherwise draw single pixels.
constexpr GLenum kGLProgramPointSize = 0x8642;
// A desktop capability, off by default, that lets filtering near the edge of a cube map face blend
// in texels of the neighbouring faces. OpenGL ES 3.0 always filters that way and has no switch for
// it. With it off, samples are clamped or wrapped inside one face, which shows as visible seams,
// worst in the small mip levels where a single texel covers much of a face.
constexpr GLenum kGLTextureCubeMapSeamless = 0x884F;
constexpr GLenum kGLFramebufferSRGB = 0x8DB9;
// Unlike the capabilities above, this is a value to query and must not be passed to glEnable or
// glDisable, which would reject it with GL_INVALID_ENUM. Read through glGetIntegerv, it gives 1
// when the framebuffer has separate left and right colour buffers and 0 otherwise. The answer
// depends on how the drawable was created, so it cannot be switched on later through GL.
constexpr GLenum kGLStereo = 0x0C33;

// X is the name of a macro that the user of the list supplies, and each row hands it a function
// name and a pointer type. Every row except the last must end in a backslash with nothing after
// it. A // comment inside the list would swallow all the rows that follow, because lines are
// joined before comments are removed. Some rows pair an unsuffixed name with an extension's
// pointer type, such as glMapBuffer with the OES one. Row order becomes member order in the
// struct, so everything that includes this header has to be rebuilt after a change.
#define SK_GLES_ENTRY_POINTS(X)                                                                              \
    X(glActiveTexture, PFNGLACTIVETEXTUREPROC)                                                               \
    X(glAttachShader, PFNGLATTACHSHADERPROC)                                                                 \
    X(glBindAttribLocation, PFNGLBINDATTRIBLOCATIONPROC)                                                     \
    X(glBindBuffer, PFNGLBINDBUFFERPROC)                                                                     \
    X(glBindFramebuffer, PFNGLBINDFRAMEBUFFERPROC)                                                           \
    X(glBindRenderbuffer, PFNGLBINDRENDERBUFFERPROC)                                                         \
    X(glBindTexture, PFNGLBINDTEXTUREPROC)                                                                   \
    X(glBlendEquation, PFNGLBLENDEQUATIONPROC)                                                               \
    X(glBlendEquationSeparate, PFNGLBLENDEQUATIONSEPARATEPROC)                                               \
    X(glBlendFuncSeparate, PFNGLBLENDFUNCSEPARATEPROC)                                                       \
    X(glBufferData, PFNGLBUFFERDATAPROC)                                                                     \
    X(glBufferSubData, PFNGLBUFFERSUBDATAPROC)                                                               \
    X(glCheckFramebufferStatus, PFNGLCHECKFRAMEBUFFERSTATUSPROC)                                             \
    X(glClear, PFNGLCLEARPROC)                                                                               \
    X(glClearColor, PFNGLCLEARCOLORPROC)                                                                     \
    X(glClearDepthf, PFNGLCLEARDEPTHFPROC)                                                                   \
    X(glClearStencil, PFNGLCLEARSTENCILPROC)                                                                 \
    X(glColorMask, PFNGLCOLORMASKPROC)                                                                       \
    X(glCompileShader, PFNGLCOMPILESHADERPROC)                                                               \
    X(glCompressedTexImage2D, PFNGLCOMPRESSEDTEXIMAGE2DPROC)                                                 \
    X(glCompressedTexSubImage2D, PFNGLCOMPRESSEDTEXSUBIMAGE2DPROC)                                           \
    X(glCopyTexImage2D, PFNGLCOPYTEXIMAGE2DPROC)                                                             \
    X(glCopyTexSubImage2D, PFNGLCOPYTEXSUBIMAGE2DPROC)                                                       \
    X(glCreateProgram, PFNGLCREATEPROGRAMPROC)                                                               \
    X(glCreateShader, PFNGLCREATESHADERPROC)                                                                 \
    X(glCullFace, PFNGLCULLFACEPROC)                                                                         \
    X(glDeleteBuffers, PFNGLDELETEBUFFERSPROC)                                                               \
    X(glDeleteFramebuffers, PFNGLDELETEFRAMEBUFFERSPROC)                                                     \
    X(glDeleteProgram, PFNGLDELETEPROGRAMPROC)                                                               \
    X(glDeleteRenderbuffers, PFNGLDELETERENDERBUFFERSPROC)                                                   \
    X(glDeleteShader, PFNGLDELETESHADERPROC)                                                                 \
    X(glDeleteTextures, PFNGLDELETETEXTURESPROC)                                                             \
    X(glDepthFunc, PFNGLDEPTHFUNCPROC)                                                                       \
    X(glDepthMask, PFNGLDEPTHMASKPROC)                                                                       \
    X(glDisable, PFNGLDISABLEPROC)                                                                           \
    X(glDisableVertexAttribArray, PFNGLDISABLEVERTEXATTRIBARRAYPROC)                                         \
    X(glDrawArrays, PFNGLDRAWARRAYSPROC)                                                                     \
    X(glDrawElements, PFNGLDRAWELEMENTSPROC)                                                                 \
    X(glIsEnabled, PFNGLISENABLEDPROC)                                                                       \
    X(glEnable, PFNGLENABLEPROC)                                                                             \
    X(glEnableVertexAttribArray, PFNGLENABLEVERTEXATTRIBARRAYPROC)                                           \
    X(glFinish, PFNGLFINISHPROC)                                                                             \
    X(glFlush, PFNGLFLUSHPROC)                                                                               \
    X(glFramebufferRenderbuffer, PFNGLFRAMEBUFFERRENDERBUFFERPROC)                                           \
    X(glFramebufferTexture2D, PFNGLFRAMEBUFFERTEXTURE2DPROC)                                                 \
    X(glFrontFace, PFNGLFRONTFACEPROC)                                                                       \
    X(glGenBuffers, PFNGLGENBUFFERSPROC)                                                                     \
    X(glGenerateMipmap, PFNGLGENERATEMIPMAPPROC)                                                             \
    X(glGenFramebuffers, PFNGLGENFRAMEBUFFERSPROC)                                                           \
    X(glGenRenderbuffers, PFNGLGENRENDERBUFFERSPROC)                                                         \
    X(glGenTextures, PFNGLGENTEXTURESPROC)                                                                   \
    X(glGetActiveAttrib, PFNGLGETACTIVEATTRIBPROC)                                                           \
    X(glGetActiveUniform, PFNGLGETACTIVEUNIFORMPROC)                                                         \
    X(glGetAttribLocation, PFNGLGETATTRIBLOCATIONPROC)                                                       \
    X(glGetError, PFNGLGETERRORPROC)                                                                         \
    X(glGetFramebufferAttachmentParameteriv, PFNGLGETFRAMEBUFFERATTACHMENTPARAMETERIVPROC)                   \
    X(glGetIntegerv, PFNGLGETINTEGERVPROC)                                                                   \
    X(glGetProgramiv, PFNGLGETPROGRAMIVPROC)                                                                 \
    X(glGetProgramInfoLog, PFNGLGETPROGRAMINFOLOGPROC)                                                       \
    X(glValidateProgram, PFNGLVALIDATEPROGRAMPROC)                                                           \
    X(glGetShaderiv, PFNGLGETSHADERIVPROC)                                                                   \
    X(glGetShaderSource, PFNGLGETSHADERSOURCEPROC)                                                           \
    X(glGetShaderInfoLog, PFNGLGETSHADERINFOLOGPROC)                                                         \
    X(glGetShaderPrecisionFormat, PFNGLGETSHADERPRECISIONFORMATPROC)                                         \
    X(glGetString, PFNGLGETSTRINGPROC)                                                                       \
    X(glGetTexParameteriv, PFNGLGETTEXPARAMETERIVPROC)                                                       \
    X(glGetUniformiv, PFNGLGETUNIFORMIVPROC)                                                                 \
    X(glGetUniformLocation, PFNGLGETUNIFORMLOCATIONPROC)                                                     \
    X(glGetVertexAttribiv, PFNGLGETVERTEXATTRIBIVPROC)                                                       \
    X(glLinkProgram, PFNGLLINKPROGRAMPROC)                                                                   \
    X(glPixelStorei, PFNGLPIXELSTOREIPROC)                                                                   \
    X(glPolygonOffset, PFNGLPOLYGONOFFSETPROC)                                                               \
    X(glReadPixels, PFNGLREADPIXELSPROC)                                                                     \
    X(glRenderbufferStorage, PFNGLRENDERBUFFERSTORAGEPROC)                                                   \
    X(glScissor, PFNGLSCISSORPROC)                                                                           \
    X(glShaderSource, PFNGLSHADERSOURCEPROC)                                                                 \
    X(glStencilFuncSeparate, PFNGLSTENCILFUNCSEPARATEPROC)                                                   \
    X(glStencilMask, PFNGLSTENCILMASKPROC)                                                                   \
    X(glStencilOpSeparate, PFNGLSTENCILOPSEPARATEPROC)                                                       \
    X(glTexImage2D, PFNGLTEXIMAGE2DPROC)                                                                     \
    X(glTexParameterf, PFNGLTEXPARAMETERFPROC)                                                               \
    X(glTexParameteri, PFNGLTEXPARAMETERIPROC)                                                               \
    X(glTexParameteriv, PFNGLTEXPARAMETERIVPROC)                                                             \
    X(glTexSubImage2D, PFNGLTEXSUBIMAGE2DPROC)                                                               \
    X(glUniform1fv, PFNGLUNIFORM1FVPROC)                                                                     \
    X(glUniform1i, PFNGLUNIFORM1IPROC)                                                                       \
    X(glUniform1iv, PFNGLUNIFORM1IVPROC)                                                                     \
    X(glUniform2fv, PFNGLUNIFORM2FVPROC)                                                                     \
    X(glUniform2iv, PFNGLUNIFORM2IVPROC)                                                                     \
    X(glUniform3fv, PFNGLUNIFORM3FVPROC)                                                                     \
    X(glUniform3iv, PFNGLUNIFORM3IVPROC)                                                                     \
    X(glUniform4fv, PFNGLUNIFORM4FVPROC)                                                                     \
    X(glUniform4iv, PFNGLUNIFORM4IVPROC)                                                                     \
    X(glUniformMatrix3fv, PFNGLUNIFORMMATRIX3FVPROC)                                                         \
    X(glUniformMatrix4fv, PFNGLUNIFORMMATRIX4FVPROC)                                                         \
    X(glUseProgram, PFNGLUSEPROGRAMPROC)                                                                     \
    X(glVertexAttrib4f, PFNGLVERTEXATTRIB4FPROC)                                                             \
    X(glVertexAttribPointer, PFNGLVERTEXATTRIBPOINTERPROC)                                                   \
    X(glViewport, PFNGLVIEWPORTPROC)                                                                         \
    X(glGenQueries, PFNGLGENQUERIESPROC)                                                                     \
    X(glDeleteQueries, PFNGLDELETEQUERIESPROC)                                                               \
    X(glBeginQuery, PFNGLBEGINQUERYPROC)                                                                     \
    X(glEndQuery, PFNGLENDQUERYPROC)                                                                         \
    X(glBindVertexArray, PFNGLBINDVERTEXARRAYPROC)                                                           \
    X(glIsVertexArray, PFNGLISVERTEXARRAYPROC)                                                               \
    X(glDeleteVertexArrays, PFNGLDELETEVERTEXARRAYSPROC)                                                     \
    X(glGenVertexArrays, PFNGLGENVERTEXARRAYSPROC)                                                           \
    X(glBeginTransformFeedback, PFNGLBEGINTRANSFORMFEEDBACKPROC)                                             \
    X(glEndTransformFeedback, PFNGLENDTRANSFORMFEEDBACKPROC)                                                 \
    X(glTransformFeedbackVaryings, PFNGLTRANSFORMFEEDBACKVARYINGSPROC)                                       \
    X(glBindTransformFeedback, PFNGLBINDTRANSFORMFEEDBACKPROC)                                               \
    X(glDeleteTransformFeedbacks, PFNGLDELETETRANSFORMFEEDBACKSPROC)                                         \
    X(glGenTransformFeedbacks, PFNGLGENTRANSFORMFEEDBACKSPROC)                                               \
    X(glTexImage3D, PFNGLTEXIMAGE3DPROC)                                                                     \
    X(glTexSubImage3D, PFNGLTEXSUBIMAGE3DPROC)                                                               \
    X(glCompressedTexSubImage3D, PFNGLCOMPRESSEDTEXSUBIMAGE3DPROC)                                           \
    X(glCompressedTexImage3D, PFNGLCOMPRESSEDTEXIMAGE3DPROC)                                                 \
    X(glTexStorage2D, PFNGLTEXSTORAGE2DPROC)                                                                 \
    X(glTexStorage3D, PFNGLTEXSTORAGE3DPROC)                                                                 \
    X(glBlitFramebuffer, PFNGLBLITFRAMEBUFFERPROC)                                                           \
    X(glRenderbufferStorageMultisample, PFNGLRENDERBUFFERSTORAGEMULTISAMPLEPROC)                             \
    X(glGetStringi, PFNGLGETSTRINGIPROC)                                                                     \
    X(glGetIntegeri_v, PFNGLGETINTEGERI_VPROC)                                                               \
    X(glMapBufferRange, PFNGLMAPBUFFERRANGEPROC)                                                             \
    X(glUnmapBuffer, PFNGLUNMAPBUFFERPROC)                                                                   \
    X(glFlushMappedBufferRange, PFNGLFLUSHMAPPEDBUFFERRANGEPROC)                                             \
    X(glInvalidateFramebuffer, PFNGLINVALIDATEFRAMEBUFFERPROC)                                               \
    X(glDrawArraysInstanced, PFNGLDRAWARRAYSINSTANCEDPROC)                                                   \
    X(glDrawElementsInstanced, PFNGLDRAWELEMENTSINSTANCEDPROC)                                               \
    X(glCopyBufferSubData, PFNGLCOPYBUFFERSUBDATAPROC)                                                       \
    X(glDrawBuffers, PFNGLDRAWBUFFERSPROC)                                                                   \
    X(glReadBuffer, PFNGLREADBUFFERPROC)                                                                     \
    X(glFramebufferTextureLayer, PFNGLFRAMEBUFFERTEXTURELAYERPROC)                                           \
    X(glFramebufferTexture, PFNGLFRAMEBUFFERTEXTUREPROC)                                                     \
    X(glBindBufferBase, PFNGLBINDBUFFERBASEPROC)                                                             \
    X(glGetActiveUniformsiv, PFNGLGETACTIVEUNIFORMSIVPROC)                                                   \
    X(glGetUniformBlockIndex, PFNGLGETUNIFORMBLOCKINDEXPROC)                                                 \
    X(glGetActiveUniformBlockiv, PFNGLGETACTIVEUNIFORMBLOCKIVPROC)                                           \
    X(glGetActiveUniformBlockName, PFNGLGETACTIVEUNIFORMBLOCKNAMEPROC)                                       \
    X(glUniformBlockBinding, PFNGLUNIFORMBLOCKBINDINGPROC)                                                   \
    X(glVertexAttribIPointer, PFNGLVERTEXATTRIBIPOINTERPROC)                                                 \
    X(glGetProgramBinary, PFNGLGETPROGRAMBINARYPROC)                                                         \
    X(glProgramBinary, PFNGLPROGRAMBINARYPROC)                                                               \
    X(glProgramParameteri, PFNGLPROGRAMPARAMETERIPROC)                                                       \
    X(glGenSamplers, PFNGLGENSAMPLERSPROC)                                                                   \
    X(glDeleteSamplers, PFNGLDELETESAMPLERSPROC)                                                             \
    X(glBindSampler, PFNGLBINDSAMPLERPROC)                                                                   \
    X(glSamplerParameteri, PFNGLSAMPLERPARAMETERIPROC)                                                       \
    X(glGetInternalformativ, PFNGLGETINTERNALFORMATIVPROC)                                                   \
    X(glFenceSync, PFNGLFENCESYNCPROC)                                                                       \
    X(glClientWaitSync, PFNGLCLIENTWAITSYNCPROC)                                                             \
    X(glDeleteSync, PFNGLDELETESYNCPROC)                                                                     \
    X(glProgramUniform1fv, PFNGLPROGRAMUNIFORM1FVPROC)                                                       \
    X(glProgramUniform1iv, PFNGLPROGRAMUNIFORM1IVPROC)                                                       \
    X(glProgramUniform2fv, PFNGLPROGRAMUNIFORM2FVPROC)                                                       \
    X(glProgramUniform2iv, PFNGLPROGRAMUNIFORM2IVPROC)                                                       \
    X(glProgramUniform3fv, PFNGLPROGRAMUNIFORM3FVPROC)                                                       \
    X(glProgramUniform3iv, PFNGLPROGRAMUNIFORM3IVPROC)                                                       \
    X(glProgramUniform4fv, PFNGLPROGRAMUNIFORM4FVPROC)                                                       \
    X(glProgramUniform4iv, PFNGLPROGRAMUNIFORM4IVPROC)                                                       \
    X(glProgramUniformMatrix2fv, PFNGLPROGRAMUNIFORMMATRIX2FVPROC)                                           \
    X(glProgramUniformMatrix3fv, PFNGLPROGRAMUNIFORMMATRIX3FVPROC)                                           \
    X(glProgramUniformMatrix4fv, PFNGLPROGRAMUNIFORMMATRIX4FVPROC)                                           \
    X(glProgramUniformMatrix2x3fv, PFNGLPROGRAMUNIFORMMATRIX2X3FVPROC)                                       \
    X(glProgramUniformMatrix3x2fv, PFNGLPROGRAMUNIFORMMATRIX3X2FVPROC)                                       \
    X(glProgramUniformMatrix2x4fv, PFNGLPROGRAMUNIFORMMATRIX2X4FVPROC)                                       \
    X(glProgramUniformMatrix4x2fv, PFNGLPROGRAMUNIFORMMATRIX4X2FVPROC)                                       \
    X(glProgramUniformMatrix3x4fv, PFNGLPROGRAMUNIFORMMATRIX3X4FVPROC)                                       \
    X(glProgramUniformMatrix4x3fv, PFNGLPROGRAMUNIFORMMATRIX4X3FVPROC)                                       \
    X(glProgramUniform1uiv, PFNGLPROGRAMUNIFORM1UIVPROC)                                                     \
    X(glProgramUniform2uiv, PFNGLPROGRAMUNIFORM2UIVPROC)                                                     \
    X(glProgramUniform3uiv, PFNGLPROGRAMUNIFORM3UIVPROC)                                                     \
    X(glProgramUniform4uiv, PFNGLPROGRAMUNIFORM4UIVPROC)                                                     \
    X(glBindImageTexture, PFNGLBINDIMAGETEXTUREPROC)                                                         \
    X(glDispatchCompute, PFNGLDISPATCHCOMPUTEPROC)                                                           \
    X(glDispatchComputeIndirect, PFNGLDISPATCHCOMPUTEINDIRECTPROC)                                           \
    X(glGetProgramInterfaceiv, PFNGLGETPROGRAMINTERFACEIVPROC)                                               \
    X(glGetProgramResourceName, PFNGLGETPROGRAMRESOURCENAMEPROC)                                             \
    X(glGetProgramResourceiv, PFNGLGETPROGRAMRESOURCEIVPROC)                                                 \
    X(glDrawArraysIndirect, PFNGLDRAWARRAYSINDIRECTPROC)                                                     \
    X(glDrawElementsIndirect, PFNGLDRAWELEMENTSINDIRECTPROC)                                                 \
    X(glMemoryBarrier, PFNGLMEMORYBARRIERPROC)                                                               \
    X(glPatchParameteri, PFNGLPATCHPARAMETERIPROC)                                                           \
    X(glCopyImageSubData, PFNGLCOPYIMAGESUBDATAPROC)                                                         \
    X(glGetQueryObjectui64v, PFNGLGETQUERYOBJECTUI64VEXTPROC)                                                \
    X(glDrawBuffer, PFNGLDRAWBUFFERSKPROC)                                                                   \
    X(glPolygonMode, PFNGLPOLYGONMODESKPROC)                                                                 \
    X(glClearDepth, PFNGLCLEARDEPTHSKPROC)                                                                   \
    X(glDrawElementsBaseVertex, PFNGLDRAWELEMENTSBASEVERTEXPROC)                                             \
    X(glDrawElementsInstancedBaseVertex, PFNGLDRAWELEMENTSINSTANCEDBASEVERTEXPROC)                           \
    X(glBlendFuncSeparatei, PFNGLBLENDFUNCSEPARATEIPROC)                                                     \
    X(glBlendEquationi, PFNGLBLENDEQUATIONIPROC)                                                             \
    X(glBlendEquationSeparatei, PFNGLBLENDEQUATIONSEPARATEIPROC)                                             \
    X(glColorMaski, PFNGLCOLORMASKIPROC)                                                                     \
    X(glFramebufferTexture2DMultisample, PFNGLFRAMEBUFFERTEXTURE2DMULTISAMPLEEXTPROC)                        \
    X(glResolveMultisampleFramebufferAPPLE, PFNGLRESOLVEMULTISAMPLEFRAMEBUFFERAPPLEPROC)                     \
    X(glDebugMessageControl, PFNGLDEBUGMESSAGECONTROLPROC)                                                   \
    X(glDebugMessageCallback, PFNGLDEBUGMESSAGECALLBACKPROC)                                                 \
    X(glDebugMessageInsert, PFNGLDEBUGMESSAGEINSERTPROC)                                                     \
    X(glObjectLabel, PFNGLOBJECTLABELPROC)                                                                   \
    X(glGetObjectLabel, PFNGLGETOBJECTLABELPROC)                                                             \
    X(glPushDebugGroup, PFNGLPUSHDEBUGGROUPPROC)                                                             \
    X(glPopDebugGroup, PFNGLPOPDEBUGGROUPPROC)                                                               \
    X(glPushGroupMarkerEXT, PFNGLPUSHGROUPMARKEREXTPROC)                                                     \
    X(glPopGroupMarkerEXT, PFNGLPOPGROUPMARKEREXTPROC)                                                       \
    X(glLabelObjectEXT, PFNGLLABELOBJECTEXTPROC)                                                             \
    X(glGetObjectLabelEXT, PFNGLGETOBJECTLABELEXTPROC)                                                       \
    X(glMapBuffer, PFNGLMAPBUFFEROESPROC)                                                                    \
    X(glTexPageCommitment, PFNGLTEXPAGECOMMITMENTEXTPROC)                                                    \
    X(glBlendBarrier, PFNGLBLENDBARRIERPROC)

// Holds bare addresses and owns nothing: copying it copies the pointers, and there is nothing to
// release. The members share their names with the GL functions in the headers, so gl.glClear goes
// through this table, whereas an unqualified glClear means the function the headers declare and
// bypasses the table. Which members are usable depends on the context level. For example
// glGetStringi is not part of ES 2.0, and calling a null member is undefined behaviour. A non-null
// pointer is no proof of support either, as EGL may return an address for a function the context
// cannot run.
struct GLEntryPointsGLES
{
// Turns a row into a member declaration, with the two arguments swapped into C++ order: X(glClear,
// PFNGLCLEARPROC) becomes PFNGLCLEARPROC glClear = nullptr; with the semicolon included. The
// initialiser matters because GLDispatchGLES has a defaulted constructor; without it the pointers
// would hold indeterminate values and a null test before loading would mean nothing.
#define SK_GLES_DECLARE_ENTRY(name, type) type name = nullptr;
    // Needs no semicolon of its own, since each expanded row brings one. The whole list expands on
    // this one line, so the compiler may report a misspelt pointer type or a function listed twice
    // here and not at the row that caused it. The helper macro is undefined straight afterwards,
    // but the list stays defined, so other code can expand it with a different X, for instance one
    // that turns each name into a string.
    SK_GLES_ENTRY_POINTS(SK_GLES_DECLARE_ENTRY)
#undef SK_GLES_DECLARE_ENTRY
};
