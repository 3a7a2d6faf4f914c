#version 300 es
// A tinted surface that receives shadows: the base pass lit by the main directional light and the
// ambient light, the additive pass by one spot (SPOT) or point (POINT) light. SHADOWS_DEPTH samples
// the shadow map through "vexel_WorldToShadow0" (four taps with SHADOWS_SOFT), SHADOWS_SCREEN the
// screen-space shadow texture, SHADOWS_CUBE the distances of a point light's cube map.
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
uniform highp vec4 _WorldSpaceLightPos0;
uniform mediump vec4 _LightColor0;
uniform mediump vec4 glstate_lightmodel_ambient;
uniform highp vec4 _LightShadowData;
#if defined(POINT) || defined(SPOT)
uniform highp mat4 vexel_WorldToLight;
#endif
#if defined(SHADOWS_DEPTH)
uniform highp mat4 vexel_WorldToShadow0;
uniform highp sampler2DShadow _ShadowMapTexture;
uniform highp vec4 _ShadowOffsets0;
uniform highp vec4 _ShadowOffsets1;
uniform highp vec4 _ShadowOffsets2;
uniform highp vec4 _ShadowOffsets3;
#elif defined(SHADOWS_SCREEN)
uniform highp sampler2D _ShadowMapTexture;
#elif defined(SHADOWS_CUBE)
uniform highp samplerCube _ShadowMapTexture;
uniform highp vec4 _LightPositionRange;
#endif
in highp vec3 vs_WORLD;
in highp vec4 vs_CLIP;
in mediump vec3 vs_NORMAL;
layout(location = 0) out mediump vec4 SV_Target0;
highp float Shadow()
{
#if defined(SHADOWS_DEPTH)
    highp vec4 coord = vexel_WorldToShadow0 * vec4(vs_WORLD, 1.0);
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
#elif defined(SHADOWS_SCREEN)
    return texture(_ShadowMapTexture, vs_CLIP.xy / vs_CLIP.w * 0.5 + 0.5).r;
#elif defined(SHADOWS_CUBE)
    highp vec3 toPoint = vs_WORLD - _LightPositionRange.xyz;
    highp float stored = texture(_ShadowMapTexture, toPoint).r;
    return length(toPoint) * _LightPositionRange.w * 0.97 < stored ? 1.0 : _LightShadowData.x;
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
#ifdef SPOT
    mediump float attenuation = inLight.z > 0.0 ? clamp(1.0 - length(inLight.xy / inLight.w) * 2.0, 0.0, 1.0) : 0.0;
#else
    mediump float attenuation = clamp(1.0 - dot(inLight.xyz, inLight.xyz), 0.0, 1.0);
#endif
    mediump float diffuse = max(dot(n, normalize(toLight)), 0.0) * attenuation * Shadow();
    SV_Target0 = vec4(_Color.rgb * _LightColor0.rgb * diffuse, 0.0);
#else
    mediump float diffuse = max(dot(n, normalize(_WorldSpaceLightPos0.xyz)), 0.0) * Shadow();
    SV_Target0 = vec4(_Color.rgb * (_LightColor0.rgb * diffuse + glstate_lightmodel_ambient.rgb * 2.0), 1.0);
#endif
}
#endif
