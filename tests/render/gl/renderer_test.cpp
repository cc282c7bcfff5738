// The renderer drawing small fixture scenes into an offscreen context, checked by its frame
// statistics and by pixels read back.
#include <gtest/gtest.h>

#include <memory>

#include "engine/core/warm_up.h"
#include "engine/core/world.h"
#include "engine/physics/camera.h"
#include "engine/physics/screen.h"
#include "engine/core/engine_error.h"
#include "engine/render/gl/renderer.h"
#include "engine/render/gl/shader_program.h"
#include "engine/render/light.h"
#include "engine/render/material.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/primitives.h"
#include "engine/render/procedural_textures.h"
#include "engine/render/world_text.h"
#include "gl_probe.h"
#include "gl_test_context.h"

#include "engine/anim/particle_effect.h"

#include "engine/render/sprite_library.h"
#include "engine/ui/alpha_group.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text_label.h"

namespace {

using engine::Material;
using engine::MeshRenderer;
using engine::Primitives;

constexpr int kSize = 96;

class RendererTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!rendertest::ForceHeadlessGl()) GTEST_SKIP() << rendertest::kNoGlMessage;
    gl_ = std::make_unique<rendertest::GlTestContext>(kSize, kSize);
    ASSERT_TRUE(gl_->Ok()) << "the probe made a context but this one failed";
    engine::Screen::SetSize(kSize, kSize);
    world_ = std::make_unique<engine::World>();
    renderer_ = &world_->AddSystem<engine::Renderer>(*world_);
    renderer_->SetViewportSize(kSize, kSize);
  }
  void TearDown() override {
    if (renderer_) renderer_->ReleaseGpuResources();
    world_.reset();
    gl_.reset();
    engine::Screen::Reset();
  }

  // Orthographic camera looking down +Z from z = -10 over [-1, 1] x [-1, 1].
  engine::Camera& FrontCamera(const glm::vec4& background = {0.8f, 0.9f, 0.95f, 1}) {
    engine::GameObject& o = world_->CreateObject("Camera");
    o.GetTransform().SetPosition({0, 0, -10});
    auto& c = o.AddComponent<engine::Camera>();
    c.SetProjection(engine::Camera::Projection::Orthographic);
    c.SetOrthographicSize(1);
    c.SetBackgroundColor(background);
    return c;
  }

  // A unit quad facing the camera (a plane turned up to face -Z) at depth z.
  MeshRenderer& Quad(float z, std::shared_ptr<Material> material, const glm::vec3& scale = glm::vec3(1)) {
    static auto plane = std::make_shared<engine::Mesh>(Primitives::Plane(2, 2));
    engine::GameObject& o = world_->CreateObject("Quad");
    o.GetTransform().SetPosition({0, 0, z});
    o.GetTransform().SetEulerAngles({-90, 0, 0});
    o.GetTransform().SetLocalScale(scale);
    return o.AddComponent<MeshRenderer>(plane, std::move(material));
  }

  glm::vec4 Center() const { return gl_->Pixel(kSize / 2, kSize / 2); }

  std::unique_ptr<rendertest::GlTestContext> gl_;
  std::unique_ptr<engine::World> world_;
  engine::Renderer* renderer_ = nullptr;
};

void ExpectColor(const glm::vec4& got, const glm::vec3& want, float tol = 0.02f) {
  EXPECT_NEAR(got.r, want.r, tol);
  EXPECT_NEAR(got.g, want.g, tol);
  EXPECT_NEAR(got.b, want.b, tol);
}

TEST_F(RendererTest, GroupsDrawsByMaterialAndMesh) {
  FrontCamera();
  auto box = std::make_shared<engine::Mesh>(Primitives::Box(glm::vec3(0.05f)));
  auto ball = std::make_shared<engine::Mesh>(Primitives::Sphere(0.03f, 8, 6));
  std::shared_ptr<Material> materials[3] = {std::make_shared<Material>(glm::vec4(0.9f, 0.4f, 0.3f, 1)),
                                            std::make_shared<Material>(glm::vec4(0.3f, 0.8f, 0.4f, 1)),
                                            std::make_shared<Material>(glm::vec4(0.3f, 0.4f, 0.9f, 1))};
  for (int i = 0; i < 30; ++i) {
    engine::GameObject& o = world_->CreateObject("Item");
    o.GetTransform().SetPosition({-0.9f + 0.06f * i, 0, 0});
    o.AddComponent<MeshRenderer>(i % 2 ? box : ball, materials[i % 3]);
  }
  renderer_->OnRender();
  EXPECT_EQ(renderer_->Stats().objects, 30);
  EXPECT_EQ(renderer_->Stats().meshDraws, 6) << "3 materials x 2 meshes";
  EXPECT_EQ(renderer_->Stats().cameras, 1);
}

