#version 300 es
// A projector's material: four stripes across the projector's texture space, added in blue, fading
// out towards the far end of its range.
#ifdef VERTEX
uniform highp mat4 glstate_matrix_mvp;
uniform highp mat4 vexel_Projector;
uniform highp mat4 vexel_ProjectorClip;
in highp vec4 in_POSITION0;
out highp vec4 vs_TEXCOORD0;
out highp float vs_TEXCOORD1;
void main()
{
    gl_Position = glstate_matrix_mvp * in_POSITION0;
    vs_TEXCOORD0 = vexel_Projector * in_POSITION0;
    vs_TEXCOORD1 = (vexel_ProjectorClip * in_POSITION0).x;
}
#endif
#ifdef FRAGMENT
precision highp float;
in highp vec4 vs_TEXCOORD0;
in highp float vs_TEXCOORD1;
layout(location = 0) out mediump vec4 SV_Target0;
void main()
{
    vec2 uv = vs_TEXCOORD0.xy / vs_TEXCOORD0.w;
    bool inside = all(greaterThanEqual(uv, vec2(0.0))) && all(lessThanEqual(uv, vec2(1.0)));
    float stripe = mod(floor(uv.x * 4.0), 2.0);
    float fade = clamp(1.0 - vs_TEXCOORD1, 0.0, 1.0);
    SV_Target0 = inside ? vec4(0.0, 0.2, 0.6, 0.0) * stripe * fade : vec4(0.0);
}
#endif
