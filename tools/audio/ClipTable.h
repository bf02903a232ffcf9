#pragma once
// The catalogue of clips the generator writes: where each one goes and how it is made.
#include "Signal.h"

#include <functional>
#include <string>
#include <vector>

namespace wt::synth {

struct ClipRecipe {
    std::string file;  // relative to the sounds folder
    std::function<Samples()> render;
    double fadeInSeconds = 0.002;
    double fadeOutSeconds = 0.02;
};

std::vector<ClipRecipe> songRecipes();
std::vector<ClipRecipe> effectRecipes();

}  // namespace wt::synth