TEST_F(RendererTest, SkipsHiddenDisabledOtherLayersAndOutOfView) {
  auto& camera = FrontCamera();
  camera.SetCullingMask(engine::LayerMask(~(1u << 5)));
  auto material = std::make_shared<Material>(glm::vec4(0.9f, 0.5f, 0.2f, 1), false);
  Quad(0, material, glm::vec3(0.1f));                        // drawn
  Quad(0, material, glm::vec3(0.1f)).visible = false;        // hidden
  Quad(0, material, glm::vec3(0.1f)).SetEnabled(false);      // disabled
  Quad(0, material, glm::vec3(0.1f)).Owner().SetLayer(5);    // a layer the camera leaves out
  Quad(0, material, glm::vec3(0.1f)).Owner().SetActive(false);
  Quad(0, material, glm::vec3(0.1f)).mesh.reset();           // nothing to draw
  Quad(-20, material, glm::vec3(0.1f));                      // behind the camera
  Quad(0, material, glm::vec3(0.1f)).Owner().GetTransform().SetPosition({5, 0, 0});  // off to the side
  renderer_->OnRender();
  EXPECT_EQ(renderer_->Stats().objects, 1);
  EXPECT_EQ(renderer_->Stats().culled, 2);
}

TEST_F(RendererTest, OpaqueFirstThenTransparentBackToFront) {
  const glm::vec3 background(0.8f, 0.9f, 0.95f);
  FrontCamera(glm::vec4(background, 1));
  auto red = std::make_shared<Material>(glm::vec4(0.9f, 0.2f, 0.2f, 0.5f), false);
  red->transparent = true;
  auto blue = std::make_shared<Material>(glm::vec4(0.2f, 0.3f, 0.9f, 0.5f), false);
  blue->transparent = true;
  auto green = std::make_shared<Material>(glm::vec4(0.3f, 0.8f, 0.3f, 1), false);
  // Submitted near-first: the renderer must still blend the far one first.
  Quad(1, red);
  Quad(2, blue);
  // An opaque quad behind both, submitted last, is still drawn before them.
  Quad(3, green, glm::vec3(0.5f));
  renderer_->OnRender();
  const glm::vec3 behind(0.3f, 0.8f, 0.3f);
  const glm::vec3 withBlue = glm::mix(behind, glm::vec3(0.2f, 0.3f, 0.9f), 0.5f);
  ExpectColor(Center(), glm::mix(withBlue, glm::vec3(0.9f, 0.2f, 0.2f), 0.5f));
  // Outside the opaque quad the transparent pair blends over the background.
  const glm::vec3 edgeBlue = glm::mix(background, glm::vec3(0.2f, 0.3f, 0.9f), 0.5f);
  ExpectColor(gl_->Pixel(4, kSize / 2), glm::mix(edgeBlue, glm::vec3(0.9f, 0.2f, 0.2f), 0.5f));
  EXPECT_EQ(renderer_->Stats().meshDraws, 3);
}

TEST_F(RendererTest, MainTextureOffsetScrollsTheTexture) {
  FrontCamera();
  const glm::vec4 a(0.9f, 0.3f, 0.3f, 1), b(0.3f, 0.4f, 0.9f, 1);
  auto material = std::make_shared<Material>(glm::vec4(1), false);
  material->texture = engine::ProceduralTextures::Checker(8, 2, a, b);  // 2x2 cells, nearest
  Quad(0, material);
  // Sample a quarter of the way in from the bottom-left: inside the first cell.
  const int x = kSize / 4, y = kSize / 4;
  renderer_->OnRender();
  const glm::vec4 before = gl_->Pixel(x, y);
  material->SetTextureOffset(Material::kMainTexture, {0.5f, 0});
  renderer_->OnRender();
  const glm::vec4 shifted = gl_->Pixel(x, y);
  material->SetTextureOffset("_OtherTexture", {0.5f, 0.5f});  // not the main texture: no effect
  material->SetTextureOffset(Material::kMainTexture, {1, 0});  // a whole period: back again
  renderer_->OnRender();
  const glm::vec4 wrapped = gl_->Pixel(x, y);
  const bool startedOnA = glm::length(glm::vec3(before) - glm::vec3(a)) < 0.05f;
  ExpectColor(shifted, startedOnA ? glm::vec3(b) : glm::vec3(a));
  ExpectColor(wrapped, glm::vec3(before));
  EXPECT_GT(glm::length(glm::vec3(before - shifted)), 0.3f);
}

TEST_F(RendererTest, LitShadingIsSoftFromTheUpperLeftAndNeverBlack) {
  FrontCamera();
  auto material = std::make_shared<Material>(glm::vec4(0.35f, 0.62f, 0.95f, 1), true);
  auto sphere = std::make_shared<engine::Mesh>(Primitives::Sphere(0.8f, 32, 24));
  world_->CreateObject("Ball").AddComponent<MeshRenderer>(sphere, material);
  // Light travelling right, down and away from the camera: from the viewer's upper left.
  engine::GameObject& sun = world_->CreateObject("Sun");
  sun.GetTransform().LookAt(glm::vec3(0.5f, -0.7f, 0.5f));
  sun.AddComponent<engine::Light>();
  renderer_->OnRender();
  const int c = kSize / 2, r = int(kSize / 2 * 0.8f * 0.6f);
  const glm::vec4 upperLeft = gl_->Pixel(c - r, c + r), lowerRight = gl_->Pixel(c + r, c - r);
  auto luminance = [](const glm::vec4& p) { return 0.3f * p.r + 0.59f * p.g + 0.11f * p.b; };
  EXPECT_GT(luminance(upperLeft), luminance(lowerRight) + 0.15f);
  // The shadowed side keeps its hue and some light (flat ambient, wrapped diffuse).
  EXPECT_GT(luminance(lowerRight), 0.25f);
  EXPECT_GT(lowerRight.b, lowerRight.r);
  // The lit side does not burn out to white.
  EXPECT_LT(upperLeft.r, 0.98f);
}

