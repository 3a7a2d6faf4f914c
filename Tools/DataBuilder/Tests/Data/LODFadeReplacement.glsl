#version 300 es
// A replacement pass that shows its draw's LOD fade: "vexel_LODFade".x in red, .y in green.
#ifdef VERTEX
uniform highp mat4 glstate_matrix_mvp;
in highp vec4 in_POSITION0;
void main()
{
    gl_Position = glstate_matrix_mvp * in_POSITION0;
}
#endif
#ifdef FRAGMENT
precision highp float;
uniform highp vec4 vexel_LODFade;
layout(location = 0) out highp vec4 SV_Target0;
void main()
{
    SV_Target0 = vec4(vexel_LODFade.x, vexel_LODFade.y, 0.0, 1.0);
}
#endif
