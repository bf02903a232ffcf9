#pragma once
// The game's little pictures, each drawn in a 128 x 128 box: the HUD icons, and the pieces the
// tutorial pictures are composed of.
#include <string>

#include "Raster.h"

namespace pictures {

// Animals and the player's kind.
void drawDeer(Raster& r, Place p);
void drawRabbit(Raster& r, Place p);
void drawGoat(Raster& r, Place p);
void drawLion(Raster& r, Place p);
void drawWolf(Raster& r, Place p);
void drawCrocodile(Raster& r, Place p);
// Things of the world.
void drawTree(Raster& r, Place p);
void drawRock(Raster& r, Place p);
void drawWood(Raster& r, Place p);
void drawMedicine(Raster& r, Place p);
void drawHouse(Raster& r, Place p);
void drawFlag(Raster& r, Place p);
void drawBoat(Raster& r, Place p);
void drawWaves(Raster& r, Place p);
// Tools and actions.
void drawAxe(Raster& r, Place p);
void drawHammer(Raster& r, Place p);
void drawToolChange(Raster& r, Place p);
void drawStrike(Raster& r, Place p);
void drawPaw(Raster& r, Place p);
// HUD signs.
void drawClock(Raster& r, Place p);
void drawHeart(Raster& r, Place p);
void drawDrop(Raster& r, Place p);
void drawPause(Raster& r, Place p);
void drawBag(Raster& r, Place p);
void drawCross(Raster& r, Place p);
void drawJoystick(Raster& r, Place p);

using Drawing = void (*)(Raster&, Place);
// The drawing a picture description names ("lion", "medicine", ...); nullptr for an unknown name.
Drawing drawingNamed(const std::string& name);

}  // namespace pictures
