#version 300 es
#ifdef VERTEX
uniform highp mat4 glstate_matrix_mvp;
layout(std140) uniform VexelPerMaterial
{
    mediump vec4 _Color;
    highp mat4 _Transform;
    highp vec4 _Offsets[2];
};
in highp vec4 in_POSITION0;
in mediump vec4 in_COLOR0;
in highp vec2 in_TEXCOORD0;
out mediump vec4 vs_COLOR0;
void main()
{
    gl_Position = glstate_matrix_mvp * (_Transform * in_POSITION0 + _Offsets[1]);
    vs_COLOR0 = in_COLOR0 * _Color + vec4(in_TEXCOORD0, 0.0, 0.0);
}
#endif
#ifdef FRAGMENT
precision mediump float;
uniform lowp samplerCube _Cube;
uniform lowp sampler2D _Ramp;
in mediump vec4 vs_COLOR0;
layout(location = 0) out mediump vec4 SV_Target0;
void main()
{
    mediump vec4 color = vs_COLOR0 * texture(_Cube, vs_COLOR0.xyz) * texture(_Ramp, vs_COLOR0.xy);
#ifdef FOG_LINEAR
    color.rgb *= 0.5;
#endif
    SV_Target0 = color;
}
#endif
