#version 100
// Draws everything it is given in magenta.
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
    gl_FragColor = vec4(1.0, 0.0, 1.0, 1.0);
}
#endif
