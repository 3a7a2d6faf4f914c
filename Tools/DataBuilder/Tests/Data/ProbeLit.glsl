#version 300 es
// A surface lit by its light probes alone: the first two bands of the object's spherical
// harmonics evaluated in the direction of the normal, tinted.
#ifdef VERTEX
uniform highp mat4 glstate_matrix_mvp;
uniform highp mat4 vexel_ObjectToWorld;
in highp vec4 in_POSITION0;
in highp vec3 in_NORMAL0;
out mediump vec3 vs_NORMAL;
void main()
{
    gl_Position = glstate_matrix_mvp * in_POSITION0;
    vs_NORMAL = normalize(mat3(vexel_ObjectToWorld) * in_NORMAL0);
}
#endif
#ifdef FRAGMENT
precision mediump float;
uniform mediump vec4 _Color;
uniform mediump vec4 vexel_SHAr;
uniform mediump vec4 vexel_SHAg;
uniform mediump vec4 vexel_SHAb;
in mediump vec3 vs_NORMAL;
layout(location = 0) out mediump vec4 SV_Target0;
void main()
{
    vec4 n = vec4(normalize(vs_NORMAL), 1.0);
    vec3 sh = vec3(dot(vexel_SHAr, n), dot(vexel_SHAg, n), dot(vexel_SHAb, n));
    SV_Target0 = vec4(max(sh, vec3(0.0)) * _Color.rgb, 1.0);
}
#endif