// Textured materials shade per pixel and untextured ones per vertex (two programs): the same
// colour must come out alike either way, lit or not, below and above the highlight knee.
TEST_F(RendererTest, TexturedAndUntexturedMaterialsShadeAlike) {
  struct Case {
    glm::vec4 color;
    bool lit;
  };
  const Case cases[] = {{{0.35f, 0.62f, 0.95f, 1}, true},
                        {{0.98f, 0.94f, 0.86f, 1}, true},
                        {{0.98f, 0.94f, 0.86f, 1}, false},
                        {{0.30f, 0.55f, 0.25f, 1}, false}};
  FrontCamera();
  engine::GameObject& sun = world_->CreateObject("Sun");
  sun.GetTransform().LookAt(glm::vec3(0.3f, -0.5f, 0.8f));
  sun.AddComponent<engine::Light>();
  auto white = engine::ProceduralTextures::Checker(4, 1, glm::vec4(1), glm::vec4(1));
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "colour " << c.color.r << "," << c.color.g << "," << c.color.b
                                    << (c.lit ? " lit" : " unlit"));
    auto plain = std::make_shared<Material>(c.color, c.lit);
    auto textured = std::make_shared<Material>(c.color, c.lit);
    textured->texture = white;
    MeshRenderer& left = Quad(0, plain, glm::vec3(0.5f, 1, 1));
    left.Owner().GetTransform().SetPosition({-0.5f, 0, 0});
    MeshRenderer& right = Quad(0, textured, glm::vec3(0.5f, 1, 1));
    right.Owner().GetTransform().SetPosition({0.5f, 0, 0});
    renderer_->OnRender();
    const glm::vec4 a = gl_->Pixel(kSize / 4, kSize / 2), b = gl_->Pixel(kSize * 3 / 4, kSize / 2);
    ExpectColor(a, glm::vec3(b), 2.5f / 255);
    // Unlit: above the knee the colour rolls off short of the stored one; below it, kept.
    if (!c.lit && c.color.r > 0.85f) {
      EXPECT_LT(a.r, c.color.r - 0.02f);
    } else if (!c.lit) {
      ExpectColor(a, glm::vec3(c.color), 1.5f / 255);
    }
    left.Owner().SetActive(false);
    right.Owner().SetActive(false);
  }
}

// A double-sided lit surface seen from behind is lit as the side facing the eye: the same
// as the surface turned to face the camera.
TEST_F(RendererTest, DoubleSidedSurfaceSeenFromBehindIsLitAsItsFacingSide) {
  FrontCamera();
  engine::GameObject& sun = world_->CreateObject("Sun");
  sun.GetTransform().LookAt(glm::vec3(0.4f, -0.6f, 0.7f));
  sun.AddComponent<engine::Light>();
  auto material = std::make_shared<Material>(glm::vec4(0.9f, 0.5f, 0.3f, 1), true);
  material->cullBackFaces = false;
  MeshRenderer& facing = Quad(0, material, glm::vec3(0.5f, 1, 1));
  facing.Owner().GetTransform().SetPosition({-0.5f, 0, 0});
  MeshRenderer& away = Quad(0, material, glm::vec3(0.5f, 1, 1));
  away.Owner().GetTransform().SetPosition({0.5f, 0, 0});
  away.Owner().GetTransform().SetEulerAngles({90, 0, 0});  // its front turned away from the camera
  renderer_->OnRender();
  const glm::vec4 front = gl_->Pixel(kSize / 4, kSize / 2), back = gl_->Pixel(kSize * 3 / 4, kSize / 2);
  EXPECT_GT(front.r, 0.5f) << "the facing quad is drawn and lit";
  ExpectColor(back, glm::vec3(front), 3.0f / 255);
}

TEST_F(RendererTest, WorldTextDrawsFillAndOutline) {
  const glm::vec3 background(0.8f, 0.9f, 0.95f);
  FrontCamera(glm::vec4(background, 1));
  engine::GameObject& o = world_->CreateObject("Label");
  auto& text = o.AddComponent<engine::WorldText>("I", 1.6f);
  text.color = {0.95f, 0.8f, 0.2f, 1};
  text.outlineColor = {0.13f, 0.16f, 0.32f, 1};
  text.outlineWidth = 0.12f;
  renderer_->OnRender();
  EXPECT_GT(renderer_->Stats().spriteQuads, 0);
  // Across the middle row: background, then outline, then fill, then outline, background.
  bool sawFill = false, sawOutline = false;
  for (int x = 0; x < kSize; ++x) {
    const glm::vec4 p = gl_->Pixel(x, kSize / 2 + 4);
    if (glm::length(glm::vec3(p) - glm::vec3(text.color)) < 0.08f) sawFill = true;
    if (glm::length(glm::vec3(p) - glm::vec3(text.outlineColor)) < 0.08f) sawOutline = true;
  }
  EXPECT_TRUE(sawFill);
  EXPECT_TRUE(sawOutline);
  ExpectColor(gl_->Pixel(2, 2), background);
}

