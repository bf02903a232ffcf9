#pragma once
// The size of what the player sees, in window pixels; the UI scales its reference layout
// to it. Headless runs keep the size the command line asked for.
namespace wt {

struct Viewport {
  int width = 1280;
  int height = 720;
};

}  // namespace wt
