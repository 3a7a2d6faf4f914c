#version 300 es
// The forward additive pass of a textured, tinted surface: one further per-pixel light (Lambert)
// added onto what the base pass drew. "vexel_WorldToLight" carries a world point into the light's
// space scaled by its range, so the squared length of that point is the normalized squared
// distance of the engine's falloff curve (1 / (1 + 25 d), falling linearly to 0 from 0.64 to 1).
// POINT and SPOT fall off with distance; SPOT keeps what lies in its cone, shaped by its cookie
// "_LightTexture0" (the point's projection through the light's frustum); POINT_COOKIE and
// DIRECTIONAL_COOKIE shape the light by their cube or planar cookie; DIRECTIONAL has no falloff.
// FOG_LINEAR fades the added light with the fog, so that fogged surfaces keep the fog's colour.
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
out highp vec3 vs_WORLD;
void main()
{
    gl_Position = glstate_matrix_mvp * in_POSITION0;
    vs_WORLD = (vexel_ObjectToWorld * in_POSITION0).xyz;
    vs_TEXCOORD0 = in_TEXCOORD0 * _MainTex_ST.xy + _MainTex_ST.zw;
    vs_NORMAL = normalize(mat3(vexel_ObjectToWorld) * in_NORMAL0);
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
#if defined(POINT) || defined(SPOT) || defined(POINT_COOKIE) || defined(DIRECTIONAL_COOKIE)
uniform highp mat4 vexel_WorldToLight;
#endif
#if defined(POINT_COOKIE)
uniform lowp samplerCube _LightTexture0;
#elif defined(SPOT) || defined(DIRECTIONAL_COOKIE)
uniform lowp sampler2D _LightTexture0;
#endif
#ifdef FOG_LINEAR
in highp float vs_FOG;
#endif
in highp vec2 vs_TEXCOORD0;
in mediump vec3 vs_NORMAL;
in highp vec3 vs_WORLD;
layout(location = 0) out mediump vec4 SV_Target0;
// The engine's falloff at the normalized squared distance x.
highp float Falloff(highp float x)
{
    return clamp((1.0 - x) / 0.36, 0.0, 1.0) / (1.0 + 25.0 * x);
}
// The share of the light that reaches the point.
highp float Attenuation()
{
#if defined(POINT) || defined(POINT_COOKIE)
    highp vec3 inLight = (vexel_WorldToLight * vec4(vs_WORLD, 1.0)).xyz;
    highp float a = Falloff(dot(inLight, inLight));
#if defined(POINT_COOKIE)
    a *= texture(_LightTexture0, inLight).a;
#endif
    return a;
#elif defined(SPOT)
    highp vec4 inLight = vexel_WorldToLight * vec4(vs_WORLD, 1.0);
    highp vec2 uv = inLight.xy / inLight.w + 0.5;
    highp float inCone = inLight.w > 0.0 && length(uv - 0.5) <= 0.5 ? 1.0 : 0.0;
    return inCone * Falloff(dot(inLight.xyz, inLight.xyz)) * texture(_LightTexture0, uv).a;
#elif defined(DIRECTIONAL_COOKIE)
    return texture(_LightTexture0, (vexel_WorldToLight * vec4(vs_WORLD, 1.0)).xy).a;
#else
    return 1.0;
#endif
}
void main()
{
    mediump vec4 albedo = texture(_MainTex, vs_TEXCOORD0) * _Color;
    highp vec3 toLight = _WorldSpaceLightPos0.xyz - vs_WORLD * _WorldSpaceLightPos0.w;
    mediump float diffuse = max(dot(normalize(vs_NORMAL), normalize(toLight)), 0.0) * Attenuation();
    mediump vec3 color = albedo.rgb * _LightColor0.rgb * diffuse;
#ifdef FOG_LINEAR
    color *= vs_FOG;
#endif
    SV_Target0 = vec4(color, 0.0);
}
#endif
