// Programs kept as driver binaries on disk: a program linked once loads from its binary next
// time and draws the same; an entry that is missing, damaged, made for other sources or
// refused by the driver only means a compile (and a fresh entry).
#include "engine/render/gl/program_binary_cache.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "engine/render/gl/shader_program.h"
#include "gl_probe.h"
#include "gl_test_context.h"

namespace {

namespace fs = std::filesystem;
using engine::ProgramBinaryCache;
using engine::ShaderProgram;

const char* kVertex = R"(#version 300 es
layout(location = 0) in vec2 aPosition;
void main() { gl_Position = vec4(aPosition, 0.0, 1.0); }
)";
// The swizzle swaps red and blue, so the uniform (0.2, 0.4, 0.6) comes out as (0.6, 0.4, 0.2). A
// pixel therefore tells which of the two fragment shaders really ran.
const char* kFragment = R"(#version 300 es
precision mediump float;
uniform vec4 uColor;
out vec4 outColor;
void main() { outColor = uColor.bgra; }
)";
const char* kOtherFragment = R"(#version 300 es
precision mediump float;
uniform vec4 uColor;
out vec4 outColor;
void main() { outColor = uColor; }
)";

// A file that cannot be opened yields an empty vector, not an error, so callers that need content
// must check the size.
std::vector<char> ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}
// The temporary stream closes at the end of the statement, so the bytes are written out before the
// function returns and the next read sees them.
void WriteFile(const fs::path& path, const std::vector<char>& bytes) {
  std::ofstream(path, std::ios::binary | std::ios::trunc).write(bytes.data(), std::streamsize(bytes.size()));
}

// Gives each test a small GL context, an empty cache directory of its own and one triangle to
// draw. The cache directory is static state, so tests would otherwise see each other's entries.
class ProgramBinaries : public ::testing::Test {
 protected:
  void SetUp() override {
    // A skip leaves SetUp at once, but TearDown still runs. That is why the GL names start at 0
    // and TearDown checks them and root_ before using them.
    if (!rendertest::ForceHeadlessGl()) GTEST_SKIP() << rendertest::kNoGlMessage;
    gl_ = std::make_unique<rendertest::GlTestContext>(8, 8);
    ASSERT_TRUE(gl_->Ok());
    std::string pattern = (fs::temp_directory_path() / "program-binaries-XXXXXX").string();
    // mkdtemp replaces the X characters inside `pattern` itself, so the real path can be taken
    // from it only after this call.
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    root_ = pattern;
    // A directory below the temporary one: the cache makes what is missing.
    ProgramBinaryCache::SetDirectory((root_ / "cache" / "programs").string());
    // One oversized triangle covers the whole clip square: its long edge runs from (3, -1) to (-1,
    // 3) and just touches the corner (1, 1).
    const float corners[] = {-1, -1, 3, -1, -1, 3};
    glGenVertexArrays(1, &vao_);
    glBindVertexArray(vao_);
    glGenBuffers(1, &buffer_);
    glBindBuffer(GL_ARRAY_BUFFER, buffer_);
    glBufferData(GL_ARRAY_BUFFER, sizeof corners, corners, GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 0, nullptr);
  }
  void TearDown() override {
    ProgramBinaryCache::SetDirectory("");
    // GL names must be deleted while the context still exists, so this comes before gl_ is reset.
    if (vao_) glDeleteVertexArrays(1, &vao_);
    if (buffer_) glDeleteBuffers(1, &buffer_);
    gl_.reset();
    if (!root_.empty()) fs::remove_all(root_);
  }

  // Builds the key from the same two sources a ShaderProgram is given, so the path is the one that
  // program's entry uses. The vertex source is the same throughout; the fragment source alone
  // tells entries apart.
  fs::path EntryFor(const char* fragment) const {
    return ProgramBinaryCache::PathFor(ProgramBinaryCache::KeyText(kVertex, fragment));
  }

