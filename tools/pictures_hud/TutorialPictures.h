#pragma once
// The tutorial panel's picture of each story: a meadow with what the story asks of the player.
#include "Raster.h"

namespace pictures {

constexpr int kTutorialWidth = 640;
constexpr int kTutorialHeight = 360;

// Story index 0-9.
Raster tutorialPicture(int story);

}  // namespace pictures
