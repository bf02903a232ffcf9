// Draws every picture the front-end screens show into a folder:
//   wt_generate_pictures OUTPUT_DIR
// The output is the same on every run: all randomness comes from fixed seeds. Pictures are
// independent of one another, so they are drawn side by side.
#include <cstdio>
#include <filesystem>
#include <future>
#include <vector>

#include "Pictures.h"

namespace fs = std::filesystem;
using namespace wt::pictures;

namespace {

bool drawInto(const fs::path& out, const PictureRecipe& p) {
  const fs::path file = out / p.file;
  std::error_code ec;
  fs::create_directories(file.parent_path(), ec);
  Raster raster(p.width, p.height);
  p.draw(raster);
  if (raster.writePng(file.string())) return true;
  std::fprintf(stderr, "wt_generate_pictures: cannot write %s\n", file.c_str());
  return false;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: wt_generate_pictures OUTPUT_DIR\n");
    return 2;
  }
  const fs::path out = argv[1];
  std::vector<std::future<bool>> drawn;
  for (const PictureRecipe& p : allPictures()) drawn.push_back(std::async(std::launch::async, drawInto, out, p));
  bool ok = true;
  for (auto& d : drawn) ok = d.get() && ok;
  return ok ? 0 : 1;
}
