/*
 * Turns a JSON document into a checked list of quality levels and tracks which one is active. The
 * sample count in force is kept apart from the active level's own, so a switch can leave it alone.
 * Each setter edits that state and then calls changed(), which builds one snapshot with current()
 * and passes it to the onChanged callbacks. Parsing stops with an exception at the first bad
 * value, so a caller never receives a partly read list.
 */
#include "engine/render/QualityLevels.h"

#include <algorithm>
#include <stdexcept>

#include <nlohmann/json.hpp>

namespace wt {

int shadowMapSize(ShadowResolution r) {
  switch (r) {
    case ShadowResolution::Low: return 512;
    case ShadowResolution::Medium: return 1024;
    case ShadowResolution::High: return 2048;
    case ShadowResolution::VeryHigh: return 4096;
  }
  // Reached only by a value cast from outside the enumerators; it gets the same size as Medium.
  return 1024;
}

namespace {
ShadowResolution parseShadowResolution(const std::string& s) {
  if (s == "low") return ShadowResolution::Low;
  if (s == "medium") return ShadowResolution::Medium;
  if (s == "high") return ShadowResolution::High;
  if (s == "veryHigh") return ShadowResolution::VeryHigh;
  throw std::runtime_error("quality: unknown shadowResolution \"" + s + "\" (low, medium, high, veryHigh)");
}
}  // namespace

QualityLevels QualityLevels::fromJson(const nlohmann::json& doc) {
  QualityLevels q;
  // contains() has to come before doc["levels"]: operator[] on a const json must not be given a
  // missing key.
  if (!doc.is_object() || !doc.contains("levels") || !doc["levels"].is_array()) {
    throw std::runtime_error("quality: expected {\"levels\": [...], \"default\": N}");
  }
  for (const auto& l : doc["levels"]) {
    QualityLevel level;
    try {
      level.name = l.at("name").get<std::string>();
      // A whole number of samples: get<int>() would convert 1e30 or 2.5 without a word.
      const auto& samples = l.at("antiAliasing");
      // The range is checked in 64 bits before narrowing: 4294967300 would otherwise become 4 as
      // an int. The type test comes first, so get() sees only integers.
      if (!samples.is_number_integer() || samples.get<long long>() < 0 || samples.get<long long>() > 64) {
        // A level is appended only once fully read, so the list's size is the index of the one
        // being read.
        throw std::runtime_error("quality: level " + std::to_string(q.levels_.size()) +
                                 ": \"antiAliasing\" must be a whole number of samples from 0 to 64");
      }
      level.antiAliasing = samples.get<int>();
      level.shadowResolution = parseShadowResolution(l.at("shadowResolution").get<std::string>());
      // From here keys are optional: value() falls back when the key is missing, but still throws
      // when it is present with an incompatible type.
      level.shadows = l.value("shadows", true);
      level.softShadows = l.value("softShadows", false);
      level.shadowDistance = l.value("shadowDistance", 40.f);
      level.renderScale = l.value("renderScale", 1.f);
      level.drawDistance = l.value("drawDistance", 150.f);
      // Shares are pulled into range rather than refused: 1.5 becomes 1.
      level.foliageDensity = std::clamp(l.value("foliageDensity", 1.f), 0.f, 1.f);
      level.foliageDistance = l.value("foliageDistance", 50.f);
      level.particleShare = std::clamp(l.value("particles", 1.f), 0.f, 1.f);
      level.terrainDetail = l.value("terrainDetail", true);
      level.ambientOcclusion = l.value("ambientOcclusion", false);
      level.bloom = l.value("bloom", false);
      level.toneMapping = l.value("toneMapping", false);
      if (l.contains("detailSizes")) {
        const auto& sizes = l.at("detailSizes");
        const bool pair = sizes.is_array() && sizes.size() == 2 && sizes[0].is_number() && sizes[1].is_number();
        // A malformed pair becomes -1, which fails the check below, so one message covers wrong
        // shape and wrong order. [0.3, 0.1] passes; [0.1, 0.3] does not.
        level.detailSize = pair ? sizes[0].get<float>() : -1.f;
        level.coarseDetailSize = pair ? sizes[1].get<float>() : -1.f;
        if (!(level.coarseDetailSize > 0 && level.coarseDetailSize <= level.detailSize && level.detailSize <= 1)) {
          throw std::runtime_error("quality: level " + std::to_string(q.levels_.size()) +
                                   ": \"detailSizes\" must be two shares of the view's height, [first, second] with "
                                   "0 < second <= first <= 1");
        }
      }
      level.smallestSize = l.value("smallestSize", 0.f);
      // Must follow detailSizes, whose second value is the limit here. Without that key the limit
      // is the struct's 0.08, so 0.1 is refused.
      if (!(level.smallestSize >= 0 && level.smallestSize < level.coarseDetailSize)) {
        throw std::runtime_error("quality: level " + std::to_string(q.levels_.size()) +
                                 ": \"smallestSize\" must be a share of the view's height from 0 to under the second detail size");
      }
      for (float v : {level.shadowDistance, level.renderScale, level.drawDistance, level.foliageDistance}) {
        // Written as a negated range so that a NaN, which fails every comparison, is refused too.
        if (!(v > 0 && v <= 1e6f)) throw std::runtime_error("quality: level " + std::to_string(q.levels_.size()) +
                                                         ": distances and renderScale must be from 0 to 1e6");
      }
    } catch (const nlohmann::json::exception& e) {
      // Missing keys and wrong types arrive as json exceptions, which are not runtime_errors;
      // converting them keeps the header's promise. The runtime_errors thrown above pass this
      // handler unchanged.
      throw std::runtime_error(std::string("quality: level ") + std::to_string(q.levels_.size()) + ": " + e.what());
    }
    q.levels_.push_back(level);
  }
  // This also guarantees that the clamps against count() - 1 have a valid range and that
  // levels_[active_] exists.
  if (q.levels_.size() < 4) throw std::runtime_error("quality: at least four levels are needed");
  const auto def = doc.find("default");
  if (def != doc.end() && !def->is_number_integer()) throw std::runtime_error("quality: \"default\" must be a level index");
  const long long index = def == doc.end() ? 1 : def->get<long long>();
  // Clamped before narrowing to int: with four levels, 99 selects 3 and -1 selects 0. Passing true
  // gives msaaInForce_ its first value; no callback is registered yet, so nobody is notified.
  q.setLevel(static_cast<int>(std::clamp<long long>(index, 0, q.count() - 1)), true);
  return q;
}

std::vector<std::string> QualityLevels::names() const {
  std::vector<std::string> out;
  for (const auto& l : levels_) out.push_back(l.name);
  return out;
}

// Needs a non-empty list. Choosing the level that is already active still notifies.
void QualityLevels::setLevel(int index, bool applyExpensive) {
  active_ = std::clamp(index, 0, count() - 1);
  // When skipped, going from a level with 4 samples to one with 8 stays at 4, while the shadow
  // size and the rest follow the new level at once.
  if (applyExpensive) msaaInForce_ = levels_[active_].antiAliasing;
  changed();
}

void QualityLevels::stepUp(bool applyExpensive) {
  // Tested here rather than left to setLevel()'s clamp, which would notify again at the end of the
  // list.
  if (active_ + 1 < count()) setLevel(active_ + 1, applyExpensive);
}

void QualityLevels::stepDown(bool applyExpensive) {
  if (active_ > 0) setLevel(active_ - 1, applyExpensive);
}

void QualityLevels::setAntiAliasing(int samples) {
  // The edit stays in the list, so leaving this level and coming back restores the edited count,
  // not the file's.
  levels_[active_].antiAliasing = samples;
  msaaInForce_ = samples;
  changed();
}

void QualityLevels::setShadowResolution(ShadowResolution r) {
  levels_[active_].shadowResolution = r;
  changed();
}

RenderQuality QualityLevels::current() const {
  RenderQuality q;
  q.level = levels_[active_];
  // May differ from q.level.antiAliasing after a switch that kept the old samples; msaaSamples is
  // the one to render with.
  q.msaaSamples = msaaInForce_;
  q.shadowMapSize = q.level.shadows ? shadowMapSize(q.level.shadowResolution) : 0;
  return q;
}

void QualityLevels::changed() {
  const RenderQuality q = current();
  // A callback must not add to or remove from onChanged, since that would invalidate this loop's
  // iterators.
  for (auto& f : onChanged) f(q);
}

}  // namespace wt
