#version 300 es
// A surface lit by its light probes alone (the first two bands of its spherical harmonics in the
// direction of the normal, tinted). Under INSTANCING_ON each instance reads its world matrix and
// its spherical harmonics from the per-instance arrays.
#ifdef VERTEX
#ifdef INSTANCING_ON
uniform highp mat4 vexel_MatrixVP;
uniform highp float vexel_BaseInstanceID;
layout(std140) uniform VexelInstancing0
{
    highp mat4 vexel_ObjectToWorldArray[16];
    mediump vec4 vexel_SHArArray[16];
    mediump vec4 vexel_SHAgArray[16];
    mediump vec4 vexel_SHAbArray[16];
};
#else
uniform highp mat4 glstate_matrix_mvp;
uniform highp mat4 vexel_ObjectToWorld;
uniform mediump vec4 vexel_SHAr;
uniform mediump vec4 vexel_SHAg;
uniform mediump vec4 vexel_SHAb;
#endif
in highp vec4 in_POSITION0;
in highp vec3 in_NORMAL0;
out mediump vec3 vs_COLOR;
void main()
{
#ifdef INSTANCING_ON
    int instance = gl_InstanceID + int(vexel_BaseInstanceID);
    highp mat4 world = vexel_ObjectToWorldArray[instance];
    gl_Position = vexel_MatrixVP * (world * in_POSITION0);
    mediump vec4 shr = vexel_SHArArray[instance];
    mediump vec4 shg = vexel_SHAgArray[instance];
    mediump vec4 shb = vexel_SHAbArray[instance];
#else
    highp mat4 world = vexel_ObjectToWorld;
    gl_Position = glstate_matrix_mvp * in_POSITION0;
    mediump vec4 shr = vexel_SHAr;
    mediump vec4 shg = vexel_SHAg;
    mediump vec4 shb = vexel_SHAb;
#endif
    vec4 n = vec4(normalize(mat3(world) * in_NORMAL0), 1.0);
    vs_COLOR = max(vec3(dot(shr, n), dot(shg, n), dot(shb, n)), vec3(0.0));
}
#endif
#ifdef FRAGMENT
precision mediump float;
uniform mediump vec4 _Color;
in mediump vec3 vs_COLOR;
layout(location = 0) out mediump vec4 SV_Target0;
void main()
{
    SV_Target0 = vec4(vs_COLOR * _Color.rgb, 1.0);
}
#endif
