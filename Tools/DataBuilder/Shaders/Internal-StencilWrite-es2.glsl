#version 100
// Marks the stencil buffer where the geometry lies; writes no colour.
// The OpenGL ES 2 text (GLSL ES 1.00) of the same program.
#ifdef VERTEX
uniform highp mat4 glstate_matrix_mvp;
attribute highp vec4 in_POSITION0;
void main()
{
    gl_Position = glstate_matrix_mvp * in_POSITION0;
}
#endif
#ifdef FRAGMENT
precision mediump float;
void main()
{
    gl_FragColor = vec4(0.0);
}
#endif
