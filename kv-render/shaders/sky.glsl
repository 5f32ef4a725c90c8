// The sky dome, drawn as one triangle behind everything.

VARYING vec2 v_ndc;

#ifdef VERTEX_SHADER
void vertex() {
  int i = gl_VertexID;
  vec2 corner = vec2(float((i << 1) & 2), float(i & 2)) * 2.0 - 1.0;  // (-1, -1), (3, -1), (-1, 3)
  gl_Position = vec4(corner, 0.0, 1.0);
  v_ndc = corner;
}
#endif

#ifdef FRAGMENT_SHADER
layout(location = 0) out vec4 frag_color;

const float BAYER[16] = float[16](0.0, 8.0, 2.0, 10.0, 12.0, 4.0, 14.0, 6.0, 3.0, 11.0, 1.0, 9.0, 15.0, 7.0, 13.0, 5.0);

void fragment() {
  // The line between two depths, so that the walking bob cannot make the
  // horizon swim.
  vec4 nearer = inv_view_proj * vec4(v_ndc, 0.5, 1.0);
  vec4 farther = inv_view_proj * vec4(v_ndc, 0.05, 1.0);
  vec3 dir = normalize(farther.xyz / farther.w - nearer.xyz / nearer.w);
  vec2 cell = floor(gl_FragCoord.xy / max(1.0, floor(screen.y / 360.0)));
  float dither = (BAYER[int(mod(cell.y, 4.0)) * 4 + int(mod(cell.x, 4.0))] + 0.5) / 16.0;
  vec3 color = sky_painted(dir, 7.0, dither);
  float grain = fract(sin(dot(gl_FragCoord.xy, vec2(12.9898, 78.233))) * 43758.5453);
  frag_color = vec4(color + (grain - 0.5) / 255.0, 1.0);
}
#endif
