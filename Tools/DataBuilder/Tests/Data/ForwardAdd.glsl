#version 300 es
// A tinted surface: the base pass lit by the main directional light and the ambient light, the
// additive pass (POINT) by one point light whose attenuation falls from 1 at the light to 0 at its
// range.
#ifdef VERTEX
uniform highp mat4 glstate_matrix_mvp;
uniform highp mat4 vexel_ObjectToWorld;
in highp vec4 in_POSITION0;
in highp vec3 in_NORMAL0;
out highp vec3 vs_WORLD;
out mediump vec3 vs_NORMAL;
void main()
{
    gl_Position = glstate_matrix_mvp * in_POSITION0;
    vs_WORLD = (vexel_ObjectToWorld * in_POSITION0).xyz;
    vs_NORMAL = normalize(mat3(vexel_ObjectToWorld) * in_NORMAL0);
}
#endif
#ifdef FRAGMENT
precision mediump float;
uniform mediump vec4 _Color;
uniform highp vec4 _WorldSpaceLightPos0;
uniform mediump vec4 _LightColor0;
#ifdef POINT
uniform highp mat4 vexel_WorldToLight;
#else
uniform mediump vec4 glstate_lightmodel_ambient;
#endif
in highp vec3 vs_WORLD;
in mediump vec3 vs_NORMAL;
layout(location = 0) out mediump vec4 SV_Target0;
void main()
{
    mediump vec3 n = normalize(vs_NORMAL);
#ifdef POINT
    highp vec3 toLight = _WorldSpaceLightPos0.xyz - vs_WORLD;
    highp vec3 inLight = (vexel_WorldToLight * vec4(vs_WORLD, 1.0)).xyz;
    mediump float attenuation = clamp(1.0 - dot(inLight, inLight), 0.0, 1.0);
    mediump float diffuse = max(dot(n, normalize(toLight)), 0.0) * attenuation;
    SV_Target0 = vec4(_Color.rgb * _LightColor0.rgb * diffuse, 0.0);
#else
    mediump float diffuse = max(dot(n, normalize(_WorldSpaceLightPos0.xyz)), 0.0);
    SV_Target0 = vec4(_Color.rgb * (_LightColor0.rgb * diffuse + glstate_lightmodel_ambient.rgb * 2.0), 1.0);
#endif
}
#endif
