#version 300 es
// The deferred shading loop's lights and final composite. The G-buffer: target 0 albedo (rgb),
// target 1 specular colour (rgb) and smoothness (a), target 2 the world normal (rgb * 0.5 + 0.5),
// target 3 the lighting buffer. Each pixel's world position comes from "_CameraDepthTexture" along
// the ray from the camera through the drawn shape (a light volume, or a screen quad whose normals
// hold the world points of its corners). A light adds albedo x colour x N.L x attenuation x shadow:
// with HDR as it is ("_SrcBlend" One), else as exp2(-light) multiplied into the buffer (DstColor,
// Zero). FINAL_PASS decodes the buffer (-log2) into the camera target where objects were drawn.
// PREPASS_LIGHT is the legacy deferred light buffer's form: the light without albedo, normals from
// "_CameraNormalsTexture", exp2(-light) (PREPASS_HDR: the light as it is).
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
in highp vec3 vs_WORLD;
layout(location = 0) out highp vec4 SV_Target0;
#ifdef FINAL_PASS
uniform highp sampler2D _LightBuffer;
void main()
{
    highp vec4 c = texture(_LightBuffer, gl_FragCoord.xy / _ScreenParams.xy);
    SV_Target0 = vec4(-log2(max(c.rgb, vec3(1e-5))), 1.0);
}
#else
uniform highp sampler2D _CameraDepthTexture;
#ifdef PREPASS_LIGHT
uniform highp sampler2D _CameraNormalsTexture;
#else
uniform highp sampler2D _CameraGBufferTexture0;
uniform highp sampler2D _CameraGBufferTexture2;
#endif
uniform highp vec4 _ZBufferParams;
uniform highp vec4 _WorldSpaceCameraPos;
uniform highp mat4 vexel_WorldToCamera;
uniform highp vec4 _LightPos;
uniform highp vec4 _LightDir;
uniform highp vec4 _LightColor;
uniform highp mat4 vexel_WorldToLight;
uniform highp sampler2D _LightTexture0;
uniform highp vec4 _LightShadowData;
#ifndef PREPASS_LIGHT
uniform highp float _SrcBlend;
#endif
#if defined(SHADOWS_SCREEN)
uniform highp sampler2D _ShadowMapTexture;
#elif defined(SHADOWS_DEPTH)
uniform highp sampler2DShadow _ShadowMapTexture;
uniform highp mat4 vexel_WorldToShadow0;
uniform highp vec4 _ShadowOffsets0;
uniform highp vec4 _ShadowOffsets1;
uniform highp vec4 _ShadowOffsets2;
uniform highp vec4 _ShadowOffsets3;
#elif defined(SHADOWS_CUBE)
uniform highp samplerCube _ShadowMapTexture;
uniform highp vec4 _LightPositionRange;
#endif
highp float Shadow(highp vec3 world, highp vec2 uv)
{
#if defined(SHADOWS_SCREEN)
    return texture(_ShadowMapTexture, uv).r;
#elif defined(SHADOWS_DEPTH)
    highp vec4 coord = vexel_WorldToShadow0 * vec4(world, 1.0);
    highp vec3 c = coord.xyz / coord.w;
#if defined(SHADOWS_SOFT)
    highp float lit = 0.25 * (texture(_ShadowMapTexture, c + _ShadowOffsets0.xyz) +
                              texture(_ShadowMapTexture, c + _ShadowOffsets1.xyz) +
                              texture(_ShadowMapTexture, c + _ShadowOffsets2.xyz) +
                              texture(_ShadowMapTexture, c + _ShadowOffsets3.xyz));
#else
    highp float lit = texture(_ShadowMapTexture, c);
#endif
    return mix(_LightShadowData.x, 1.0, lit);
#elif defined(SHADOWS_CUBE)
    highp vec3 toPoint = world - _LightPositionRange.xyz;
    highp float stored = texture(_ShadowMapTexture, toPoint).r;
    return length(toPoint) * _LightPositionRange.w * 0.97 < stored ? 1.0 : _LightShadowData.x;
#else
    return 1.0;
#endif
}
void main()
{
    highp vec2 uv = gl_FragCoord.xy / _ScreenParams.xy;
    highp float depth = texture(_CameraDepthTexture, uv).r;
    highp float eye = 1.0 / (_ZBufferParams.z * depth + _ZBufferParams.w);
    highp vec3 forward = vec3(vexel_WorldToCamera[0][2], vexel_WorldToCamera[1][2], vexel_WorldToCamera[2][2]);
    highp vec3 ray = vs_WORLD - _WorldSpaceCameraPos.xyz;
    highp vec3 world = _WorldSpaceCameraPos.xyz + ray * (eye / dot(ray, forward));
#ifdef PREPASS_LIGHT
    highp vec3 albedo = vec3(1.0);
    highp vec3 n = normalize(texture(_CameraNormalsTexture, uv).rgb * 2.0 - 1.0);
#else
    highp vec3 albedo = texture(_CameraGBufferTexture0, uv).rgb;
    highp vec3 n = normalize(texture(_CameraGBufferTexture2, uv).rgb * 2.0 - 1.0);
#endif
    highp float attenuation = 1.0;
#if defined(DIRECTIONAL) || defined(DIRECTIONAL_COOKIE)
    highp vec3 toLight = -_LightDir.xyz;
#if defined(DIRECTIONAL_COOKIE)
    attenuation *= texture(_LightTexture0, (vexel_WorldToLight * vec4(world, 1.0)).xy).a;
#endif
#else
    highp vec3 toPoint = _LightPos.xyz - world;
    attenuation = clamp(1.0 - dot(toPoint, toPoint) * _LightPos.w, 0.0, 1.0);
    highp vec3 toLight = normalize(toPoint);
#if defined(SPOT)
    highp vec4 cookie = vexel_WorldToLight * vec4(world, 1.0);
    highp vec2 cookieUV = cookie.xy / cookie.w;
    highp float inside = cookie.w < 0.0 && all(greaterThanEqual(cookieUV, vec2(0.0))) &&
                         all(lessThanEqual(cookieUV, vec2(1.0))) ? 1.0 : 0.0;
    attenuation *= inside * texture(_LightTexture0, cookieUV).a;
#endif
#endif
    highp float diffuse = max(dot(n, toLight), 0.0) * attenuation * Shadow(world, uv);
    highp vec3 light = albedo * _LightColor.rgb * diffuse;
#if defined(PREPASS_HDR)
    SV_Target0 = vec4(light, 1.0);
#elif defined(PREPASS_LIGHT)
    SV_Target0 = vec4(exp2(-light), 1.0);
#else
    SV_Target0 = _SrcBlend == 1.0 ? vec4(light, 1.0) : vec4(exp2(-light), 1.0);
#endif
}
#endif
#endif