  // Draws the whole target with `program` given (0.2, 0.4, 0.6, 1) and reads the middle.
  glm::vec4 Draw(ShaderProgram& program) {
    // Clearing to black first makes a draw that produced nothing fail the colour checks.
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    // glUniform4f writes to the program in use, so this has to come first.
    program.Use();
    glUniform4f(program.Uniform("uColor"), 0.2f, 0.4f, 0.6f, 1.0f);
    glBindVertexArray(vao_);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    return gl_->Pixel(4, 4);
  }
  static void ExpectSwizzled(const glm::vec4& c) {
    // Eight-bit channels are off by at most about 0.002 from rounding, well inside the 0.01
    // allowed.
    EXPECT_NEAR(c.r, 0.6f, 0.01f);
    EXPECT_NEAR(c.g, 0.4f, 0.01f);
    EXPECT_NEAR(c.b, 0.2f, 0.01f);
  }

  std::unique_ptr<rendertest::GlTestContext> gl_;
  fs::path root_;
  GLuint vao_ = 0, buffer_ = 0;
};

TEST_F(ProgramBinaries, ALinkedProgramIsStoredAndTheNextOneLoadsItAndDrawsTheSame) {
  {
    // The inner scope destroys this program before the next is made, so what the loop loads can
    // only come from the stored entry.
    ShaderProgram compiled(kVertex, kFragment, "t");
    EXPECT_FALSE(compiled.FromBinary());
    ExpectSwizzled(Draw(compiled));
  }
  ASSERT_TRUE(fs::is_regular_file(EntryFor(kFragment)));
  for (auto wait : {ShaderProgram::Wait::Now, ShaderProgram::Wait::Later}) {
    ShaderProgram loaded(kVertex, kFragment, "t", wait);
    // With Wait::Later the program is not finished by its constructor, so Finish must come before
    // asking where it came from.
    loaded.Finish();
    EXPECT_TRUE(loaded.FromBinary());
    ExpectSwizzled(Draw(loaded));
  }
  // Other sources are another entry: compiled, never the first program's binary.
  ShaderProgram other(kVertex, kOtherFragment, "u");
  EXPECT_FALSE(other.FromBinary());
  const glm::vec4 c = Draw(other);
  EXPECT_NEAR(c.r, 0.2f, 0.01f);
  EXPECT_NEAR(c.b, 0.6f, 0.01f);
  EXPECT_TRUE(fs::is_regular_file(EntryFor(kOtherFragment)));
}

