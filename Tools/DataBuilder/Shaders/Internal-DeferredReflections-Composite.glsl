#version 300 es
// The reflection buffer added to the lighting buffer: as it is with HDR ("_SrcBlend" One), else as
// exp2(-reflection) multiplied into the encoded buffer (DstColor, Zero).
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
uniform highp vec4 _ScreenParams;
uniform highp sampler2D _CameraReflectionsTexture;
uniform highp float _SrcBlend;
layout(location = 0) out highp vec4 SV_Target0;
void main()
{
    highp vec3 reflection = texture(_CameraReflectionsTexture, gl_FragCoord.xy / _ScreenParams.xy).rgb;
    SV_Target0 = _SrcBlend == 1.0 ? vec4(reflection, 1.0) : vec4(exp2(-reflection), 1.0);
}
#endif
