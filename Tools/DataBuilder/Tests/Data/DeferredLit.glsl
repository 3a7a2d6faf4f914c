#version 300 es
// A tinted diffuse surface drawn forward or deferred. Forward: the base pass lit by the main
// directional light (its shadow map with SHADOWS_DEPTH, the screen-space shadows with
// SHADOWS_SCREEN) and the ambient light, the additive pass by one point light (POINT) or one spot
// light (SPOT, its cookie's alpha). GBUFFER: the deferred G-buffer (albedo, specular, normal, and
// the ambient light into the lighting buffer, exp2-encoded without VEXEL_HDR_ON). PREPASS_BASE:
// the legacy deferred normals (rgb) and specular power (a); PREPASS_FINAL: the colour lit by the
// light buffer (exp2-decoded without VEXEL_HDR_ON) and the ambient light.
#ifdef VERTEX
uniform highp mat4 glstate_matrix_mvp;
uniform highp mat4 vexel_ObjectToWorld;
in highp vec4 in_POSITION0;
in highp vec3 in_NORMAL0;
out highp vec3 vs_WORLD;
out highp vec4 vs_CLIP;
out mediump vec3 vs_NORMAL;
void main()
{
    gl_Position = glstate_matrix_mvp * in_POSITION0;
    vs_CLIP = gl_Position;
    vs_WORLD = (vexel_ObjectToWorld * in_POSITION0).xyz;
    vs_NORMAL = normalize(mat3(vexel_ObjectToWorld) * in_NORMAL0);
}
#endif
#ifdef FRAGMENT
precision highp float;
uniform mediump vec4 _Color;
uniform mediump vec4 _SpecColor;
uniform mediump vec4 glstate_lightmodel_ambient;
in highp vec3 vs_WORLD;
in highp vec4 vs_CLIP;
in mediump vec3 vs_NORMAL;
#if defined(PREPASS_BASE)
layout(location = 0) out mediump vec4 SV_Target0;
void main()
{
    SV_Target0 = vec4(normalize(vs_NORMAL) * 0.5 + 0.5, _SpecColor.a);
}
#elif defined(PREPASS_FINAL)
uniform highp sampler2D _LightBuffer;
uniform highp vec4 _ScreenParams;
layout(location = 0) out mediump vec4 SV_Target0;
void main()
{
    highp vec3 c = texture(_LightBuffer, gl_FragCoord.xy / _ScreenParams.xy).rgb;
#ifdef VEXEL_HDR_ON
    highp vec3 light = c;
#else
    highp vec3 light = -log2(max(c, vec3(1e-5)));
#endif
    SV_Target0 = vec4(_Color.rgb * (light + glstate_lightmodel_ambient.rgb * 2.0), 1.0);
}
#elif defined(GBUFFER)
layout(location = 0) out mediump vec4 SV_Target0;
layout(location = 1) out mediump vec4 SV_Target1;
layout(location = 2) out mediump vec4 SV_Target2;
layout(location = 3) out mediump vec4 SV_Target3;
void main()
{
    mediump vec3 n = normalize(vs_NORMAL);
    mediump vec3 ambient = _Color.rgb * glstate_lightmodel_ambient.rgb * 2.0;
    SV_Target0 = vec4(_Color.rgb, 1.0);
    SV_Target1 = _SpecColor;
    SV_Target2 = vec4(n * 0.5 + 0.5, 1.0);
#ifdef VEXEL_HDR_ON
    SV_Target3 = vec4(ambient, 1.0);
#else
    SV_Target3 = vec4(exp2(-ambient), 1.0);
#endif
}
#else
uniform highp vec4 _WorldSpaceLightPos0;
uniform mediump vec4 _LightColor0;
uniform highp vec4 _LightShadowData;
#if defined(POINT) || defined(SPOT)
uniform highp mat4 vexel_WorldToLight;
#endif
#if defined(SPOT)
uniform highp sampler2D _LightTexture0;
#endif
#if defined(SHADOWS_DEPTH)
uniform highp mat4 vexel_WorldToShadow0;
uniform highp sampler2DShadow _ShadowMapTexture;
#elif defined(SHADOWS_SCREEN)
uniform highp sampler2D _ShadowMapTexture;
#endif
layout(location = 0) out mediump vec4 SV_Target0;
highp float Shadow()
{
#if defined(SHADOWS_DEPTH)
    highp vec4 coord = vexel_WorldToShadow0 * vec4(vs_WORLD, 1.0);
    return mix(_LightShadowData.x, 1.0, texture(_ShadowMapTexture, coord.xyz / coord.w));
#elif defined(SHADOWS_SCREEN)
    return texture(_ShadowMapTexture, vs_CLIP.xy / vs_CLIP.w * 0.5 + 0.5).r;
#else
    return 1.0;
#endif
}
void main()
{
    mediump vec3 n = normalize(vs_NORMAL);
#if defined(POINT) || defined(SPOT)
    highp vec3 toLight = _WorldSpaceLightPos0.xyz - vs_WORLD;
    highp vec4 inLight = vexel_WorldToLight * vec4(vs_WORLD, 1.0);
    highp float attenuation = clamp(1.0 - dot(inLight.xyz, inLight.xyz), 0.0, 1.0);
#ifdef SPOT
    highp vec2 cookieUV = inLight.xy / inLight.w + 0.5;
    highp float inside = inLight.w > 0.0 && all(greaterThanEqual(cookieUV, vec2(0.0))) &&
                         all(lessThanEqual(cookieUV, vec2(1.0))) ? 1.0 : 0.0;
    attenuation *= inside * texture(_LightTexture0, cookieUV).a;
#endif
    highp float diffuse = max(dot(n, normalize(toLight)), 0.0) * attenuation;
    SV_Target0 = vec4(_Color.rgb * _LightColor0.rgb * diffuse, 0.0);
#else
    highp float diffuse = max(dot(n, normalize(_WorldSpaceLightPos0.xyz)), 0.0) * Shadow();
    SV_Target0 = vec4(_Color.rgb * (_LightColor0.rgb * diffuse + glstate_lightmodel_ambient.rgb * 2.0), 1.0);
#endif
}
#endif
#endif
