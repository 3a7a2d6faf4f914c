#version 300 es
// A mirror: the first reflection probe's cube seen along the view ray reflected about the normal,
// tinted.
#ifdef VERTEX
uniform highp mat4 glstate_matrix_mvp;
uniform highp mat4 vexel_ObjectToWorld;
in highp vec4 in_POSITION0;
in highp vec3 in_NORMAL0;
out highp vec3 vs_WORLDPOS;
out highp vec3 vs_NORMAL;
void main()
{
    gl_Position = glstate_matrix_mvp * in_POSITION0;
    vs_WORLDPOS = (vexel_ObjectToWorld * in_POSITION0).xyz;
    vs_NORMAL = normalize(mat3(vexel_ObjectToWorld) * in_NORMAL0);
}
#endif
#ifdef FRAGMENT
precision highp float;
uniform lowp samplerCube vexel_SpecCube0;
uniform highp vec3 _WorldSpaceCameraPos;
uniform mediump vec4 _Color;
in highp vec3 vs_WORLDPOS;
in highp vec3 vs_NORMAL;
layout(location = 0) out mediump vec4 SV_Target0;
void main()
{
    vec3 view = normalize(vs_WORLDPOS - _WorldSpaceCameraPos);
    vec3 direction = reflect(view, normalize(vs_NORMAL));
    SV_Target0 = vec4(textureLod(vexel_SpecCube0, direction, 0.0).rgb * _Color.rgb, 1.0);
}
#endif
