#version 100
// GUI text: glyph quads whose coverage is the font texture's alpha, in their vertex colour times
// _Color, cut by the GUI clip texture (opaque inside the visible rectangle the clip-texture matrix
// maps onto it), blended over what is behind them.
// The OpenGL ES 2 text (GLSL ES 1.00) of the same program.
#ifdef VERTEX
uniform highp mat4 glstate_matrix_mvp;
uniform highp mat4 glstate_matrix_modelview0;
uniform highp mat4 _GUIClipTextureMatrix;
uniform highp vec4 _MainTex_ST;
attribute highp vec4 in_POSITION0;
attribute mediump vec4 in_COLOR0;
attribute highp vec2 in_TEXCOORD0;
varying mediump vec4 vs_COLOR0;
varying highp vec2 vs_TEXCOORD0;
varying highp vec2 vs_TEXCOORD1;
void main()
{
    vs_TEXCOORD1 = (_GUIClipTextureMatrix * (glstate_matrix_modelview0 * in_POSITION0)).xy;
    gl_Position = glstate_matrix_mvp * in_POSITION0;
    vs_COLOR0 = in_COLOR0;
    vs_TEXCOORD0 = in_TEXCOORD0 * _MainTex_ST.xy + _MainTex_ST.zw;
}
#endif
#ifdef FRAGMENT
precision mediump float;
uniform lowp sampler2D _MainTex;
uniform lowp sampler2D _GUIClipTexture;
uniform mediump vec4 _Color;
varying mediump vec4 vs_COLOR0;
varying highp vec2 vs_TEXCOORD0;
varying highp vec2 vs_TEXCOORD1;
void main()
{
    mediump float coverage = texture2D(_MainTex, vs_TEXCOORD0).a * texture2D(_GUIClipTexture, vs_TEXCOORD1).a;
    gl_FragColor = vec4(vs_COLOR0.rgb, vs_COLOR0.a * coverage) * _Color;
}
#endif
