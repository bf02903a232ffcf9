#pragma once
// The tutorial panel's picture of each story: a meadow with what the story asks of the player,
// composed as tutorial_pictures.json describes.
#include <nlohmann/json.hpp>

#include <vector>

#include "Raster.h"

namespace pictures {

constexpr int kTutorialWidth = 640;
constexpr int kTutorialHeight = 360;

// One picture per entry of the description's "stories", in order. Throws std::runtime_error
// saying which story and piece is malformed.
std::vector<Raster> tutorialPictures(const nlohmann::json& description);

}  // namespace pictures
