#version 300 es
// The camera's depth-normals texture of alpha-tested surfaces: as the opaque pass (normal in red
// and green, depth in blue and alpha), leaving out the pixels whose "_MainTex" alpha times
// "_Color" alpha is below "_Cutoff".
#ifdef VERTEX
uniform highp mat4 glstate_matrix_mvp;
uniform highp mat4 vexel_ObjectToWorld;
uniform highp mat4 vexel_WorldToObject;
uniform highp mat4 vexel_MatrixV;
uniform highp vec4 _ProjectionParams;
uniform highp vec4 _MainTex_ST;
in highp vec4 in_POSITION0;
in highp vec3 in_NORMAL0;
in highp vec2 in_TEXCOORD0;
out highp vec4 vs_NORMAL_DEPTH;
out highp vec2 vs_TEXCOORD0;
void main()
{
    gl_Position = glstate_matrix_mvp * in_POSITION0;
    vs_TEXCOORD0 = in_TEXCOORD0 * _MainTex_ST.xy + _MainTex_ST.zw;
    highp vec3 worldNormal = in_NORMAL0 * mat3(vexel_WorldToObject);
    highp vec3 viewNormal = mat3(vexel_MatrixV) * worldNormal;
    highp float viewZ = (vexel_MatrixV * (vexel_ObjectToWorld * in_POSITION0)).z;
    vs_NORMAL_DEPTH = vec4(viewNormal, -viewZ * _ProjectionParams.w);
}
#endif
#ifdef FRAGMENT
precision highp float;
uniform lowp sampler2D _MainTex;
uniform mediump vec4 _Color;
uniform mediump float _Cutoff;
in highp vec4 vs_NORMAL_DEPTH;
in highp vec2 vs_TEXCOORD0;
layout(location = 0) out highp vec4 SV_Target0;
void main()
{
    if (texture(_MainTex, vs_TEXCOORD0).a * _Color.a < _Cutoff)
        discard;
    highp vec3 n = normalize(vs_NORMAL_DEPTH.xyz);
    highp vec2 normal = n.xy / (max(n.z + 1.0, 1e-4) * 1.7777) * 0.5 + 0.5;
    highp float d = clamp(vs_NORMAL_DEPTH.w, 0.0, 1.0 - 1.0 / 65025.0);
    highp vec2 depth = fract(vec2(1.0, 255.0) * d);
    depth.x -= depth.y / 255.0;
    SV_Target0 = vec4(normal, depth);
}
#endif
