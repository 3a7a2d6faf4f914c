#version 100
// Copies a depth texture into the target's depth buffer (and its value into the colour).
// The OpenGL ES 2 text (GLSL ES 1.00) of the same program.
#ifdef VERTEX
uniform highp mat4 glstate_matrix_mvp;
uniform highp vec4 _MainTex_ST;
attribute highp vec4 in_POSITION0;
attribute highp vec2 in_TEXCOORD0;
varying highp vec2 vs_TEXCOORD0;
void main()
{
    gl_Position = glstate_matrix_mvp * in_POSITION0;
    vs_TEXCOORD0 = in_TEXCOORD0 * _MainTex_ST.xy + _MainTex_ST.zw;
}
#endif
#ifdef FRAGMENT
#extension GL_EXT_frag_depth : require
precision highp float;
uniform highp sampler2D _MainTex;
varying highp vec2 vs_TEXCOORD0;
void main()
{
    highp float depth = texture2D(_MainTex, vs_TEXCOORD0).r;
    gl_FragDepthEXT = depth;
    gl_FragColor = vec4(depth);
}
#endif
