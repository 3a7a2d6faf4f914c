#version 300 es
// The shadow-caster pass of the lit shaders: depth from the light's view with the constant bias of
// "vexel_LightShadowBias".x added in clip space; with SHADOWS_CUBE (point lights) the distance to
// the light scaled by "_LightPositionRange".w goes to the colour target. Without a shadow keyword
// (the camera's depth texture) the depth alone.
#ifdef VERTEX
uniform highp mat4 glstate_matrix_mvp;
uniform highp vec4 vexel_LightShadowBias;
#ifdef SHADOWS_CUBE
uniform highp mat4 vexel_ObjectToWorld;
out highp vec3 vs_WORLD;
#endif
in highp vec4 in_POSITION0;
void main()
{
    gl_Position = glstate_matrix_mvp * in_POSITION0;
#ifdef SHADOWS_CUBE
    vs_WORLD = (vexel_ObjectToWorld * in_POSITION0).xyz;
#else
    gl_Position.z += vexel_LightShadowBias.x * gl_Position.w;
#endif
}
#endif
#ifdef FRAGMENT
precision highp float;
#ifdef SHADOWS_CUBE
uniform highp vec4 _LightPositionRange;
uniform highp vec4 vexel_LightShadowBias;
in highp vec3 vs_WORLD;
#endif
layout(location = 0) out highp vec4 SV_Target0;
void main()
{
#ifdef SHADOWS_CUBE
    SV_Target0 = vec4(length(vs_WORLD - _LightPositionRange.xyz) * _LightPositionRange.w + vexel_LightShadowBias.x);
#else
    SV_Target0 = vec4(0.0);
#endif
}
#endif
