#version 100
// Fills the target with the vertices' colour at their depth (clears by drawing).
// The OpenGL ES 2 text (GLSL ES 1.00) of the same program.
#ifdef VERTEX
uniform highp mat4 glstate_matrix_mvp;
attribute highp vec4 in_POSITION0;
attribute mediump vec4 in_COLOR0;
varying mediump vec4 vs_COLOR0;
void main()
{
    gl_Position = glstate_matrix_mvp * in_POSITION0;
    vs_COLOR0 = in_COLOR0;
}
#endif
#ifdef FRAGMENT
precision mediump float;
varying mediump vec4 vs_COLOR0;
void main()
{
    gl_FragColor = vs_COLOR0;
}
#endif
