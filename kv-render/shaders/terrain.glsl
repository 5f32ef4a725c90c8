// Chunk sections. Vertices are packed integers relative to the section origin.

VARYING vec2 v_uv;
VARYING vec3 v_color;
VARYING vec2 v_light;
VARYING vec3 v_rel;
flat VARYING uint v_layer;

#ifdef VERTEX_SHADER
layout(location = 0) in ivec4 pos_layer;  // 1/1024 block, w the texture layer
layout(location = 1) in ivec2 uv;         // 1/4096
layout(location = 2) in vec4 color;
layout(location = 3) in uvec4 light;      // sky × 16, block × 16
layout(location = 4) in ivec4 origin;     // block origin, w the scale exponent

invariant gl_Position;

void vertex() {
  vec3 local = vec3(pos_layer.xyz) / 1024.0 * exp2(float(origin.w));
  vec3 rel = vec3(origin.xyz - camera_block.xyz) + (local - camera_frac.xyz);
  gl_Position = view_proj * vec4(rel, 1.0);
  v_uv = vec2(uv) / 4096.0;
  v_color = color.rgb;
  v_light = vec2(light.xy);
  v_rel = rel;
  v_layer = uint(pos_layer.w);
}
#endif

#ifdef FRAGMENT_SHADER
layout(location = 0) out vec4 frag_color;

vec4 shade() {
  vec4 texel = block_texel(v_uv, v_layer, dFdx(v_uv), dFdy(v_uv));
  vec3 lit = texel.rgb * v_color * light_color(v_light);
  return vec4(apply_fog(lit, v_rel), texel.a);
}

void solid() { frag_color = vec4(shade().rgb, 1.0); }

void cutout() {
  vec4 shaded = shade();
  if (shaded.a < 0.5) discard;
  frag_color = vec4(shaded.rgb, 1.0);
}

void translucent() {
  vec4 shaded = shade();
  if (shaded.a < 0.01) discard;
  frag_color = shaded;
}
#endif
