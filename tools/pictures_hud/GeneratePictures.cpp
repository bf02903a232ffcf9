// Writes the HUD's icons and the tutorial pictures into <output>/hud and <output>/tutorial, the
// latter as the tutorial description file composes them.
#include <cstdio>
#include <exception>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "Drawings.h"
#include "TutorialPictures.h"

using namespace pictures;

namespace {

// Equal to the drawing box, so a default Place maps one unit to one pixel.
constexpr int kIconSize = 128;

// The first member is the file name without its extension, not a name for drawingNamed: "pick_up"
// here is the picture that function calls "paw". Names must be unique, or a later icon overwrites
// an earlier one.
const std::vector<std::pair<const char*, void (*)(Raster&, Place)>> kIcons = {
    {"deer", drawDeer},       {"rabbit", drawRabbit},   {"goat", drawGoat},       {"medicine", drawMedicine},
    {"wood", drawWood},       {"rock", drawRock},       {"axe", drawAxe},         {"hammer", drawHammer},
    {"change_tool", drawToolChange}, {"hit", drawStrike}, {"pick_up", drawPaw}, {"clock", drawClock},
    {"heart", drawHeart},     {"energy", drawDrop},     {"pause", drawPause},     {"store", drawBag},
    {"close", drawCross},     {"joystick", drawJoystick}, {"flag", drawFlag},
};

bool save(const Raster& r, const std::filesystem::path& file) {
  if (r.savePng(file.string())) return true;
  std::fprintf(stderr, "wt_generate_hud_pictures: cannot write %s\n", file.c_str());
  return false;
}

}  // namespace

// Returns 2 for wrong usage, 1 for a bad description or failed write, and 0 on success. The
// tutorial pictures are all painted in memory before any directory is made, so a malformed
// description leaves the output untouched.
int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: wt_generate_hud_pictures OUTPUT_DIR TUTORIAL_PICTURES_JSON\n");
    return 2;
  }
  const std::filesystem::path out = argv[1];
  const std::string description = argv[2];
  std::vector<Raster> tutorials;
  try {
    std::ifstream in(description);
    // Thrown rather than printed so that the handler below adds the file's path, as it does for
    // parse errors and malformed stories.
    if (!in) throw std::runtime_error("cannot be read");
    tutorials = tutorialPictures(nlohmann::json::parse(in));
  } catch (const std::exception& e) {
    std::fprintf(stderr, "wt_generate_hud_pictures: %s: %s\n", description.c_str(), e.what());
    return 1;
  }
  std::filesystem::create_directories(out / "hud");
  std::filesystem::create_directories(out / "tutorial");
  for (const auto& [name, draw] : kIcons) {
    Raster r(kIconSize, kIconSize);
    draw(r, {});
    if (!save(r, out / "hud" / (std::string(name) + ".png"))) return 1;
  }
  for (size_t i = 0; i < tutorials.size(); ++i) {
    // Files count from 1 in the description's order: the first story becomes story1.png.
    if (!save(tutorials[i], out / "tutorial" / ("story" + std::to_string(i + 1) + ".png"))) return 1;
  }
  return 0;
}