TEST_F(RendererTest, ASceneWithoutCamerasUsesTheDefaultView) {
  auto material = std::make_shared<Material>(glm::vec4(0.9f, 0.5f, 0.2f, 1));
  world_->CreateObject("Box").AddComponent<MeshRenderer>(std::make_shared<engine::Mesh>(Primitives::Box()), material);
  renderer_->OnRender();
  EXPECT_EQ(renderer_->Stats().cameras, 1);
  EXPECT_EQ(renderer_->Stats().objects, 1);
  ExpectColor(gl_->Pixel(1, 1), glm::vec3(renderer_->defaultClearColor));
}

// Program names the context holds (the driver hands them out from 1 up).
int LiveProgramCount() {
  int count = 0;
  for (GLuint name = 1; name <= 256; ++name) count += glIsProgram(name) == GL_TRUE;
  return count;
}

TEST_F(RendererTest, AFrameThatOnlyClearsCompilesNoProgramAndALaterMeshGetsOne) {
  renderer_->OnRender();
  ExpectColor(gl_->Pixel(1, 1), glm::vec3(renderer_->defaultClearColor));
  EXPECT_EQ(LiveProgramCount(), 0);

  world_->CreateObject("Box").AddComponent<MeshRenderer>(std::make_shared<engine::Mesh>(Primitives::Box()),
                                                         std::make_shared<Material>(glm::vec4(0.9f, 0.5f, 0.2f, 1), false));
  renderer_->OnRender();
  EXPECT_EQ(LiveProgramCount(), 1);  // the mesh program; no sprite or text was drawn
  EXPECT_EQ(renderer_->Stats().objects, 1);
  ExpectColor(gl_->Pixel(kSize / 2, kSize / 2), glm::vec3(0.9f, 0.5f, 0.2f));
}

// A program that does not build says which shader and why, whether it was waited for at
// once or later.
TEST_F(RendererTest, AProgramThatFailsToBuildSaysWhichShaderAndWhyWhenItIsFinished) {
  const char* vertex = "#version 300 es\nvoid main() { gl_Position = vec4(0.0); }\n";
  const char* fragment = "#version 300 es\nprecision mediump float;\nout vec4 c;\nvoid main() { c = vec4(1.0); }\n";
  const char* broken = "#version 300 es\nvoid main() { this is not glsl; }\n";
  struct Case {
    const char* vertex;
    const char* fragment;
    const char* error;  // "" for a program that builds
  };
  for (const Case& c : {Case{vertex, fragment, ""}, Case{broken, fragment, "shader t (vertex) does not compile"},
                        Case{vertex, broken, "shader t (fragment) does not compile"}}) {
    for (auto wait : {engine::ShaderProgram::Wait::Now, engine::ShaderProgram::Wait::Later}) {
      const bool later = wait == engine::ShaderProgram::Wait::Later;
      std::string error;
      try {
        engine::ShaderProgram program(c.vertex, c.fragment, "t", wait);
        EXPECT_EQ(program.Finished(), !later);
        program.Finish();
        EXPECT_TRUE(program.Finished());
        EXPECT_NE(program.Id(), 0u);
      } catch (const engine::EngineError& e) {
        error = e.what();
      }
      if (*c.error) {
        EXPECT_NE(error.find(c.error), std::string::npos) << "later " << later << ": " << error;
      } else {
        EXPECT_EQ(error, "") << "later " << later;
      }
    }
  }
  EXPECT_EQ(LiveProgramCount(), 0);  // every one is gone with its object
}

TEST_F(RendererTest, AFramesProgramsAreMadeBeforeItDrawsAndALaterFrameCanStillCompile) {
  // Frame one shows only world text: the three sprite programs (colours, images, text), made
  // at once.
  FrontCamera();
  engine::GameObject& label = world_->CreateObject("Label");
  label.GetTransform().SetPosition({0, 0.6f, 0});
  label.AddComponent<engine::WorldText>("I", 0.5f);
  renderer_->OnRender();
  EXPECT_EQ(LiveProgramCount(), 3);
  EXPECT_GT(renderer_->Stats().spriteQuads, 0);

  // Frame two adds an untextured and a textured quad: two more programs, compiled after the
  // compiler let go of its working set at the end of frame one's compiles, and both draw.
  auto plain = std::make_shared<Material>(glm::vec4(0.9f, 0.5f, 0.2f, 1), false);
  auto textured = std::make_shared<Material>(glm::vec4(0.2f, 0.5f, 0.9f, 1), false);
  textured->texture = engine::ProceduralTextures::Checker(4, 1, glm::vec4(1), glm::vec4(1));
  MeshRenderer& left = Quad(0, plain, glm::vec3(0.5f, 0.5f, 1));
  left.Owner().GetTransform().SetPosition({-0.5f, -0.4f, 0});
  MeshRenderer& right = Quad(0, textured, glm::vec3(0.5f, 0.5f, 1));
  right.Owner().GetTransform().SetPosition({0.5f, -0.4f, 0});
  renderer_->OnRender();
  EXPECT_EQ(LiveProgramCount(), 5);
  EXPECT_EQ(renderer_->Stats().objects, 2);
  ExpectColor(gl_->Pixel(kSize / 4, kSize * 3 / 10), glm::vec3(0.9f, 0.5f, 0.2f), 0.03f);
  ExpectColor(gl_->Pixel(kSize * 3 / 4, kSize * 3 / 10), glm::vec3(0.2f, 0.5f, 0.9f), 0.03f);
}

