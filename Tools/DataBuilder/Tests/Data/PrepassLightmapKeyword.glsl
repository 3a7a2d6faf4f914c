#version 300 es
// Shows the legacy deferred final pass's lightmap keyword: red under LIGHTMAP_ON, blue without it.
// PREPASS_BASE writes the normals.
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
precision highp float;
in mediump vec3 vs_NORMAL;
layout(location = 0) out mediump vec4 SV_Target0;
void main()
{
#if defined(PREPASS_BASE)
    SV_Target0 = vec4(normalize(vs_NORMAL) * 0.5 + 0.5, 0.0);
#elif defined(LIGHTMAP_ON)
    SV_Target0 = vec4(1.0, 0.0, 0.0, 1.0);
#else
    SV_Target0 = vec4(0.0, 0.0, 1.0, 1.0);
#endif
}
#endif
