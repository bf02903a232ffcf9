/*
 * Exposes the sun's colours and fog distances as named fields and copies them into a Lighting. The
 * direction is not a field: it comes from the owning object's orientation each time lighting() is
 * called.
 */
#include "engine/render/Sun.h"

namespace wt {

void Sun::describe(Fields& f) {
  f.field("color", &Sun::color)
      .field("ambient", &Sun::ambient)
      .field("fogColor", &Sun::fogColor)
      .field("fogStart", &Sun::fogStart)
      .field("fogEnd", &Sun::fogEnd)
      .field("skyTop", &Sun::skyTop)
      .field("skyHorizon", &Sun::skyHorizon);
}

Lighting Sun::lighting() const {
  Lighting l;
  l.sunDirection = -object().forward();  // the renderer wants the way towards the sun
  l.sunColor = color;
  l.ambient = ambient;
  l.fogColor = fogColor;
  l.fogStart = fogStart;
  l.fogEnd = fogEnd;
  l.skyTop = skyTop;
  l.skyHorizon = skyHorizon;
  return l;
}

}  // namespace wt
