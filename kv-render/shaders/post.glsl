// The post effect's frame: one triangle over the target, showing what the
// effect below makes of the scene drawn so far.

layout(std140) uniform post {
  vec2 resolution;
  float time;
  float sun_angle;
  float glitch;
};

uniform sampler2D post_scene__post_sampler;

VARYING vec2 v_uv;

vec3 scene(vec2 uv) { return textureLod(post_scene__post_sampler, uv, 0.0).rgb; }

// Given by the effect text.
vec3 effect(vec2 uv);

#ifdef VERTEX_SHADER
void post_vs() {
  int i = gl_VertexID;
  vec2 uv = vec2(float((i << 1) & 2), float(i & 2));
  gl_Position = vec4(uv * vec2(2.0, -2.0) + vec2(-1.0, 1.0), 0.0, 1.0);
  v_uv = uv;
}
#endif

#ifdef FRAGMENT_SHADER
layout(location = 0) out vec4 frag_color;

void post_fs() { frag_color = vec4(clamp(effect(v_uv), 0.0, 1.0), 1.0); }
#endif
