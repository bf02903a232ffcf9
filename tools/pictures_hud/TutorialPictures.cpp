#include "TutorialPictures.h"

#include "Drawings.h"

namespace pictures {

namespace {

// Drawings are 128 units wide; `size` is the width in picture pixels, (x, y) the top-left, in a
// 640 x 360 layout that is drawn squeezed into the top of the picture: the tutorial's text box
// covers the bottom third.
Place at(float x, float y, float size) { return {24.f + x * 0.9f, 8.f + y * 0.52f, size * 0.76f / 128.f}; }

void meadow(Raster& r, bool water) {
  r.verticalGradient({0.72f, 0.86f, 0.97f}, {0.93f, 0.97f, 0.9f});
  r.paint(ellipse({}, 160, 290, 420, 130), Colour{0.62f, 0.82f, 0.5f});
  r.paint(ellipse({}, 520, 300, 360, 125), Colour{0.56f, 0.78f, 0.46f});
  if (water) r.paint(ellipse({}, 520, 205, 170, 30), Colour{0.42f, 0.7f, 0.9f});
}

// Paw prints along a path from the left towards (x, y): where the walk goes.
void trail(Raster& r, float x, float y) {
  for (int i = 0; i < 5; ++i) {
    const float t = float(i) / 5.f;
    drawPaw(r, at(40 + (x - 40) * t, 250 + (y - 250) * t + (i % 2 ? 10 : -10), 26));
  }
}

}  // namespace

Raster tutorialPicture(int story) {
  Raster r(kTutorialWidth, kTutorialHeight);
  meadow(r, story == 9);
  switch (story) {
    case 0:  // walk to the finish
      drawLion(r, at(20, 150, 130));
      trail(r, 430, 210);
      drawFlag(r, at(470, 110, 120));
      break;
    case 1:  // wood and rock
      drawTree(r, at(40, 60, 150));
      drawTree(r, at(170, 40, 130));
      drawRock(r, at(330, 140, 120));
      drawRock(r, at(450, 170, 90));
      drawAxe(r, at(210, 180, 80));
      drawHammer(r, at(540, 90, 80));
      break;
    case 2:  // hunting
      drawDeer(r, at(30, 90, 170));
      drawRabbit(r, at(240, 150, 120));
      drawGoat(r, at(400, 90, 170));
      break;
    case 3:  // against the clock
      drawClock(r, at(40, 60, 150));
      trail(r, 420, 200);
      drawFlag(r, at(470, 100, 120));
      break;
    case 4:  // medicine for the partner
      drawMedicine(r, at(50, 100, 110));
      drawMedicine(r, at(180, 140, 80));
      drawLion(r, at(360, 160, 150));
      drawHeart(r, at(470, 70, 80));
      break;
    case 5:  // a big hunt, then home
      drawDeer(r, at(20, 110, 130));
      drawGoat(r, at(160, 120, 120));
      drawRabbit(r, at(290, 170, 90));
      drawHouse(r, at(450, 70, 150));
      break;
    case 6:  // wood and rock, then home
      drawTree(r, at(20, 60, 140));
      drawRock(r, at(160, 160, 100));
      drawWood(r, at(270, 170, 90));
      drawHouse(r, at(440, 70, 150));
      break;
    case 7:  // hurry with the medicine
      drawMedicine(r, at(50, 110, 110));
      drawClock(r, at(200, 70, 90));
      drawLion(r, at(350, 160, 150));
      drawHeart(r, at(480, 70, 70));
      break;
    case 8:  // hunting against the clock
      drawRabbit(r, at(40, 160, 110));
      drawDeer(r, at(170, 100, 150));
      drawClock(r, at(460, 70, 120));
      break;
    default:  // medicine, a hunt, and the boat home
      drawMedicine(r, at(30, 120, 90));
      drawGoat(r, at(150, 120, 120));
      drawDeer(r, at(270, 90, 130));
      drawBoat(r, at(440, 170, 150));
      break;
  }
  return r;
}

}  // namespace pictures
