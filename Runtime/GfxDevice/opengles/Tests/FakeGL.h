#pragma once
// A scripted GL for the capability and format tests: a loader whose functions answer from the
// fields below (version, strings, extension list, integer limits, framebuffer completeness).
#include <map>
#include <string>
#include <vector>
#include "Runtime/GfxDevice/opengles/GLEntryPointsGLES.h"

struct FakeGL
{
    std::string vendor = "Fake Vendor";
    std::string renderer = "Fake Renderer";
    std::string version = "OpenGL ES 3.0 Fake";
    GLint major = 3;
    GLint minor = 0;
    std::vector<std::string> extensions;
    std::map<GLenum, GLint> integers;
    GLenum framebufferStatus = GL_FRAMEBUFFER_COMPLETE;
    std::vector<GLenum> errors; // glGetError answers from the front
    std::string extensionText;  // the GL_EXTENSIONS string (built from extensions)
};

// The active fake (one at a time); the constructor installs it, the destructor removes it.
class ScopedFakeGL
{
public:
    ScopedFakeGL();
    ~ScopedFakeGL();
    FakeGL state;
};

void* FakeGLLoader(const char* name);
