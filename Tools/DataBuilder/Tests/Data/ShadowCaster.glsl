#version 300 es
// The shadow-caster pass: depth from the light's view with the constant bias of
// "vexel_LightShadowBias".x added in clip space; with SHADOWS_CUBE (point lights) the distance to
// the light scaled by "_LightPositionRange".w goes to the colour target.
#ifdef VERTEX
uniform highp mat4 glstate_matrix_mvp;
uniform highp mat4 vexel_ObjectToWorld;
uniform highp vec4 vexel_LightShadowBias;
in highp vec4 in_POSITION0;
out highp vec3 vs_WORLD;
void main()
{
    gl_Position = glstate_matrix_mvp * in_POSITION0;
    vs_WORLD = (vexel_ObjectToWorld * in_POSITION0).xyz;
#ifndef SHADOWS_CUBE
    gl_Position.z += vexel_LightShadowBias.x * gl_Position.w;
#endif
}
#endif
#ifdef FRAGMENT
precision highp float;
uniform highp vec4 _LightPositionRange;
uniform highp vec4 vexel_LightShadowBias;
in highp vec3 vs_WORLD;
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
