// Everything that moves or changes each frame: creatures, items, particles, clouds, weather.

const uint FLAG_HURT = 1u;
const uint FLAG_FLASH = 2u;
const uint FLAG_NO_FOG = 4u;
const uint FLAG_FULL_BRIGHT = 8u;

VARYING vec2 v_uv;
VARYING vec4 v_color;
VARYING vec2 v_light;
VARYING vec3 v_rel;
flat VARYING uint v_flags;
flat VARYING uint v_tex;

#ifdef VERTEX_SHADER
layout(location = 0) in vec3 pos;  // relative to the camera
layout(location = 1) in vec2 uv;
layout(location = 2) in vec4 color;
layout(location = 3) in uvec4 light;  // sky × 16, block × 16, flags
layout(location = 4) in uint tex;     // kind << 16 | layer

invariant gl_Position;

void vertex() {
  gl_Position = view_proj * vec4(pos, 1.0);
  v_uv = uv;
  v_color = color;
  v_light = vec2(light.xy);
  v_rel = pos;
  v_flags = light.z;
  v_tex = tex;
}
#endif

#ifdef FRAGMENT_SHADER
layout(location = 0) out vec4 frag_color;

vec4 shade() {
  vec2 dx = dFdx(v_uv);
  vec2 dy = dFdy(v_uv);
  uint kind = v_tex >> 16;
  vec4 texel = vec4(1.0);
  if (kind == 0u)
    texel = block_texel(v_uv, v_tex & 0xffffu, dx, dy);
  else if (kind == 1u)
    texel = textureLod(sheet__crisp, v_uv, 0.0);
  else if (kind == 2u)
    texel = textureLod(skins__crisp, v_uv, 0.0);
  else if (kind == 3u)
    texel = textureLod(rain_texture__tiled, v_uv, 0.0);
  else if (kind == 4u)
    texel = textureLod(snow_texture__tiled, v_uv, 0.0);
  vec4 color = texel * v_color;
  if ((v_flags & FLAG_FULL_BRIGHT) == 0u) color.rgb *= light_color(v_light);
  if ((v_flags & FLAG_HURT) != 0u) color.rgb = mix(color.rgb, vec3(0.9, 0.1, 0.1), 0.45);
  if ((v_flags & FLAG_FLASH) != 0u) color.rgb = mix(color.rgb, vec3(1.0), 0.65);
  if ((v_flags & FLAG_NO_FOG) == 0u) color.rgb = apply_fog(color.rgb, v_rel);
  return color;
}

void cutout() {
  vec4 shaded = shade();
  if (shaded.a < 0.1) discard;
  frag_color = vec4(shaded.rgb, 1.0);
}

void blended() {
  vec4 shaded = shade();
  if (shaded.a < 0.004) discard;
  frag_color = shaded;
}
#endif