TEST_F(RendererTest, AMalformedMeshIsLoggedAndTheRestStillDraws) {
  FrontCamera();
  auto broken = std::make_shared<engine::Mesh>(Primitives::Box());
  broken->indices.back() = 999;
  auto material = std::make_shared<Material>(glm::vec4(0.3f, 0.8f, 0.3f, 1), false);
  world_->CreateObject("Broken").AddComponent<MeshRenderer>(broken, std::make_shared<Material>());
  Quad(0, material);
  engine::LogCapture log;
  renderer_->OnRender();
  EXPECT_EQ(log.Count(engine::LogLevel::Error, "past 24 vertices"), 1);
  ExpectColor(Center(), glm::vec3(0.3f, 0.8f, 0.3f));
}

// Where the renderer may (the native app), a draw-only model keeps its normals, uvs and
// colours in its GPU copy alone; letting the copies go hands them back as they were drawn, so
// a later renderer draws it alike. Other meshes keep theirs.
TEST_F(RendererTest, DrawOnlyMeshesLeaveTheirAttributesToTheGpuUntilItLetsGo) {
  FrontCamera();
  auto material = std::make_shared<Material>(glm::vec4(1), true);
  engine::Mesh plane = Primitives::Plane(2, 2);
  plane.SetColor(glm::vec4(0.9f, 0.5f, 0.2f, 1));
  const engine::Mesh original = plane;
  MeshRenderer& model = Quad(0, material);
  model.mesh = std::make_shared<engine::Mesh>(plane);
  model.mesh->drawOnly = true;
  MeshRenderer& plain = Quad(1, material, glm::vec3(2));  // behind the model, its own mesh
  plain.mesh = std::make_shared<engine::Mesh>(plane);
  renderer_->SetFreeDrawOnlyAttributes(true);
  renderer_->OnRender();
  const glm::vec4 lit = Center();
  EXPECT_GT(lit.r, 0.5f);
  EXPECT_TRUE(model.mesh->AttributesReleased());
  EXPECT_TRUE(model.mesh->normals.empty() && model.mesh->uvs.empty() && model.mesh->colors.empty());
  EXPECT_EQ(model.mesh->positions, original.positions);
  EXPECT_FALSE(plain.mesh->AttributesReleased());
  EXPECT_EQ(plain.mesh->colors.size(), original.VertexCount());
  EXPECT_EQ(renderer_->CacheStats().attributeBytesFreed,
            original.VertexCount() * (sizeof(glm::vec3) + sizeof(glm::vec2) + sizeof(glm::vec4)));
  renderer_->OnRender();
  EXPECT_EQ(Center(), lit);

  renderer_->ReleaseGpuResources();
  ASSERT_FALSE(model.mesh->AttributesReleased());
  ASSERT_EQ(model.mesh->VertexCount(), original.VertexCount());
  for (std::size_t i = 0; i < original.VertexCount(); ++i) {
    EXPECT_LT(glm::length(model.mesh->normals[i] - original.normals[i]), 0.003f) << i;
    EXPECT_EQ(model.mesh->uvs[i], original.uvs[i]) << i;
    EXPECT_LT(glm::length(model.mesh->colors[i] - original.colors[i]), 1.0f / 255) << i;  // half a step a channel
  }
  renderer_->OnRender();
  EXPECT_EQ(Center(), lit);
}

// A draw-only mesh that changes after it was drawn (against its contract) is an error the
// frame reports; the rest of the frame still draws. Without the renderer's leave nothing is
// taken at all.
TEST_F(RendererTest, ADrawOnlyMeshChangedAfterDrawingIsLoggedAndTheRestStillDraws) {
  FrontCamera();
  auto model = std::make_shared<engine::Mesh>(Primitives::Box());
  model->drawOnly = true;
  world_->CreateObject("Model").AddComponent<MeshRenderer>(model, std::make_shared<Material>());
  Quad(0, std::make_shared<Material>(glm::vec4(0.3f, 0.8f, 0.3f, 1), false));
  renderer_->OnRender();
  EXPECT_FALSE(model->AttributesReleased());

  renderer_->ReleaseGpuResources();
  renderer_->SetFreeDrawOnlyAttributes(true);
  renderer_->OnRender();
  ASSERT_TRUE(model->AttributesReleased());
  model->MarkChanged();
  engine::LogCapture log;
  renderer_->OnRender();
  EXPECT_EQ(log.Count(engine::LogLevel::Error, "draw-only mesh changed after it was drawn"), 1);
  ExpectColor(Center(), glm::vec3(0.3f, 0.8f, 0.3f));
}

