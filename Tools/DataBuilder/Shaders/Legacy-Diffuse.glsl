#version 300 es
// The forward base pass of a textured, tinted surface lit by the main directional light and the
// ambient light (per pixel, Lambert); FOG_LINEAR adds linear fog. The main light's shadow darkens
// the diffuse term: SHADOWS_DEPTH samples the light's map through "vexel_WorldToShadow0" (four taps
// with SHADOWS_SOFT), SHADOWS_SCREEN the screen-space shadow texture of cascaded maps.
// DYNAMICLIGHTMAP_ON takes the indirect light from the real-time GI lightmap in place of the
// ambient light: the RGBM texel at the third texture coordinates moved by
// "vexel_DynamicLightmapST", decoded with "vexel_DynamicLightmap_HDR" (range, exponent); a surface
// in the GI adds its "_EmissionColor", the light it gives the solver.
#ifdef VERTEX
uniform highp mat4 glstate_matrix_mvp;
uniform highp mat4 vexel_ObjectToWorld;
uniform highp vec4 _MainTex_ST;
#ifdef FOG_LINEAR
uniform highp vec4 vexel_FogParams;
out highp float vs_FOG;
#endif
in highp vec4 in_POSITION0;
in highp vec3 in_NORMAL0;
in highp vec2 in_TEXCOORD0;
out highp vec2 vs_TEXCOORD0;
out mediump vec3 vs_NORMAL;
#ifdef DYNAMICLIGHTMAP_ON
uniform highp vec4 vexel_DynamicLightmapST;
in highp vec2 in_TEXCOORD2;
out highp vec2 vs_TEXCOORD2;
#endif
#if defined(SHADOWS_DEPTH)
out highp vec3 vs_WORLD;
#elif defined(SHADOWS_SCREEN)
out highp vec4 vs_CLIP;
#endif
void main()
{
    gl_Position = glstate_matrix_mvp * in_POSITION0;
#if defined(SHADOWS_DEPTH)
    vs_WORLD = (vexel_ObjectToWorld * in_POSITION0).xyz;
#elif defined(SHADOWS_SCREEN)
    vs_CLIP = gl_Position;
#endif
    vs_TEXCOORD0 = in_TEXCOORD0 * _MainTex_ST.xy + _MainTex_ST.zw;
    vs_NORMAL = normalize(mat3(vexel_ObjectToWorld) * in_NORMAL0);
#ifdef DYNAMICLIGHTMAP_ON
    vs_TEXCOORD2 = in_TEXCOORD2 * vexel_DynamicLightmapST.xy + vexel_DynamicLightmapST.zw;
#endif
#ifdef FOG_LINEAR
    vs_FOG = clamp(gl_Position.z * vexel_FogParams.z + vexel_FogParams.w, 0.0, 1.0);
#endif
}
#endif
#ifdef FRAGMENT
precision mediump float;
uniform lowp sampler2D _MainTex;
uniform mediump vec4 _Color;
uniform highp vec4 _WorldSpaceLightPos0;
uniform mediump vec4 _LightColor0;
uniform mediump vec4 glstate_lightmodel_ambient;
#ifdef FOG_LINEAR
uniform mediump vec4 vexel_FogColor;
in highp float vs_FOG;
#endif
in highp vec2 vs_TEXCOORD0;
in mediump vec3 vs_NORMAL;
#ifdef DYNAMICLIGHTMAP_ON
uniform mediump sampler2D vexel_DynamicLightmap;
uniform mediump vec4 vexel_DynamicLightmap_HDR;
uniform mediump vec4 _EmissionColor;
in highp vec2 vs_TEXCOORD2;
#endif
#if defined(SHADOWS_DEPTH)
uniform highp vec4 _LightShadowData;
uniform highp mat4 vexel_WorldToShadow0;
uniform highp sampler2DShadow _ShadowMapTexture;
#if defined(SHADOWS_SOFT)
uniform highp vec4 _ShadowOffsets0;
uniform highp vec4 _ShadowOffsets1;
uniform highp vec4 _ShadowOffsets2;
uniform highp vec4 _ShadowOffsets3;
#endif
in highp vec3 vs_WORLD;
#elif defined(SHADOWS_SCREEN)
uniform highp sampler2D _ShadowMapTexture;
in highp vec4 vs_CLIP;
#endif
layout(location = 0) out mediump vec4 SV_Target0;
// The main light's share that reaches the point: 1 unshadowed, 1 - strength in full shadow.
mediump float Shadow()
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
#else
    return 1.0;
#endif
}
void main()
{
    mediump vec4 albedo = texture(_MainTex, vs_TEXCOORD0) * _Color;
    mediump float diffuse = max(dot(normalize(vs_NORMAL), normalize(_WorldSpaceLightPos0.xyz)), 0.0) * Shadow();
#ifdef DYNAMICLIGHTMAP_ON
    mediump vec4 gi = texture(vexel_DynamicLightmap, vs_TEXCOORD2);
    mediump vec3 indirect = pow(vexel_DynamicLightmap_HDR.x * gi.a * gi.rgb, vexel_DynamicLightmap_HDR.yyy);
#else
    mediump vec3 indirect = glstate_lightmodel_ambient.rgb * 2.0;
#endif
    mediump vec3 color = albedo.rgb * (_LightColor0.rgb * diffuse + indirect);
#ifdef DYNAMICLIGHTMAP_ON
    color += _EmissionColor.rgb;
#endif
#ifdef FOG_LINEAR
    color = mix(vexel_FogColor.rgb, color, vs_FOG);
#endif
    SV_Target0 = vec4(color, albedo.a);
}
#endif
