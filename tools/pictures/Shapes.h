#pragma once
// Silhouettes the pictures are made of: trees, rocks, animals, plants and a few props, each
// drawn standing on a ground point at a given height in pixels, facing left or right.
#include <cstdint>

#include "Raster.h"

namespace wt::pictures {

// Where and how big a shape is drawn: `ground` is the point it stands on, `size` its height
// in pixels, `facing` +1 (right) or -1 (left).
struct Placement {
  glm::vec2 ground;
  float size;
  float facing = 1.f;
};

void pine(Raster& r, Placement at, Color c);
void broadleaf(Raster& r, Placement at, Color trunk, Color crown);
void rock(Raster& r, Placement at, Color c, uint32_t seed);
void lion(Raster& r, Placement at, Color c);
void lyingLion(Raster& r, Placement at, Color c);
void wolf(Raster& r, Placement at, Color c);
void lyingWolf(Raster& r, Placement at, Color c);
void bear(Raster& r, Placement at, Color c);
void deer(Raster& r, Placement at, Color c);
void goat(Raster& r, Placement at, Color c);
void rabbit(Raster& r, Placement at, Color c);
void herb(Raster& r, Placement at, Color leaves, Color flowers);
void crate(Raster& r, Placement at, Color wood, Color planks);
void boat(Raster& r, Placement at, Color hull, Color sail);
void logPile(Raster& r, Placement at, Color bark, Color cut);
void grassTufts(Raster& r, float y, float spacing, float height, Color c, uint32_t seed);

// Flat icons, centred on `centre`, `size` pixels tall.
void padlock(Raster& r, glm::vec2 centre, float size, Color body, Color shackle);
void star(Raster& r, glm::vec2 centre, float radius, Color c, float alpha = 1.f);
void heart(Raster& r, glm::vec2 centre, float size, Color c);

}  // namespace wt::pictures