// The GPU copies of meshes and textures live as long as the resources: one that is off
// screen for a long while is not made again when it comes back, a changed one is updated in
// the copy it has, and a destroyed one is freed within the next two seconds of frames.
TEST_F(RendererTest, GpuCopiesLiveAsLongAsTheirResources) {
  const glm::vec3 background(0.8f, 0.9f, 0.95f);
  FrontCamera(glm::vec4(background, 1));
  auto material = std::make_shared<Material>(glm::vec4(1), false);
  material->texture = std::make_shared<engine::Texture>(1, 1, std::vector<std::uint8_t>{230, 60, 60, 255});
  material->texture->linear = false;
  // A mesh of its own (the fixture's plane is shared by every test).
  MeshRenderer& quad = Quad(0, material);
  quad.mesh = std::make_shared<engine::Mesh>(Primitives::Plane(2, 2));
  auto frames = [&](int n) {
    for (int i = 0; i < n; ++i) renderer_->OnRender();
  };
  renderer_->OnRender();
  const engine::GpuCacheStats start = renderer_->CacheStats();
  ASSERT_EQ(start.meshes, 1u);
  ASSERT_EQ(start.textures, 1u);
  EXPECT_GT(start.bytes, 0u);
  ExpectColor(Center(), {230 / 255.0f, 60 / 255.0f, 60 / 255.0f});

  // Ten seconds off screen, then back: the same copies, nothing made or freed.
  quad.visible = false;
  frames(600);
  ExpectColor(Center(), background);
  quad.visible = true;
  renderer_->OnRender();
  engine::GpuCacheStats now = renderer_->CacheStats();
  EXPECT_EQ(now.created, start.created);
  EXPECT_EQ(now.freed, 0u);
  EXPECT_EQ(now.meshes, 1u);

  // New texels of the same size and a recoloured mesh go into the copies they have.
  material->texture->SetPixels(1, 1, {60, 200, 90, 255});
  quad.mesh->SetColor(glm::vec4(0.5f, 0.5f, 0.5f, 1));
  quad.mesh->MarkChanged();
  renderer_->OnRender();
  now = renderer_->CacheStats();
  EXPECT_EQ(now.created, start.created);
  EXPECT_EQ(now.refreshed, start.refreshed + 2);
  EXPECT_EQ(now.bytes, start.bytes);
  ExpectColor(Center(), {0.5f * 60 / 255.0f, 0.5f * 200 / 255.0f, 0.5f * 90 / 255.0f});

  // Dropped by the scene and destroyed: both copies go at the next purge.
  quad.mesh.reset();
  material->texture.reset();
  frames(120);
  now = renderer_->CacheStats();
  EXPECT_EQ(now.meshes, 0u);
  EXPECT_EQ(now.textures, 0u);
  EXPECT_EQ(now.freed, 2u);
  EXPECT_EQ(now.bytes, 0u);
}

// Indices go to the GPU as 16 bits while they fit; a mesh past 65536 vertices keeps 32, and a
// mesh that grows past that limit (or shrinks below it) changes over in its own copy.
TEST_F(RendererTest, MeshesPastSixteenBitIndicesDrawTheVerticesTheyName) {
  FrontCamera();
  auto material = std::make_shared<Material>(glm::vec4(1), false);
  // The visible quad's corners sit after `padding` vertices that nothing draws.
  auto quadAfter = [](std::size_t padding, const glm::vec4& color) {
    engine::Mesh mesh;
    mesh.positions.assign(padding, glm::vec3(5, 5, 5));
    mesh.colors.assign(padding, glm::vec4(0, 0, 0, 1));
    const auto base = static_cast<std::uint32_t>(padding);
    for (const glm::vec3 p : {glm::vec3(-1, -1, 0), glm::vec3(-1, 1, 0), glm::vec3(1, 1, 0), glm::vec3(1, -1, 0)}) {
      mesh.positions.push_back(p);
      mesh.colors.push_back(color);
    }
    mesh.indices = {base, base + 1, base + 2, base, base + 2, base + 3};
    return mesh;
  };
  engine::GameObject& o = world_->CreateObject("Quad");
  auto& quad = o.AddComponent<MeshRenderer>(std::make_shared<engine::Mesh>(quadAfter(70000, {0.9f, 0.5f, 0.2f, 1})),
                                            material);
  quad.material->cullBackFaces = false;
  renderer_->OnRender();
  ExpectColor(Center(), {0.9f, 0.5f, 0.2f});

  for (const std::size_t padding : {std::size_t(10), std::size_t(65532), std::size_t(65533), std::size_t(90000)}) {
    SCOPED_TRACE(padding);
    const glm::vec4 color(0.2f, 0.5f + padding % 7 * 0.05f, 0.9f, 1);
    engine::Mesh next = quadAfter(padding, color);
    quad.mesh->positions = std::move(next.positions);
    quad.mesh->colors = std::move(next.colors);
    quad.mesh->indices = std::move(next.indices);
    quad.mesh->MarkChanged();
    renderer_->OnRender();
    ExpectColor(Center(), glm::vec3(color));
  }
  EXPECT_EQ(renderer_->CacheStats().created, 1u);
}

