/*
 * Turns the ECS world into a Frame once per frame and hands it to the Renderer. Cameras, sprites,
 * texts, meshes, glTF scenes and lights are gathered in turn, and entities that are hidden or
 * whose assets are not loaded are skipped. GPU copies are made on first use and cached by asset id
 * in RenderContext. The Frame mostly refers to those caches and to the assets by pointer, so they
 * must stay in place until render() returns.
 */
#include "engine/render/plugin.hpp"

#include <spdlog/spdlog.h>

#include "engine/assets/assets.hpp"
#include "engine/ecs/ecs.hpp"
#include "engine/render/components.hpp"
#include "engine/render/light.hpp"
#include "engine/render/sprite.hpp"
#include "engine/transform/propagate.hpp"
#include "engine/transform/transform.hpp"
#include "engine/transform/visibility.hpp"
#include "engine/window/plugin.hpp"

namespace engine::render {
namespace {

using transform::GlobalTransform;
using transform::InheritedVisibility;

// An entity without the component counts as visible.
bool shown(const InheritedVisibility* v) { return v == nullptr || v->visible; }
// An entity without a GlobalTransform is placed at the origin, unrotated and unscaled.
glm::mat4 matrix_of(const GlobalTransform* g) { return g != nullptr ? g->matrix : glm::mat4(1.0F); }

// Finds or uploads the texture of an image. A null result covers a null handle, an image that is
// not loaded and a failed upload, and each caller decides what that means. The returned pointer
// survives later insertions, since unordered_map does not move its elements when it grows.
const Texture* texture_for(ecs::World& world, RenderContext& ctx, const assets::Handle<Image>& handle) {
  if (handle.is_null()) return nullptr;
  const auto* images = world.try_resource<assets::Assets<Image>>();
  const Image* image = images != nullptr ? images->get(handle) : nullptr;
  if (image == nullptr) return nullptr;
  const Sampler sampler = image->sampler.value_or(Sampler::Nearest);
  auto it = ctx.textures.find(handle.id());
  // The sampler is fixed at upload, so an image whose sampler has changed is uploaded again. The
  // new texture takes over the same map element, so pointers handed out earlier in the frame still
  // point to a live one.
  if (it == ctx.textures.end() || it->second.first != sampler) {
    try {
      Texture t = Texture::from_image(image->data, TextureOptions{sampler, ColorSpace::Srgb, Wrap::ClampToEdge},
                                      handle.path());
      it = ctx.textures.insert_or_assign(handle.id(), std::pair{sampler, std::move(t)}).first;
    } catch (const std::exception& e) {
      spdlog::error("Cannot upload image {}: {}", handle.path(), e.what());
      return nullptr;
    }
  }
  return &it->second.second;
}

}  // namespace

const Texture* image_texture(ecs::World& world, const assets::Handle<Image>& image) {
  RenderContext* ctx = world.try_resource_mut<RenderContext>();
  return ctx != nullptr ? texture_for(world, *ctx, image) : nullptr;
}

void render_world(ecs::World& world) {
  RenderContext* ctx = world.try_resource_mut<RenderContext>();
  if (ctx == nullptr || !ctx->renderer) return;
  Frame& frame = ctx->frame;
  // The Frame is reused, so last frame's entries must go before anything is added.
  frame.clear();
  window::PrimaryWindowHandle* window = world.try_resource_mut<window::PrimaryWindowHandle>();
  if (window != nullptr && window->window) {
    const auto s = window->window->drawable_size();
    frame.size = {static_cast<int>(s.width), static_cast<int>(s.height)};
  } else {
    frame.size = ctx->size;
  }
  frame.clear_color = world.try_resource<ClearColor>() != nullptr ? world.resource<ClearColor>().color : kBlack;
  frame.ambient = world.try_resource<AmbientLight>() != nullptr ? world.resource<AmbientLight>() : AmbientLight{};
  const ecs::Tick now = world.change_tick();

  {
    ecs::Query<const Camera&, ecs::Opt<GlobalTransform>, ecs::Opt<Camera2d>, ecs::Opt<Camera3d>> q(world, 0, now);
    for (auto [camera, global, is_2d, is_3d] : q) {
      // Works on a copy, so the component in the world keeps its own values.
      Camera c = camera;
      c.world = matrix_of(global);
      if (is_2d != nullptr) c.kind = CameraKind::Scene2d;
      // Tested last, so Camera3d wins when an entity carries both markers; with neither, the
      // camera's own kind stands.
      if (is_3d != nullptr) c.kind = CameraKind::Scene3d;
      frame.cameras.push_back(c);
    }
  }
  {
    const auto* layouts = world.try_resource<assets::Assets<AtlasLayout>>();
    ecs::Query<const Sprite&, ecs::Opt<TextureAtlas>, ecs::Opt<GlobalTransform>,
               ecs::Opt<InheritedVisibility>>
        q(world, 0, now);
    for (auto [sprite, atlas, global, visible] : q) {
      if (!shown(visible)) continue;
      const Texture* texture = texture_for(world, *ctx, sprite.image);
      if (texture == nullptr) continue;
      SpriteDraw d;
      d.texture = texture;
      if (atlas != nullptr) {
        const AtlasLayout* layout = layouts != nullptr ? layouts->get(atlas->layout) : nullptr;
        // A sprite whose layout is not loaded is left out, rather than drawn with the whole atlas
        // image.
        if (layout == nullptr) continue;
        // A layout of 4 frames takes indices 0 to 3. The warning is given once per RenderContext,
        // not once per sprite or frame.
        if (atlas->index >= layout->len()) {
          if (!ctx->warned_atlas_index) {
            spdlog::warn("Sprite atlas index {} past the layout's {} frames; not drawn", atlas->index, layout->len());
            ctx->warned_atlas_index = true;
          }
          continue;
        }
        d.rect = layout->frames[atlas->index];
      }
      d.custom_size = sprite.custom_size;
      d.color = sprite.tint;
      d.flip_x = sprite.flip_x;
      d.flip_y = sprite.flip_y;
      d.world = matrix_of(global);
      frame.sprites.push_back(d);
    }
  }
  {
    const auto* fonts = world.try_resource<assets::Assets<FontAsset>>();
    ecs::Query<const Text2d&, ecs::Opt<GlobalTransform>, ecs::Opt<InheritedVisibility>> q(world, 0, now);
    for (auto [text, global, visible] : q) {
      if (!shown(visible) || fonts == nullptr) continue;
      const FontAsset* font = fonts->get(text.font);
      if (font == nullptr || !font->font) continue;
      // The frame gets a raw pointer; the font asset keeps ownership and must outlive the render
      // call.
      frame.texts.push_back(
          TextDraw{font->font.get(), text.text, text.size, text.color, text.justify, text.max_width, matrix_of(global)});
    }
  }
  // Meshes: materials are resolved into a per-frame list that does not grow while drawn.
  std::vector<Material>& materials = ctx->materials;
  materials.clear();
  {
    const auto* mesh_assets = world.try_resource<assets::Assets<MeshData>>();
    const auto* material_assets = world.try_resource<assets::Assets<StandardMaterial>>();
    ecs::Query<const Mesh3d&, const MeshMaterial3d&, ecs::Opt<GlobalTransform>, ecs::Opt<InheritedVisibility>> q(
        world, 0, now);
    // Holds indices into materials, not pointers, because push_back may reallocate that vector
    // while the query is still running. The Mesh pointers can be taken at once, since elements of
    // ctx->meshes stay put.
    std::vector<std::tuple<const Mesh*, std::size_t, glm::mat4>> pending;
    for (auto [mesh, material, global, visible] : q) {
      if (!shown(visible) || mesh_assets == nullptr || material_assets == nullptr) continue;
      const StandardMaterial* sm = material_assets->get(material.material);
      if (sm == nullptr) continue;
      // Entities that share a mesh asset share one GPU copy, so five of them cause a single
      // upload.
      auto it = ctx->meshes.find(mesh.mesh.id());
      if (it == ctx->meshes.end()) {
        const MeshData* data = mesh_assets->get(mesh.mesh);
        if (data == nullptr) continue;
        try {
          // from_data() throws when the arrays are inconsistent; only this entity is then skipped,
          // and the rest of the frame goes on.
          it = ctx->meshes.emplace(mesh.mesh.id(), Mesh::from_data(*data)).first;
        } catch (const std::exception& e) {
          spdlog::error("Cannot upload mesh: {}", e.what());
          continue;
        }
      }
      Material m;
      m.base_color = sm->base_color;
      // Null is accepted here, unlike for sprites: the mesh pass then picks the variant without a
      // base texture and draws with the base colour.
      m.base_color_texture = texture_for(world, *ctx, sm->base_color_texture);
      m.metallic = sm->metallic;
      m.perceptual_roughness = sm->perceptual_roughness;
      m.reflectance = sm->reflectance;
      m.unlit = sm->unlit;
      m.alpha_mode = sm->alpha_mode;
      m.alpha_cutoff = sm->alpha_cutoff;
      m.double_sided = sm->double_sided;
      // Must come before the push_back below: materials.size() is the index the new material is
      // about to get, 0 for the first mesh.
      pending.emplace_back(&it->second, materials.size(), matrix_of(global));
      materials.push_back(m);
    }
    for (const auto& [mesh, material, world_matrix] : pending) {
      // The list has stopped growing, so addresses into it now hold until it is cleared next
      // frame.
      frame.meshes.push_back(MeshDraw{mesh, &materials[material], world_matrix});
    }
  }
  {
    const auto* scenes = world.try_resource<assets::Assets<GltfAsset>>();
    ecs::Query<const SceneRoot&, ecs::Opt<GlobalTransform>, ecs::Opt<InheritedVisibility>> q(world, 0, now);
    for (auto [root, global, visible] : q) {
      if (!shown(visible) || scenes == nullptr) continue;
      auto it = ctx->scenes.find(root.scene.id());
      if (it == ctx->scenes.end()) {
        const GltfAsset* asset = scenes->get(root.scene);
        if (asset == nullptr || !asset->scene) continue;
        try {
          // The upload is shared by all entities with this scene; each then appends its own draws
          // under its own matrix.
          it = ctx->scenes.emplace(root.scene.id(), GltfScene::upload(*asset->scene)).first;
        } catch (const std::exception& e) {
          spdlog::error("Cannot upload glTF scene {}: {}", root.scene.path(), e.what());
          continue;
        }
      }
      it->second.append_draws(matrix_of(global), frame.meshes);
    }
  }
  {
    ecs::Query<const PointLight&, ecs::Opt<GlobalTransform>, ecs::Opt<InheritedVisibility>> q(world, 0, now);
    for (auto [light, global, visible] : q) {
      if (!shown(visible)) continue;
      PointLight l = light;
      // The fourth column of the matrix is its translation; it replaces whatever position the
      // component held.
      l.position = glm::vec3(matrix_of(global)[3]);
      frame.point_lights.push_back(l);
    }
  }
  if (UiDrawList* ui = world.try_resource_mut<UiDrawList>()) {
    // Moved rather than copied. The list is emptied after rendering as well, so UI items last one
    // frame and must be queued again for the next.
    frame.ui = std::move(ui->items);
    ui->items.clear();
  }
  ctx->renderer->render(frame);
  if (UiDrawList* ui = world.try_resource_mut<UiDrawList>()) {
    ui->items = std::move(frame.ui);  // hand the memory back for the next frame
    ui->items.clear();
  }
  // Swapped only after render() has finished drawing into the back buffer.
  if (window != nullptr && window->window) window->window->swap_buffers();
}

void RenderPlugin::build(app::App& app) const {
  ecs::World& world = app.world();
  RenderContext ctx;
  // Created before any resource is inserted, so a failure here leaves the world as it was.
  ctx.renderer = std::make_unique<Renderer>();
  world.insert_resource(std::move(ctx));
  // Values the app set before adding the plugin are kept.
  if (!world.has_resource<ClearColor>()) world.insert_resource(ClearColor{});
  if (!world.has_resource<AmbientLight>()) world.insert_resource(AmbientLight{});
  world.init_resource<UiDrawList>();
  world.init_resource<assets::Assets<MeshData>>();
  world.init_resource<assets::Assets<StandardMaterial>>();
  app.add_systems(app::PostUpdate, ecs::system(transform::propagate_transforms, "propagate_transforms"));
  app.add_systems(app::Render, ecs::system(render_world, "render_world"));
}

}  // namespace engine::render