TEST_F(ProgramBinaries, AnEntryThatIsDamagedForeignOrRefusedMeansACompileAndAFreshEntry) {
  { ShaderProgram first(kVertex, kFragment, "t"); }
  const fs::path entry = EntryFor(kFragment);
  const std::vector<char> good = ReadFile(entry);
  // Makes sure the edits below stay in range: one case changes byte 40 and another keeps only the
  // first half.
  ASSERT_GT(good.size(), 64u);
  { ShaderProgram other(kVertex, kOtherFragment, "u"); }
  const std::vector<char> foreign = ReadFile(EntryFor(kOtherFragment));

  struct Case {
    const char* name;
    // The lambdas hold references to `entry`, `good`, `foreign` and `key`, which must therefore be
    // declared before the table and outlive it.
    std::function<void()> spoil;
    bool passesTheCacheChecks;  // and so reaches the driver, which refuses it
  };
  const std::string key = ProgramBinaryCache::KeyText(kVertex, kFragment);
  const Case cases[] = {
      {"missing", [&] { fs::remove(entry); }, false},
      {"cut short", [&] { WriteFile(entry, std::vector<char>(good.begin(), good.begin() + good.size() / 2)); }, false},
      {"a byte of the binary changed", [&] {
         auto bytes = good;
         // XOR with a non-zero value is certain to change the byte, whatever it held.
         bytes.back() ^= 0x5a;
         WriteFile(entry, bytes);
       }, false},
      {"a byte of the sources changed", [&] {
         auto bytes = good;
         bytes[40] ^= 0x01;
         WriteFile(entry, bytes);
       }, false},
      {"another program's entry", [&] { WriteFile(entry, foreign); }, false},
      {"not an entry at all", [&] { WriteFile(entry, std::vector<char>(300, 'x')); }, false},
      // Whole and made from these sources, but not a binary the driver takes (as after a
      // driver update): the driver refuses it at the link.
      {"refused by the driver", [&] {
         ProgramBinaryCache::Binary junk;
         junk.format = 0x875f;
         junk.bytes.assign(200, 0x42);
         // Going through Store gives the junk a well-formed entry under the right key, so Load
         // accepts it and only the driver can turn it down.
         ProgramBinaryCache::Store(key, junk);
       }, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    c.spoil();
    // This has to be asked before a program is built, because that build replaces the spoiled
    // entry with a good one.
    EXPECT_EQ(ProgramBinaryCache::Load(key).has_value(), c.passesTheCacheChecks);
    {
      ShaderProgram program(kVertex, kFragment, "t");
      EXPECT_FALSE(program.FromBinary());
      ExpectSwizzled(Draw(program));
    }
    // A refused binary can leave GL errors recorded, and more than one may be pending, so they are
    // read until none remain and do not leak into later checks.
    while (glGetError() != GL_NO_ERROR) {
    }
    // The compile left a good entry behind.
    ShaderProgram again(kVertex, kFragment, "t");
    EXPECT_TRUE(again.FromBinary());
    ExpectSwizzled(Draw(again));
  }
}

TEST_F(ProgramBinaries, ACacheThatCannotBeWrittenOrIsOffOnlyCostsTheCompile) {
  // A regular file stands where a parent directory is needed, so `file/programs` cannot be
  // created.
  const fs::path blocker = root_ / "file";
  WriteFile(blocker, {'x'});
  for (const std::string& directory : {(blocker / "programs").string(), std::string()}) {
    SCOPED_TRACE(directory);
    ProgramBinaryCache::SetDirectory(directory);
    // The second round matters: it would load a binary if the first had managed to store one.
    for (int i = 0; i < 2; ++i) {
      ShaderProgram program(kVertex, kFragment, "t");
      EXPECT_FALSE(program.FromBinary());
      ExpectSwizzled(Draw(program));
    }
  }
}

TEST(ProgramBinaryCacheDirectory, FollowsTheDesktopCacheConvention) {
  struct Case {
    const char* xdg;
    const char* home;
    const char* expected;
  };
  const char* savedXdg = std::getenv("XDG_CACHE_HOME");
  const char* savedHome = std::getenv("HOME");
  // The values are copied because setenv and unsetenv may invalidate the pointers getenv returned.
  // Afterwards those pointers are only tested for null, to tell an unset variable from an empty
  // one.
  const std::string xdg = savedXdg ? savedXdg : "", home = savedHome ? savedHome : "";
  // Null means the variable is unset. A relative XDG_CACHE_HOME is ignored, so "relative" with
  // home /home/p gives /home/p/.cache/game/programs.
  for (const Case& c : {Case{"/x/cache", "/home/p", "/x/cache/game/programs"},
                        Case{nullptr, "/home/p", "/home/p/.cache/game/programs"},
                        Case{"relative", "/home/p", "/home/p/.cache/game/programs"},
                        Case{nullptr, nullptr, ""}}) {
    if (c.xdg) setenv("XDG_CACHE_HOME", c.xdg, 1); else unsetenv("XDG_CACHE_HOME");
    if (c.home) setenv("HOME", c.home, 1); else unsetenv("HOME");
    EXPECT_EQ(ProgramBinaryCache::DefaultDirectory("game"), c.expected);
  }
  // The environment belongs to the whole process, so it is put back for the tests that run later.
  if (savedXdg) setenv("XDG_CACHE_HOME", xdg.c_str(), 1); else unsetenv("XDG_CACHE_HOME");
  if (savedHome) setenv("HOME", home.c_str(), 1); else unsetenv("HOME");
}

}  // namespace
