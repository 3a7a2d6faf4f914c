#version 300 es
// The camera's depth-normals texture of opaque surfaces: the view-space normal in red and green
// (stereographic projection from the camera's back, 0.5 each for a surface facing the camera) and
// the view depth as a fraction of the far plane in blue and alpha (blue the coarse part, alpha the
// fine part: depth = blue + alpha / 255).
#ifdef VERTEX
uniform highp mat4 glstate_matrix_mvp;
uniform highp mat4 vexel_ObjectToWorld;
uniform highp mat4 vexel_WorldToObject;
uniform highp mat4 vexel_MatrixV;
uniform highp vec4 _ProjectionParams;
in highp vec4 in_POSITION0;
in highp vec3 in_NORMAL0;
out highp vec4 vs_NORMAL_DEPTH;
void main()
{
    gl_Position = glstate_matrix_mvp * in_POSITION0;
    highp vec3 worldNormal = in_NORMAL0 * mat3(vexel_WorldToObject);
    highp vec3 viewNormal = mat3(vexel_MatrixV) * worldNormal;
    highp float viewZ = (vexel_MatrixV * (vexel_ObjectToWorld * in_POSITION0)).z;
    vs_NORMAL_DEPTH = vec4(viewNormal, -viewZ * _ProjectionParams.w);
}
#endif
#ifdef FRAGMENT
precision highp float;
in highp vec4 vs_NORMAL_DEPTH;
layout(location = 0) out highp vec4 SV_Target0;
void main()
{
    highp vec3 n = normalize(vs_NORMAL_DEPTH.xyz);
    highp vec2 normal = n.xy / (max(n.z + 1.0, 1e-4) * 1.7777) * 0.5 + 0.5;
    highp float d = clamp(vs_NORMAL_DEPTH.w, 0.0, 1.0 - 1.0 / 65025.0);
    highp vec2 depth = fract(vec2(1.0, 255.0) * d);
    depth.x -= depth.y / 255.0;
    SV_Target0 = vec4(normal, depth);
}
#endif
