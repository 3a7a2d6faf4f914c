#version 100
// One face of a six-sided sky, unlit: the pass's keyword SKYBOX_<FACE> picks the face's texture
// ("_FrontTex", "_BackTex", "_LeftTex", "_RightTex", "_UpTex" or "_DownTex").
// The OpenGL ES 2 text (GLSL ES 1.00) of the same program.
#ifdef VERTEX
uniform highp mat4 glstate_matrix_mvp;
attribute highp vec4 in_POSITION0;
attribute highp vec2 in_TEXCOORD0;
varying highp vec2 vs_TEXCOORD0;
void main()
{
    gl_Position = glstate_matrix_mvp * in_POSITION0;
    vs_TEXCOORD0 = in_TEXCOORD0;
}
#endif
#ifdef FRAGMENT
precision mediump float;
#if defined(SKYBOX_FRONT)
#define FACE_TEXTURE _FrontTex
#elif defined(SKYBOX_BACK)
#define FACE_TEXTURE _BackTex
#elif defined(SKYBOX_LEFT)
#define FACE_TEXTURE _LeftTex
#elif defined(SKYBOX_RIGHT)
#define FACE_TEXTURE _RightTex
#elif defined(SKYBOX_UP)
#define FACE_TEXTURE _UpTex
#elif defined(SKYBOX_DOWN)
#define FACE_TEXTURE _DownTex
#endif
uniform lowp sampler2D FACE_TEXTURE;
varying highp vec2 vs_TEXCOORD0;
void main()
{
    gl_FragColor = texture2D(FACE_TEXTURE, vs_TEXCOORD0);
}
#endif
