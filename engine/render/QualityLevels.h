#pragma once
// The renderer's ordered list of quality levels (index 0 the lowest), read from a content
// file, and the active one. Anti-aliasing and shadow resolution are properties of the active
// level; switching levels brings in the new level's own values, and a switch that does not
// apply costly settings keeps the anti-aliasing that is in force.
#include <functional>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

namespace wt {

enum class ShadowResolution { Low = 0, Medium = 1, High = 2, VeryHigh = 3 };

struct QualityLevel {
  std::string name;
  int antiAliasing = 0;  // multisample count: 0 (off), 2, 4 or 8
  ShadowResolution shadowResolution = ShadowResolution::Medium;
  bool shadows = true;
  bool softShadows = false;
  float shadowDistance = 40.f;  // world units around the camera that receive shadows
  float renderScale = 1.f;      // fraction of the window's pixels rendered
  float drawDistance = 150.f;   // far plane and fog end, world units
  float foliageDensity = 1.f;   // share of the scattered grass and flowers drawn, 0..1
  float foliageDistance = 50.f; // world units from the camera where foliage has faded out
  float particleShare = 1.f;    // share of each effect's particles spawned, 0..1
  bool terrainDetail = true;    // tiling detail textures on the ground
  bool ambientOcclusion = false;  // darkened creases and contact shadows (a screen pass)
  bool bloom = false;             // a glow around the brightest parts of the picture
  bool toneMapping = false;       // overbright colours roll off instead of clipping
  // Shares of the view's height under which a model is drawn at its first and its second
  // simpler detail level: larger values switch sooner. 0 < second <= first <= 1.
  float detailSize = 0.2f;
  float coarseDetailSize = 0.08f;
  // Share of the view's height under which a thing is not drawn at all (0: everything within
  // the draw distance is): far small props go before far trees. 0 <= smallestSize < coarseDetailSize.
  float smallestSize = 0.f;
};

// What the renderer should do now: the active level with the anti-aliasing in force.
struct RenderQuality {
  QualityLevel level;
  int msaaSamples = 0;
  int shadowMapSize = 0;  // 0: no shadows
};

int shadowMapSize(ShadowResolution r);

class QualityLevels {
 public:
  // Throws std::runtime_error naming the problem; needs at least four levels.
  static QualityLevels fromJson(const nlohmann::json& doc);

  int count() const { return static_cast<int>(levels_.size()); }
  int active() const { return active_; }
  const QualityLevel& level(int i) const { return levels_.at(i); }
  std::vector<std::string> names() const;

  // Switches level; with applyExpensive the level's anti-aliasing comes into force too.
  void setLevel(int index, bool applyExpensive = true);
  // One step; does nothing at either end of the list.
  void stepUp(bool applyExpensive);
  void stepDown(bool applyExpensive);
  // Changes the active level's values (and puts them into force).
  void setAntiAliasing(int samples);
  void setShadowResolution(ShadowResolution r);

  int antiAliasingInForce() const { return msaaInForce_; }
  RenderQuality current() const;

  // Called after every change.
  std::vector<std::function<void(const RenderQuality&)>> onChanged;

 private:
  void changed();
  std::vector<QualityLevel> levels_;
  int active_ = 0;
  int msaaInForce_ = 0;
};

}  // namespace wt
