#version 300 es
// One mip level of one cube face: level "_Level" of _TexA and _TexB mixed by "_value" (0 all A,
// 1 all B) in the direction of the quad's texture coordinate.
#ifdef VERTEX
uniform highp mat4 glstate_matrix_mvp;
in highp vec4 in_POSITION0;
in highp vec3 in_TEXCOORD0;
out highp vec3 vs_TEXCOORD0;
void main()
{
    gl_Position = glstate_matrix_mvp * in_POSITION0;
    vs_TEXCOORD0 = in_TEXCOORD0;
}
#endif
#ifdef FRAGMENT
precision mediump float;
uniform lowp samplerCube _TexA;
uniform lowp samplerCube _TexB;
uniform mediump float _value;
uniform mediump float _Level;
in highp vec3 vs_TEXCOORD0;
layout(location = 0) out mediump vec4 SV_Target0;
void main()
{
    mediump vec4 a = textureLod(_TexA, vs_TEXCOORD0, _Level);
    mediump vec4 b = textureLod(_TexB, vs_TEXCOORD0, _Level);
    SV_Target0 = mix(a, b, _value);
}
#endif
