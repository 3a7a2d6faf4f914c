#version 300 es
// The object's lightmap scale-offset as its colour, front faces only.
#ifdef VERTEX
uniform highp mat4 glstate_matrix_mvp;
in highp vec4 in_POSITION0;
void main()
{
    gl_Position = glstate_matrix_mvp * in_POSITION0;
}
#endif
#ifdef FRAGMENT
precision mediump float;
uniform mediump vec4 vexel_LightmapST;
layout(location = 0) out mediump vec4 SV_Target0;
void main()
{
    SV_Target0 = vexel_LightmapST;
}
#endif
