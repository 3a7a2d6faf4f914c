/*
 * Answers a small set of GL entry points from the fields of one FakeGL, so code that loads its
 * functions through FakeGLLoader sees a scripted context. The loader finds a name in a fixed table
 * of free functions. GL signatures carry no user pointer, so those functions reach the state
 * through a file-level pointer, set by ScopedFakeGL for its lifetime. A ScopedFakeGL must be alive
 * whenever a function that reads state is called; looking a name up needs none.
 */
#include "Runtime/GfxDevice/opengles/Tests/FakeGL.h"
#include <cstring>

namespace
{
ScopedFakeGL* s_Fake = nullptr;

FakeGL& Fake()
{
    return s_Fake->state;
}

const GLubyte* GL_APIENTRY FakeGetString(GLenum name)
{
    FakeGL& gl = Fake();
    switch (name)
    {
    case GL_VENDOR:
        return reinterpret_cast<const GLubyte*>(gl.vendor.c_str());
    case GL_RENDERER:
        return reinterpret_cast<const GLubyte*>(gl.renderer.c_str());
    case GL_VERSION:
        return reinterpret_cast<const GLubyte*>(gl.version.c_str());
    case GL_EXTENSIONS:
        // Rebuilt on each query, so a test may change the list between calls. The text is kept in
        // the state because the caller receives a bare pointer, good until the next GL_EXTENSIONS
        // query. The entries "a" and "b" give "a b".
        gl.extensionText.clear();
        for (const std::string& extension : gl.extensions)
            gl.extensionText += (gl.extensionText.empty() ? "" : " ") + extension;
        return reinterpret_cast<const GLubyte*>(gl.extensionText.c_str());
    default:
        return nullptr;
    }
}

const GLubyte* GL_APIENTRY FakeGetStringi(GLenum name, GLuint index)
{
    FakeGL& gl = Fake();
    if (name != GL_EXTENSIONS || index >= gl.extensions.size())
        return nullptr;
    return reinterpret_cast<const GLubyte*>(gl.extensions[index].c_str());
}

void GL_APIENTRY FakeGetIntegerv(GLenum name, GLint* value)
{
    FakeGL& gl = Fake();
    if (name == GL_MAJOR_VERSION)
        *value = gl.major;
    else if (name == GL_MINOR_VERSION)
        *value = gl.minor;
    else if (name == GL_NUM_EXTENSIONS)
        *value = GLint(gl.extensions.size());
    else
    {
        // find, unlike operator[], adds no entry for an unscripted limit, which reads as 0.
        auto found = gl.integers.find(name);
        *value = found != gl.integers.end() ? found->second : 0;
    }
}

GLenum GL_APIENTRY FakeGetError()
{
    FakeGL& gl = Fake();
    if (gl.errors.empty())
        return GL_NO_ERROR;
    // Each call takes one error off the list, so a loop that drains errors until GL_NO_ERROR ends.
    const GLenum error = gl.errors.front();
    gl.errors.erase(gl.errors.begin());
    return error;
}

GLenum GL_APIENTRY FakeCheckFramebufferStatus(GLenum)
{
    return Fake().framebufferStatus;
}

void GL_APIENTRY FakeGenNames(GLsizei count, GLuint* names)
{
    // A count of 3 gives 1, 2, 3. Numbering restarts with each call, so names are nonzero but
    // repeat between calls.
    for (GLsizei i = 0; i < count; ++i)
        names[i] = GLuint(i + 1);
}
void GL_APIENTRY FakeDeleteNames(GLsizei, const GLuint*) {}
void GL_APIENTRY FakeBind(GLenum, GLuint) {}
void GL_APIENTRY FakeEnum(GLenum) {}
void GL_APIENTRY FakeTexImage2D(GLenum, GLint, GLint, GLsizei, GLsizei, GLint, GLenum, GLenum, const void*) {}
void GL_APIENTRY FakeTexStorage2D(GLenum, GLsizei, GLenum, GLsizei, GLsizei) {}
void GL_APIENTRY FakeFramebufferTexture2D(GLenum, GLenum, GLenum, GLuint, GLint) {}
void GL_APIENTRY FakePrecision(GLenum, GLenum, GLint* range, GLint* precision)
{
    range[0] = range[1] = 0;
    *precision = 0;
}

struct Entry
{
    const char* name;
    void* function;
};
// Entry points with the same signature share one function. The caller must cast the pointer back
// to that signature.
const Entry kEntries[] = {
    {"glGetString", reinterpret_cast<void*>(&FakeGetString)},
    {"glGetStringi", reinterpret_cast<void*>(&FakeGetStringi)},
    {"glGetIntegerv", reinterpret_cast<void*>(&FakeGetIntegerv)},
    {"glGetError", reinterpret_cast<void*>(&FakeGetError)},
    {"glCheckFramebufferStatus", reinterpret_cast<void*>(&FakeCheckFramebufferStatus)},
    {"glGenTextures", reinterpret_cast<void*>(&FakeGenNames)},
    {"glGenFramebuffers", reinterpret_cast<void*>(&FakeGenNames)},
    {"glDeleteTextures", reinterpret_cast<void*>(&FakeDeleteNames)},
    {"glDeleteFramebuffers", reinterpret_cast<void*>(&FakeDeleteNames)},
    {"glBindTexture", reinterpret_cast<void*>(&FakeBind)},
    {"glBindFramebuffer", reinterpret_cast<void*>(&FakeBind)},
    {"glActiveTexture", reinterpret_cast<void*>(&FakeEnum)},
    {"glTexImage2D", reinterpret_cast<void*>(&FakeTexImage2D)},
    {"glTexStorage2D", reinterpret_cast<void*>(&FakeTexStorage2D)},
    {"glFramebufferTexture2D", reinterpret_cast<void*>(&FakeFramebufferTexture2D)},
    {"glGetShaderPrecisionFormat", reinterpret_cast<void*>(&FakePrecision)},
};
} // namespace

ScopedFakeGL::ScopedFakeGL()
{
    s_Fake = this;
}

ScopedFakeGL::~ScopedFakeGL()
{
    s_Fake = nullptr;
}

void* FakeGLLoader(const char* name)
{
    for (const Entry& entry : kEntries)
        if (std::strcmp(entry.name, name) == 0)
            return entry.function;
    // An unlisted name gives null, as for an entry point the driver lacks.
    return nullptr;
}
