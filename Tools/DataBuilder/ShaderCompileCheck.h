#pragma once
// The shader builder's check of GLSL programs on the machine's OpenGL ES driver (Mesa): each
// variant's text is split into its VERTEX and FRAGMENT stages the way the OpenGL ES device splits
// it, compiled and linked, and the linked program is reflected into what the builder stores with
// the variant: its texture parameters (units in the order the driver lists the samplers) and its
// uniform blocks with their members. A stage or link that fails gives the driver's log.
//
// The check needs a GL context on the calling thread: Begin makes the master context when none
// exists (and End destroys it again) or makes the existing one current. Without an EGL display it
// is unavailable.
//
// Thread rules: one thread, between Begin and End.
#include <cstdint>
#include <string>
#include <vector>

struct GLSLReflection
{
    struct Texture
    {
        std::string name;
        int32_t unit;
        int32_t dimension; // TextureDimension
    };
    struct Member
    {
        std::string name;
        int32_t type;    // 0 float, 1 int, 2 bool, 5 unsigned int
        int32_t rows;    // 1 for vectors
        int32_t columns; // components per row
        bool isMatrix;
        int32_t arraySize; // 0 when not an array
        int32_t offset;    // bytes into the block
    };
    struct Block
    {
        std::string name;
        int32_t size;
        std::vector<Member> members;
    };
    std::vector<Texture> textures;
    std::vector<Block> blocks;
};

class GLESProgramCheck
{
public:
    GLESProgramCheck() = default;
    ~GLESProgramCheck();
    GLESProgramCheck(const GLESProgramCheck&) = delete;
    GLESProgramCheck& operator=(const GLESProgramCheck&) = delete;

    // False when no context can be had (why in `error`).
    bool Begin(std::string& error);
    void End();
    bool IsActive() const { return m_Active; }

    // Compiles and links the text; false with the driver's log in `error`.
    bool Link(const std::string& source, GLSLReflection& reflection, std::string& error);

private:
    bool m_Active = false;
    bool m_OwnsContext = false;
};

// Whether the machine can give the check a display (an EGL display can be opened).
bool IsGLESProgramCheckAvailable();
