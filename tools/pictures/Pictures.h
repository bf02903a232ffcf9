#pragma once
// Every picture the front-end screens show, by its path under pictures/: the title art, the
// menu and loading backdrops, the ten story cards, the icons (lock, result badges, and the
// desktop's icon for the game, which the install rule puts in the icon theme), and drawn
// intro frames of the first story, which stand in where the frames cannot be rendered in the
// level's world (render_intro.py).
#include <string>
#include <vector>

#include "Raster.h"

namespace wt::pictures {

struct PictureRecipe {
  std::string file;  ///< Relative to the output folder.
  int width, height;
  void (*draw)(Raster&);
};

const std::vector<PictureRecipe>& allPictures();

}  // namespace wt::pictures
