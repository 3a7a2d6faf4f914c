#include <metal_stdlib>
using namespace metal;
vertex float4 vertexMain(uint id [[vertex_id]]) { return float4(0.0); }
fragment half4 fragmentMain() { return half4(1.0); }
