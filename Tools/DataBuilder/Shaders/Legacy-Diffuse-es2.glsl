#version 100
// The forward base pass of a textured, tinted surface lit by the main directional light and the
// ambient light (per pixel, Lambert); FOG_LINEAR adds linear fog; DYNAMICLIGHTMAP_ON takes the
// indirect light from the real-time GI lightmap in place of the ambient light and adds the
// surface's "_EmissionColor".
// The OpenGL ES 2 text (GLSL ES 1.00) of the same program.
#ifdef VERTEX
uniform highp mat4 glstate_matrix_mvp;
uniform highp mat4 vexel_ObjectToWorld;
uniform highp vec4 _MainTex_ST;
#ifdef FOG_LINEAR
uniform highp vec4 vexel_FogParams;
varying highp float vs_FOG;
#endif
attribute highp vec4 in_POSITION0;
attribute highp vec3 in_NORMAL0;
attribute highp vec2 in_TEXCOORD0;
varying highp vec2 vs_TEXCOORD0;
varying mediump vec3 vs_NORMAL;
#ifdef DYNAMICLIGHTMAP_ON
uniform highp vec4 vexel_DynamicLightmapST;
attribute highp vec2 in_TEXCOORD2;
varying highp vec2 vs_TEXCOORD2;
#endif
void main()
{
    gl_Position = glstate_matrix_mvp * in_POSITION0;
    vs_TEXCOORD0 = in_TEXCOORD0 * _MainTex_ST.xy + _MainTex_ST.zw;
    vs_NORMAL = normalize(mat3(vexel_ObjectToWorld[0].xyz, vexel_ObjectToWorld[1].xyz, vexel_ObjectToWorld[2].xyz) * in_NORMAL0);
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
varying highp float vs_FOG;
#endif
varying highp vec2 vs_TEXCOORD0;
varying mediump vec3 vs_NORMAL;
#ifdef DYNAMICLIGHTMAP_ON
uniform mediump sampler2D vexel_DynamicLightmap;
uniform mediump vec4 vexel_DynamicLightmap_HDR;
uniform mediump vec4 _EmissionColor;
varying highp vec2 vs_TEXCOORD2;
#endif
void main()
{
    mediump vec4 albedo = texture2D(_MainTex, vs_TEXCOORD0) * _Color;
    mediump float diffuse = max(dot(normalize(vs_NORMAL), normalize(_WorldSpaceLightPos0.xyz)), 0.0);
#ifdef DYNAMICLIGHTMAP_ON
    mediump vec4 gi = texture2D(vexel_DynamicLightmap, vs_TEXCOORD2);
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
    gl_FragColor = vec4(color, albedo.a);
}
#endif
