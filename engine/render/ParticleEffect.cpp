/*
 * Turns an effect's JSON into a checked description and blends an emitter's colours over time.
 * parseEffect() checks the outer object and hands each entry of the list to emitter(), which reads
 * its fields through number(), range() and choice(). In these helpers a missing key keeps the
 * fallback, while a present key of the wrong type goes to fail(). That throws, so a half-read
 * description never reaches the caller. Some values out of range are errors and others are quietly
 * clamped, as each field's line shows.
 */
#include "engine/render/ParticleEffect.h"

#include <algorithm>
#include <stdexcept>

namespace wt {

namespace {

using nlohmann::json;

// choice() relies on the attribute: it ends in this call with no return after it.
[[noreturn]] void fail(std::string_view file, const std::string& what) {
  throw std::runtime_error(std::string(file) + ": " + what);
}

float number(const json& j, const char* key, float fallback, std::string_view file, const std::string& where) {
  auto it = j.find(key);
  if (it == j.end()) return fallback;
  // Only a missing key takes the fallback; an explicit null is an error.
  if (!it->is_number()) fail(file, where + "\"" + key + "\" must be a number");
  return it->get<float>();
}

// A range is a number (fixed) or [min, max].
FloatRange range(const json& j, const char* key, FloatRange fallback, std::string_view file, const std::string& where) {
  auto it = j.find(key);
  if (it == j.end()) return fallback;
  // A single 2 becomes {2, 2}, a range without variation.
  if (it->is_number()) return {it->get<float>(), it->get<float>()};
  if (!it->is_array() || it->size() != 2 || !(*it)[0].is_number() || !(*it)[1].is_number()) {
    fail(file, where + "\"" + key + "\" must be a number or [min, max]");
  }
  FloatRange r{(*it)[0].get<float>(), (*it)[1].get<float>()};
  // A reversed pair such as [3, 1] is accepted as 1 to 3, so ranges read from a file have min no
  // greater than max.
  if (r.max < r.min) std::swap(r.min, r.max);
  return r;
}

// The table is taken by reference so that its length N is deduced. A value that is not a string
// ends in the same message as an unknown name, which lists the choices from the table itself.
template <class E, size_t N>
E choice(const json& j, const char* key, E fallback, const std::pair<const char*, E> (&names)[N], std::string_view file,
         const std::string& where) {
  auto it = j.find(key);
  if (it == j.end()) return fallback;
  if (it->is_string()) {
    for (const auto& [n, v] : names) {
      if (*it == n) return v;
    }
  }
  std::string list;
  for (const auto& [n, v] : names) list += std::string(list.empty() ? "" : ", ") + n;
  fail(file, where + "\"" + key + "\" must be one of " + list);
}

constexpr std::pair<const char*, ParticleSprite> kSprites[] = {{"soft", ParticleSprite::Soft},
                                                               {"spark", ParticleSprite::Spark},
                                                               {"chip", ParticleSprite::Chip},
                                                               {"ring", ParticleSprite::Ring}};
constexpr std::pair<const char*, ParticleBlend> kBlends[] = {{"alpha", ParticleBlend::Alpha},
                                                             {"add", ParticleBlend::Additive}};
constexpr std::pair<const char*, ParticleFacing> kFacings[] = {{"camera", ParticleFacing::Camera},
                                                               {"ground", ParticleFacing::Ground}};

// A new field must be added here as well as read in emitter(), or files that use it are refused.
// "comment" is accepted but never read, which leaves room for notes.
constexpr const char* kEmitterKeys[] = {"sprite",  "blend",  "facing",  "count",  "rate",    "delay", "lifetime",
                                        "speed",   "spread", "radius",  "rise",   "gravity", "drag",  "size",
                                        "endSize", "spin",   "stretch", "colors", "comment"};

EmitterDescription emitter(const json& j, std::string_view file, const std::string& where) {
  if (!j.is_object()) fail(file, where + "must be an object");
  // Unknown keys are refused before anything is read; a misspelt one would otherwise silently
  // leave its field at the default.
  for (const auto& item : j.items()) {
    const std::string& key = item.key();
    if (std::find_if(std::begin(kEmitterKeys), std::end(kEmitterKeys), [&](const char* k) { return key == k; }) ==
        std::end(kEmitterKeys)) {
      fail(file, where + "unknown field \"" + key + "\"");
    }
  }
  EmitterDescription e;
  e.sprite = choice(j, "sprite", e.sprite, kSprites, file, where);
  e.blend = choice(j, "blend", e.blend, kBlends, file, where);
  e.facing = choice(j, "facing", e.facing, kFacings, file, where);
  const float count = number(j, "count", 0.f, file, where);
  // Tested as a float, before the cast, because converting a number too large for an int is
  // undefined. The cast drops the fraction, so 2.9 gives 2.
  if (count < 0.f || count > 1024.f) fail(file, where + "\"count\" must be within 0..1024");
  e.count = static_cast<int>(count);
  e.rate = number(j, "rate", 0.f, file, where);
  if (e.rate < 0.f || e.rate > 1000.f) fail(file, where + "\"rate\" must be within 0..1000");
  e.delay = std::max(0.f, number(j, "delay", 0.f, file, where));
  e.lifetime = range(j, "lifetime", e.lifetime, file, where);
  // range() has put the ends in order, so testing the lower one covers both.
  if (e.lifetime.min <= 0.f) fail(file, where + "\"lifetime\" must be above 0");
  e.speed = range(j, "speed", e.speed, file, where);
  e.spread = std::clamp(number(j, "spread", e.spread, file, where), 0.f, 180.f);
  e.radius = std::max(0.f, number(j, "radius", 0.f, file, where));
  e.rise = number(j, "rise", 0.f, file, where);
  if (auto it = j.find("gravity"); it != j.end()) {
    if (it->is_number()) {
      // A single number goes to y alone, so a negative one pulls down.
      e.gravity = {0.f, it->get<float>(), 0.f};
    } else if (it->is_array() && it->size() == 3 &&
               std::all_of(it->begin(), it->end(), [](const json& v) { return v.is_number(); })) {
      e.gravity = {(*it)[0].get<float>(), (*it)[1].get<float>(), (*it)[2].get<float>()};
    } else {
      fail(file, where + "\"gravity\" must be a number (up) or [x, y, z]");
    }
  }
  e.drag = std::max(0.f, number(j, "drag", 0.f, file, where));
  e.size = range(j, "size", e.size, file, where);
  e.endSize = std::max(0.f, number(j, "endSize", 1.f, file, where));
  e.spin = range(j, "spin", e.spin, file, where);
  e.stretch = std::max(0.f, number(j, "stretch", 0.f, file, where));
  // White holds the first slot until a listed colour replaces it.
  e.colors[0] = glm::vec4(1.f);
  if (auto it = j.find("colors"); it != j.end()) {
    if (!it->is_array() || it->empty() || it->size() > e.colors.size())
      fail(file, where + "\"colors\" must list 1 to 4 colours");
    // Restarts at zero because it serves as the write index below; the size test above keeps that
    // index inside the array.
    e.colorCount = 0;
    for (const json& c : *it) {
      if (!c.is_array() || c.size() != 4 ||
          !std::all_of(c.begin(), c.end(), [](const json& v) { return v.is_number(); })) {
        fail(file, where + "each colour must be [r, g, b, a]");
      }
      // Each channel is limited to 0..1, so brighter values in a file are cut and not refused.
      e.colors[static_cast<size_t>(e.colorCount++)] =
          glm::clamp(glm::vec4(c[0].get<float>(), c[1].get<float>(), c[2].get<float>(), c[3].get<float>()), 0.f, 1.f);
    }
  }
  // Looks at the count after its fraction was dropped, so a count of 0.5 without a rate also fails
  // here.
  if (e.count == 0 && e.rate == 0.f) fail(file, where + "needs a \"count\" or a \"rate\"");
  return e;
}

}  // namespace

// `name` is stored in the result, while `file` only goes into error messages.
EffectDescription parseEffect(const json& j, std::string_view name, std::string_view file) {
  if (!j.is_object()) fail(file, "an effect must be an object");
  EffectDescription d;
  d.name = std::string(name);
  auto emitters = j.find("emitters");
  if (emitters == j.end() || !emitters->is_array() || emitters->empty())
    fail(file, "\"emitters\" must list at least one emitter");
  if (emitters->size() > 16) fail(file, "at most 16 emitters");
  for (size_t i = 0; i < emitters->size(); ++i) {
    // Messages count from 1, so the first entry is reported as "emitter 1: ".
    d.emitters.push_back(emitter((*emitters)[i], file, "emitter " + std::to_string(i + 1) + ": "));
  }
  if (auto shake = j.find("shake"); shake != j.end()) {
    if (!shake->is_object()) fail(file, "\"shake\" must be an object");
    // Both shake values are clamped without an error, unlike an emitter's count and rate: a
    // strength of 5 becomes 2.
    d.shakeStrength = std::clamp(number(*shake, "strength", 0.f, file, "shake: "), 0.f, 2.f);
    d.shakeSeconds = std::clamp(number(*shake, "seconds", 0.f, file, "shake: "), 0.f, 3.f);
  }
  return d;
}

// Spaces the colours evenly over t from 0 to 1 and blends the two neighbours. With three colours,
// t = 0.75 gives x = 1.5, so i is 1 and the result lies halfway between the second and the third.
glm::vec4 colorAt(const EmitterDescription& e, float t) {
  if (e.colorCount <= 1) return e.colors[0];
  const float x = std::clamp(t, 0.f, 1.f) * static_cast<float>(e.colorCount - 1);
  // At t = 1 with three colours x is 2, but i is held at 1 and the fraction becomes 1. That yields
  // the last colour without reading past it.
  const int i = std::min(static_cast<int>(x), e.colorCount - 2);
  return glm::mix(e.colors[static_cast<size_t>(i)], e.colors[static_cast<size_t>(i + 1)], x - static_cast<float>(i));
}

}  // namespace wt
