#version 300 es
// UI text: the panel's batched glyph quads in the vertex colour, their coverage the alpha of the
// font texture (a dynamic font's alpha-only glyph texture), blended over what is behind them.
// Clipped by 1 nested soft-edged rectangle: each position is mapped into -1..1 of a clip range, and
// the distance to the nearest edge times the sharpness fades the alpha.
#ifdef VERTEX
uniform highp mat4 glstate_matrix_mvp;
uniform highp vec4 _ClipRange0;
in highp vec4 in_POSITION0;
in mediump vec4 in_COLOR0;
in highp vec2 in_TEXCOORD0;
out mediump vec4 vs_COLOR0;
out highp vec2 vs_TEXCOORD0;
out highp vec2 vs_CLIP0;
void main()
{
    gl_Position = glstate_matrix_mvp * in_POSITION0;
    vs_COLOR0 = in_COLOR0;
    vs_TEXCOORD0 = in_TEXCOORD0;
    vs_CLIP0 = in_POSITION0.xy * _ClipRange0.zw + _ClipRange0.xy;
}
#endif
#ifdef FRAGMENT
precision mediump float;
uniform lowp sampler2D _MainTex;
uniform highp vec4 _ClipArgs0;
in mediump vec4 vs_COLOR0;
in highp vec2 vs_TEXCOORD0;
in highp vec2 vs_CLIP0;
layout(location = 0) out mediump vec4 SV_Target0;
void main()
{
    mediump vec4 col = vs_COLOR0;
    col.a *= texture(_MainTex, vs_TEXCOORD0).a;
    highp vec2 factor = (vec2(1.0) - abs(vs_CLIP0)) * _ClipArgs0.xy;
    highp float f = min(factor.x, factor.y);
    col.a *= clamp(f, 0.0, 1.0);
    SV_Target0 = col;
}
#endif
