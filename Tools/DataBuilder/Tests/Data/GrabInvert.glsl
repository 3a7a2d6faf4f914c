#version 300 es
// The inverse of the grabbed screen's centre.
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
uniform lowp sampler2D _Behind;
layout(location = 0) out mediump vec4 SV_Target0;
void main()
{
    SV_Target0 = vec4(vec3(1.0) - texture(_Behind, vec2(0.5, 0.5)).rgb, 1.0);
}
#endif
