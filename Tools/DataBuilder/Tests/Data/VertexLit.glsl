#version 300 es
// Lit per vertex in view space by the first four vertex lights and the ambient light.
#ifdef VERTEX
uniform highp mat4 glstate_matrix_mvp;
uniform highp mat4 glstate_matrix_modelview0;
uniform highp vec4 vexel_LightPosition0;
uniform highp vec4 vexel_LightPosition1;
uniform highp vec4 vexel_LightPosition2;
uniform highp vec4 vexel_LightPosition3;
uniform mediump vec4 vexel_LightColor0;
uniform mediump vec4 vexel_LightColor1;
uniform mediump vec4 vexel_LightColor2;
uniform mediump vec4 vexel_LightColor3;
uniform highp vec4 vexel_LightAtten0;
uniform highp vec4 vexel_LightAtten1;
uniform highp vec4 vexel_LightAtten2;
uniform highp vec4 vexel_LightAtten3;
uniform highp vec4 vexel_VertexLightParams;
uniform mediump vec4 glstate_lightmodel_ambient;
uniform mediump vec4 _Color;
in highp vec4 in_POSITION0;
in highp vec3 in_NORMAL0;
out mediump vec3 vs_COLOR;
mediump vec3 Light(highp vec4 position, mediump vec4 color, highp vec4 atten, highp vec3 p, mediump vec3 n)
{
    highp vec3 toLight = position.xyz - p * position.w;
    highp float squared = dot(toLight, toLight);
    mediump float attenuation = 1.0 / (1.0 + squared * atten.z);
    return color.rgb * max(dot(n, normalize(toLight)), 0.0) * attenuation;
}
void main()
{
    gl_Position = glstate_matrix_mvp * in_POSITION0;
    highp vec3 p = (glstate_matrix_modelview0 * in_POSITION0).xyz;
    mediump vec3 n = normalize(mat3(glstate_matrix_modelview0) * in_NORMAL0);
    mediump vec3 lighting = glstate_lightmodel_ambient.rgb * 2.0;
    int count = int(vexel_VertexLightParams.x);
    if (count > 0)
        lighting += Light(vexel_LightPosition0, vexel_LightColor0, vexel_LightAtten0, p, n);
    if (count > 1)
        lighting += Light(vexel_LightPosition1, vexel_LightColor1, vexel_LightAtten1, p, n);
    if (count > 2)
        lighting += Light(vexel_LightPosition2, vexel_LightColor2, vexel_LightAtten2, p, n);
    if (count > 3)
        lighting += Light(vexel_LightPosition3, vexel_LightColor3, vexel_LightAtten3, p, n);
    vs_COLOR = _Color.rgb * lighting;
}
#endif
#ifdef FRAGMENT
precision mediump float;
in mediump vec3 vs_COLOR;
layout(location = 0) out mediump vec4 SV_Target0;
void main()
{
    SV_Target0 = vec4(vs_COLOR, 1.0);
}
#endif
