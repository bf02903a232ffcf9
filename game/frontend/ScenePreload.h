#pragma once
// Screens that wait before the next scene opens have its model files read and its pictures
// decoded meanwhile, on the content worker, so that the frame the scene opens in does not.
#include <string>

namespace wt {

class Runtime;

// `scene` by name ("Menu"); a scene that cannot be read is left for its own load to report.
void preloadScene(Runtime& runtime, const std::string& scene);

}  // namespace wt
