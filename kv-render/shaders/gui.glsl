// The interface: textured and plain quads in GUI pixels.

VARYING vec2 v_uv;
VARYING vec4 v_color;
flat VARYING uint v_tex;

#ifdef VERTEX_SHADER
layout(location = 0) in vec3 pos;  // GUI pixels, z the depth 0..1 with smaller nearer
layout(location = 1) in vec2 uv;
layout(location = 2) in vec4 color;
layout(location = 4) in uint tex;  // kind << 16 | layer

void vertex() {
  vec2 pixels = pos.xy * screen.z;
  vec2 ndc = vec2(pixels.x / screen.x * 2.0 - 1.0, 1.0 - pixels.y / screen.y * 2.0);
  gl_Position = vec4(ndc, pos.z, 1.0);
  v_uv = uv;
  v_color = color;
  v_tex = tex;
}
#endif

#ifdef FRAGMENT_SHADER
layout(location = 0) out vec4 frag_color;

void fragment() {
  uint kind = v_tex >> 16;
  vec4 texel = vec4(1.0);
  if (kind == 0u)
    texel = block_texel(v_uv, v_tex & 0xffffu, vec2(0.0), vec2(0.0));
  else if (kind == 1u)
    texel = textureLod(sheet__crisp, v_uv, 0.0);
  else if (kind == 2u)
    texel = textureLod(skins__crisp, v_uv, 0.0);
  vec4 color = texel * v_color;
  if (color.a < 0.004) discard;
  frag_color = color;
}
#endif
