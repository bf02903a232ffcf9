#pragma once
// The times of day the pictures are set in: a sky and the colours of its hills, from the
// haze on the horizon to the silhouettes in front.
#include <vector>

#include "Landscape.h"

namespace wt::pictures {

struct Mood {
  Sky sky;
  Color far, near;  ///< The farthest and the nearest hills.
  Color ground;     ///< The foreground the animals stand on.
  Color figure;     ///< Animals and props in silhouette, darker than the ground.
};

Mood dawn();
Mood day();
Mood golden();
Mood sunset();
Mood dusk();
Mood night();
Mood autumn();
Mood storm();

// `count` ranges between the mood's far and near colours; the nearer ones carry pines.
std::vector<Range> hills(const Mood& mood, int count, float horizon, float foreground, float treeDensity = 1.f);

}  // namespace wt::pictures
