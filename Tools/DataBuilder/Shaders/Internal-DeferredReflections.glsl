#version 300 es
// One reflection of the deferred reflections into the reflection buffer: each pixel's world
// position from "_CameraDepthTexture" along the ray through the drawn shape, its view ray
// reflected about the G-buffer normal (box-projected into the probe box when the probe asks for
// it), the cube "vexel_SpecCube0" sampled along it and weighted by the surface's specular colour
// (G-buffer target 1). Alpha 1 inside the box, so a probe drawn later covers an earlier one.
#ifdef VERTEX
uniform highp mat4 glstate_matrix_mvp;
uniform highp mat4 vexel_ObjectToWorld;
uniform highp float _LightAsQuad;
in highp vec4 in_POSITION0;
in highp vec3 in_NORMAL0;
out highp vec3 vs_WORLD;
void main()
{
    gl_Position = glstate_matrix_mvp * in_POSITION0;
    vs_WORLD = mix((vexel_ObjectToWorld * in_POSITION0).xyz, in_NORMAL0, _LightAsQuad);
}
#endif
#ifdef FRAGMENT
precision highp float;
uniform highp vec4 _ScreenParams;
uniform highp sampler2D _CameraDepthTexture;
uniform highp sampler2D _CameraGBufferTexture1;
uniform highp sampler2D _CameraGBufferTexture2;
uniform highp vec4 _ZBufferParams;
uniform highp vec4 _WorldSpaceCameraPos;
uniform highp mat4 vexel_WorldToCamera;
uniform highp samplerCube vexel_SpecCube0;
uniform highp vec4 vexel_SpecCube0_BoxMax;
uniform highp vec4 vexel_SpecCube0_BoxMin;
uniform highp vec4 vexel_SpecCube0_ProbePosition;
in highp vec3 vs_WORLD;
layout(location = 0) out highp vec4 SV_Target0;
void main()
{
    highp vec2 uv = gl_FragCoord.xy / _ScreenParams.xy;
    highp float depth = texture(_CameraDepthTexture, uv).r;
    highp float eye = 1.0 / (_ZBufferParams.z * depth + _ZBufferParams.w);
    highp vec3 forward = vec3(vexel_WorldToCamera[0][2], vexel_WorldToCamera[1][2], vexel_WorldToCamera[2][2]);
    highp vec3 ray = vs_WORLD - _WorldSpaceCameraPos.xyz;
    highp vec3 world = _WorldSpaceCameraPos.xyz + ray * (eye / dot(ray, forward));
    highp vec3 n = normalize(texture(_CameraGBufferTexture2, uv).rgb * 2.0 - 1.0);
    highp vec3 specular = texture(_CameraGBufferTexture1, uv).rgb;
    highp vec3 direction = reflect(normalize(world - _WorldSpaceCameraPos.xyz), n);
    if (vexel_SpecCube0_ProbePosition.w > 0.0)
    {
        highp vec3 toMax = (vexel_SpecCube0_BoxMax.xyz - world) / direction;
        highp vec3 toMin = (vexel_SpecCube0_BoxMin.xyz - world) / direction;
        highp vec3 far = max(toMax, toMin);
        highp float t = min(min(far.x, far.y), far.z);
        direction = world + direction * t - vexel_SpecCube0_ProbePosition.xyz;
    }
    highp vec3 inside = step(vexel_SpecCube0_BoxMin.xyz, world) * step(world, vexel_SpecCube0_BoxMax.xyz);
    highp float alpha = inside.x * inside.y * inside.z;
    SV_Target0 = vec4(textureLod(vexel_SpecCube0, direction, 0.0).rgb * specular, alpha);
}
#endif