TEST_F(RendererTest, ParticlesDrawAsSoftCameraFacingQuads) {
  const glm::vec3 background(0.8f, 0.9f, 0.95f);
  FrontCamera(glm::vec4(background, 1));
  engine::GameObject& o = world_->CreateObject("Sparks");
  o.GetTransform().SetPosition({0.5f, 0.5f, 0});
  auto& effect = o.AddComponent<engine::ParticleEffect>();
  effect.playOnEnable = false;
  effect.Stop(true);
  effect.emissionRate = 0;
  effect.speed = {0, 0};
  effect.lifetime = {10, 10};
  effect.size = {0.8f, 0.8f};
  effect.color = {{0.95f, 0.3f, 0.3f, 1}, {0.95f, 0.3f, 0.3f, 1}};
  effect.shape = engine::ParticleShape::Point;
  effect.Emit(1);
  effect.Simulate(0.001f);
  ASSERT_EQ(effect.ParticleCount(), 1u);
  renderer_->OnRender();
  EXPECT_EQ(renderer_->Stats().spriteQuads, 1);
  // The particle sits at (0.5, 0.5) of the [-1, 1] view: pixel (72, 72); a soft disc.
  ExpectColor(gl_->Pixel(72, 72), glm::vec3(0.95f, 0.3f, 0.3f), 0.05f);
  ExpectColor(gl_->Pixel(48, 48), background);
  const glm::vec4 rim = gl_->Pixel(72 + 15, 72);
  EXPECT_GT(rim.r, background.r) << "the rim blends toward the background";
  EXPECT_GT(rim.g, 0.3f + 0.05f);
}

// An overlay canvas over the whole 96 x 96 screen with one child rectangle.
class CanvasRenderTest : public RendererTest {
 protected:
  engine::GameObject& Child(const glm::vec2& min, const glm::vec2& max) {
    if (!canvas_) canvas_ = &world_->CreateObject("Canvas").AddComponent<engine::Canvas>();
    engine::GameObject& o = world_->CreateObject("Element", &canvas_->GetTransform());
    engine::RectTransform& r = engine::RectTransform::Ensure(o);
    r.SetAnchors({0, 0}, {0, 0});
    r.SetPivot({0, 0});
    r.SetAnchoredPosition(min);
    r.SetSize(max - min);
    return o;
  }
  void TearDown() override {
    engine::SpriteLibrary::Clear();
    RendererTest::TearDown();
  }
  engine::Canvas* canvas_ = nullptr;
};

// After the first frame the warm-up gives GPU copies to what the scene holds but has not
// drawn: a hidden object's mesh and texture, a template's mesh, a hidden panel's sprite. Each
// is made once; one drawn before its turn is uploaded by its draw and not again.
TEST_F(CanvasRenderTest, TheWarmUpUploadsWhatTheSceneHoldsUndrawnEachOnce) {
  FrontCamera();
  auto plain = std::make_shared<Material>(glm::vec4(0.3f, 0.8f, 0.3f, 1), false);
  Quad(0, plain);  // drawn from the first frame
  auto textured = std::make_shared<Material>(glm::vec4(1), false);
  textured->texture = std::make_shared<engine::Texture>(1, 1, std::vector<std::uint8_t>{230, 60, 60, 255});
  MeshRenderer& hidden = Quad(-1, textured);
  hidden.mesh = std::make_shared<engine::Mesh>(Primitives::Box());
  hidden.Owner().SetActive(false);
  MeshRenderer& early = Quad(-2, plain);  // shown before its turn comes
  early.mesh = std::make_shared<engine::Mesh>(Primitives::Sphere(1, 8, 6));
  early.visible = false;
  world_->CreateTemplate("Tier").AddComponent<MeshRenderer>(std::make_shared<engine::Mesh>(Primitives::Box()), plain);
  engine::RoundedRectStyle style;
  style.size = 16;
  engine::SpriteLibrary::Register("Panel", engine::ProceduralTextures::RoundedRect(style));
  engine::GameObject& panel = Child({8, 8}, {40, 40});
  panel.AddComponent<engine::Image>().sprite = "Panel";
  panel.SetActive(false);
  auto& warmUp = world_->AddSystem<engine::WarmUp>();
  warmUp.SetBudget(1e9, 1);

  world_->Step(1.0f / 60);
  const engine::GpuCacheStats first = renderer_->CacheStats();
  EXPECT_EQ(first.meshes, 1u);  // the shown quad's plane only
  EXPECT_EQ(first.textures, 0u);
  // Gathers six (the drawn plane, the box, the sphere, the template's box, two textures) and
  // makes one: the plane, which has its copy already.
  world_->Step(1.0f / 60);
  EXPECT_EQ(warmUp.Pending(), 5u);
  EXPECT_EQ(renderer_->CacheStats().created, first.created);
  early.visible = true;  // drawn in the next frame, before its task's turn
  for (int i = 0; i < 8 && !warmUp.Done(); ++i) world_->Step(1.0f / 60);
  ASSERT_TRUE(warmUp.Done());
  const engine::GpuCacheStats warm = renderer_->CacheStats();
  EXPECT_EQ(warm.meshes, 4u);
  EXPECT_EQ(warm.textures, 2u);
  EXPECT_EQ(warm.created, 6u);  // nothing made twice
  EXPECT_EQ(warm.refreshed, 0u);

  // Shown now, they draw from the copies they have.
  hidden.Owner().SetActive(true);
  panel.SetActive(true);
  world_->Step(1.0f / 60);
  EXPECT_EQ(renderer_->CacheStats().created, warm.created);
}

