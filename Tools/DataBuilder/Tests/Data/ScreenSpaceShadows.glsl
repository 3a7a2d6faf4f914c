#version 300 es
// The screen-space shadow collector: each pixel's camera-space position from the camera's depth
// texture along the far-plane ray of the quad's normal, its cascade (the first split sphere that
// holds it with SHADOWS_SPLIT_SPHERES, else the view-depth band), and the shadow map sampled with
// that cascade's world-to-shadow matrix: one tap, or four with PCF_SOFT.
#ifdef VERTEX
uniform highp mat4 glstate_matrix_mvp;
in highp vec4 in_POSITION0;
in highp vec3 in_NORMAL0;
in highp vec3 in_TEXCOORD0;
out highp vec2 vs_UV;
out highp vec3 vs_RAY;
void main()
{
    gl_Position = glstate_matrix_mvp * in_POSITION0;
    vs_UV = in_TEXCOORD0.xy;
    vs_RAY = in_NORMAL0;
}
#endif
#ifdef FRAGMENT
precision highp float;
uniform highp sampler2D _CameraDepthTexture;
uniform highp sampler2DShadow _ShadowMapTexture;
uniform highp vec4 _ZBufferParams;
uniform highp mat4 vexel_CameraToWorld;
uniform highp mat4 vexel_WorldToShadow0;
uniform highp mat4 vexel_WorldToShadow1;
uniform highp mat4 vexel_WorldToShadow2;
uniform highp mat4 vexel_WorldToShadow3;
uniform highp vec4 _LightSplitsNear;
uniform highp vec4 _LightSplitsFar;
uniform highp vec4 vexel_ShadowSplitSpheres0;
uniform highp vec4 vexel_ShadowSplitSpheres1;
uniform highp vec4 vexel_ShadowSplitSpheres2;
uniform highp vec4 vexel_ShadowSplitSpheres3;
uniform highp vec4 vexel_ShadowSplitSqRadii;
uniform highp vec4 _LightShadowData;
uniform highp vec4 _ShadowOffsets0;
uniform highp vec4 _ShadowOffsets1;
uniform highp vec4 _ShadowOffsets2;
uniform highp vec4 _ShadowOffsets3;
in highp vec2 vs_UV;
in highp vec3 vs_RAY;
layout(location = 0) out highp vec4 SV_Target0;
highp vec4 CascadeWeights(highp vec3 world, highp float viewZ)
{
#ifdef SHADOWS_SPLIT_SPHERES
    highp vec3 d0 = world - vexel_ShadowSplitSpheres0.xyz;
    highp vec3 d1 = world - vexel_ShadowSplitSpheres1.xyz;
    highp vec3 d2 = world - vexel_ShadowSplitSpheres2.xyz;
    highp vec3 d3 = world - vexel_ShadowSplitSpheres3.xyz;
    highp vec4 inside = vec4(lessThan(vec4(dot(d0, d0), dot(d1, d1), dot(d2, d2), dot(d3, d3)), vexel_ShadowSplitSqRadii));
    inside.yzw = clamp(inside.yzw - inside.xyz, 0.0, 1.0);
    return inside;
#else
    return vec4(greaterThanEqual(vec4(viewZ), _LightSplitsNear)) * vec4(lessThan(vec4(viewZ), _LightSplitsFar));
#endif
}
void main()
{
    highp float depth = texture(_CameraDepthTexture, vs_UV).r;
    highp float linear01 = 1.0 / (_ZBufferParams.x * depth + _ZBufferParams.y);
    highp vec3 view = vs_RAY * linear01;
    highp vec3 world = (vexel_CameraToWorld * vec4(view, 1.0)).xyz;
    highp vec4 w = CascadeWeights(world, view.z);
    highp vec4 p = vec4(world, 1.0);
    highp vec4 coord = (vexel_WorldToShadow0 * p) * w.x + (vexel_WorldToShadow1 * p) * w.y +
                       (vexel_WorldToShadow2 * p) * w.z + (vexel_WorldToShadow3 * p) * w.w;
    highp float lit = 1.0;
    if (dot(w, vec4(1.0)) > 0.0)
    {
#ifdef PCF_SOFT
        lit = 0.25 * (texture(_ShadowMapTexture, coord.xyz + _ShadowOffsets0.xyz) +
                      texture(_ShadowMapTexture, coord.xyz + _ShadowOffsets1.xyz) +
                      texture(_ShadowMapTexture, coord.xyz + _ShadowOffsets2.xyz) +
                      texture(_ShadowMapTexture, coord.xyz + _ShadowOffsets3.xyz));
#else
        lit = texture(_ShadowMapTexture, coord.xyz);
#endif
    }
    SV_Target0 = vec4(mix(_LightShadowData.x, 1.0, lit));
}
#endif
