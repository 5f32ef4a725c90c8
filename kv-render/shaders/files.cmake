# The renderer's shader texts, in the order of its table: the prelude put in
# front of every module but the post effect, the modules, the post effect's
# frame and the glitch effect.
set(kv_render_shader_files
  prelude.glsl
  terrain.glsl
  sky.glsl
  gui.glsl
  line.glsl
  dynamic.glsl
  post.glsl
  glitch.glsl
)