TEST_F(CanvasRenderTest, SlicedPanelKeepsRoundCornersOverTheScene) {
  const glm::vec3 background(0.8f, 0.9f, 0.95f);
  FrontCamera(glm::vec4(background, 1));
  // An opaque quad fills the 3D view; the canvas draws over it.
  Quad(0, std::make_shared<Material>(glm::vec4(0.3f, 0.8f, 0.3f, 1), false));
  engine::RoundedRectStyle style;
  style.size = 32;
  style.radius = 12;
  style.bevel = 0;
  style.fill = {1, 1, 1, 1};
  engine::SpriteLibrary::Register("Panel", engine::ProceduralTextures::RoundedRect(style));
  auto& image = Child({8, 8}, {88, 56}).AddComponent<engine::Image>();
  image.sprite = "Panel";
  image.type = engine::Image::Type::Sliced;
  image.color = {0.95f, 0.55f, 0.25f, 1};
  renderer_->OnRender();
  ExpectColor(gl_->Pixel(48, 32), glm::vec3(0.95f, 0.55f, 0.25f));
  // The corner texel of the panel is outside its rounded edge: the 3D scene shows through.
  ExpectColor(gl_->Pixel(8, 8), glm::vec3(0.3f, 0.8f, 0.3f));
  ExpectColor(gl_->Pixel(87, 55), glm::vec3(0.3f, 0.8f, 0.3f));
  // Along the edge, past the corner radius, the panel is solid: a sliced (not stretched) corner.
  ExpectColor(gl_->Pixel(30, 9), glm::vec3(0.95f, 0.55f, 0.25f), 0.05f);
  ExpectColor(gl_->Pixel(48, 62), glm::vec3(0.3f, 0.8f, 0.3f));
}

TEST_F(CanvasRenderTest, ProgramsStartedBeforeTheFirstFrameDrawItAndNoneIsMadeTwice) {
  renderer_->StartPrograms();
  EXPECT_EQ(LiveProgramCount(), 5);  // both mesh and the three sprite programs, handed to the driver
  FrontCamera();
  Quad(0, std::make_shared<Material>(glm::vec4(0.3f, 0.8f, 0.3f, 1), false));
  auto& panel = Child({8, 8}, {40, 40}).AddComponent<engine::Image>();
  panel.color = {0.95f, 0.55f, 0.25f, 1};
  renderer_->OnRender();
  EXPECT_EQ(LiveProgramCount(), 5);
  ExpectColor(gl_->Pixel(24, 24), glm::vec3(0.95f, 0.55f, 0.25f));
  ExpectColor(gl_->Pixel(70, 70), glm::vec3(0.3f, 0.8f, 0.3f));
}

TEST_F(CanvasRenderTest, FilledImageAlphaGroupAndMissingSprite) {
  const glm::vec3 background(0.8f, 0.9f, 0.95f);
  FrontCamera(glm::vec4(background, 1));
  auto& bar = Child({0, 0}, {96, 20}).AddComponent<engine::Image>();
  bar.type = engine::Image::Type::Filled;
  bar.fillAmount = 0.5f;
  bar.color = {0.2f, 0.3f, 0.9f, 1};
  engine::GameObject& faded = Child({0, 40}, {96, 60});
  faded.AddComponent<engine::AlphaGroup>().alpha = 0.5f;
  auto& missing = faded.AddComponent<engine::Image>();
  missing.sprite = "NoSuchSprite";
  missing.color = {0.9f, 0.2f, 0.2f, 1};
  engine::LogCapture log;
  renderer_->OnRender();
  renderer_->OnRender();
  ExpectColor(gl_->Pixel(20, 10), glm::vec3(0.2f, 0.3f, 0.9f));
  ExpectColor(gl_->Pixel(70, 10), background);
  ExpectColor(gl_->Pixel(48, 50), glm::mix(background, glm::vec3(0.9f, 0.2f, 0.2f), 0.5f));
  EXPECT_EQ(log.Count(engine::LogLevel::Warning, "NoSuchSprite"), 1) << "said once, not every frame";
}

TEST_F(CanvasRenderTest, TextLabelDrawsInItsRectangleWithOutline) {
  const glm::vec3 background(0.8f, 0.9f, 0.95f);
  FrontCamera(glm::vec4(background, 1));
  engine::GameObject& o = Child({0, 48}, {96, 96});
  auto& label = o.AddComponent<engine::TextLabel>();
  label.text = "88";
  label.fontSize = 40;
  label.color = {0.98f, 0.96f, 0.90f, 1};
  label.outlineColor = {0.13f, 0.16f, 0.32f, 1};
  label.outlineWidth = 4;
  label.alignment = engine::TextLabel::Alignment::MiddleCenter;
  renderer_->OnRender();
  int fill = 0, outline = 0, below = 0;
  for (int y = 0; y < kSize; ++y)
    for (int x = 0; x < kSize; ++x) {
      const glm::vec3 p(gl_->Pixel(x, y));
      const bool isFill = glm::length(p - glm::vec3(label.color)) < 0.06f;
      const bool isOutline = glm::length(p - glm::vec3(label.outlineColor)) < 0.06f;
      fill += isFill, outline += isOutline;
      if (y < 44 && (isFill || isOutline)) ++below;
    }
  EXPECT_GT(fill, 40);
  EXPECT_GT(outline, 40);
  EXPECT_EQ(below, 0) << "the text stays in the upper half, its rectangle";
}

}  // namespace
