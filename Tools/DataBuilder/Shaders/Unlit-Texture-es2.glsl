#version 100
// A texture without lighting; FOG_LINEAR blends towards the fog colour with depth.
// The OpenGL ES 2 text (GLSL ES 1.00) of the same program.
#ifdef VERTEX
uniform highp mat4 glstate_matrix_mvp;
uniform highp vec4 _MainTex_ST;
#ifdef FOG_LINEAR
uniform highp vec4 vexel_FogParams;
varying highp float vs_FOG;
#endif
attribute highp vec4 in_POSITION0;
attribute highp vec2 in_TEXCOORD0;
varying highp vec2 vs_TEXCOORD0;
void main()
{
    gl_Position = glstate_matrix_mvp * in_POSITION0;
    vs_TEXCOORD0 = in_TEXCOORD0 * _MainTex_ST.xy + _MainTex_ST.zw;
#ifdef FOG_LINEAR
    vs_FOG = clamp(gl_Position.z * vexel_FogParams.z + vexel_FogParams.w, 0.0, 1.0);
#endif
}
#endif
#ifdef FRAGMENT
precision mediump float;
uniform lowp sampler2D _MainTex;
#ifdef FOG_LINEAR
uniform mediump vec4 vexel_FogColor;
varying highp float vs_FOG;
#endif
varying highp vec2 vs_TEXCOORD0;
void main()
{
    mediump vec4 color = texture2D(_MainTex, vs_TEXCOORD0);
#ifdef FOG_LINEAR
    color.rgb = mix(vexel_FogColor.rgb, color.rgb, vs_FOG);
#endif
    gl_FragColor = color;
}
#endif
