#pragma once
// A hidden GLES 3 context on SDL's offscreen driver (no display needed) with a renderer on it,
// for the tests that draw: made once per test suite, `why()` says what was missing when the
// machine has none.
#include <memory>
#include <string>

namespace wt {
class GlContext;
class Renderer;
}  // namespace wt

namespace wt::test {

class GlTestContext {
 public:
  GlTestContext(int width, int height);
  ~GlTestContext();
  GlTestContext(const GlTestContext&) = delete;
  GlTestContext& operator=(const GlTestContext&) = delete;

  bool ok() const { return renderer_ != nullptr; }
  Renderer& renderer() { return *renderer_; }
  const std::string& why() const { return why_; }

 private:
  std::unique_ptr<GlContext> context_;
  std::unique_ptr<Renderer> renderer_;
  std::string why_;
};

}  // namespace wt::test
