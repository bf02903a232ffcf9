/*
 * Reads animation clips from JSON and samples their tracks at a given time. Reading goes down from
 * the file to clips, tracks and keys, with each level adding its place to the error text; the
 * first fault throws, so a caller gets a complete list or none. Extending starts from a copy of a
 * model's list and adds tracks to copies of its clips, leaving the base as it was. The reader lets
 * through only ascending key times, and the binary search in sampleKeys() depends on that order.
 */
#include "engine/anim/AnimationClip.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include <nlohmann/json.hpp>

#include "engine/core/EulerAngles.h"

namespace wt {

namespace {

// Keys found by binary search: `time` lies in [keys[i].time, keys[i+1].time), or on an end.
template <class T, class Blend>
T sampleKeys(const std::vector<AnimationKey<T>>& keys, float time, KeyBlend mode, Blend blend) {
  // The list must not be empty, and a track may lack positions, rotations or scales, so callers
  // check before sampling. Times outside the keys hold the end values, which also covers a single
  // key. Past these two returns the search below finds a key that is neither the first nor past
  // the last, so `next - 1` is valid.
  if (time <= keys.front().time) return keys.front().value;
  if (time >= keys.back().time) return keys.back().value;
  // With keys at 0, 1 and 3, time 2 gives next = 3 and prev = 1, so the blend factor is (2 - 1) /
  // (3 - 1) = 0.5. Time 1 also gives prev = 1, with factor 0.
  const auto next = std::upper_bound(keys.begin(), keys.end(), time,
                                     [](float t, const AnimationKey<T>& k) { return t < k.time; });
  const auto prev = next - 1;
  if (mode == KeyBlend::Step) return prev->value;
  // Never zero: next lies after `time`, and prev at or before it.
  const float span = next->time - prev->time;
  return blend(prev->value, next->value, (time - prev->time) / span);
}

// Two lengths this close are the same clip length (model files store times as floats).
constexpr float kLengthTolerance = 1e-3f;

// Must agree with how scene files turn Euler angles into rotations, so that a designer writes
// a part's pose the same way in a scene and in a clip: positive heading turns clockwise seen
// from above, positive pitch tilts the nose down; roll first, then pitch, then heading.
std::string inQuotes(std::string_view s) {
  std::string out;
  out.reserve(s.size() + 2);
  out.push_back('"');
  out.append(s);
  out.push_back('"');
  return out;
}

// For messages: 1.5 prints as 1.5, where std::to_string would give 1.500000.
std::string str(double v) {
  std::ostringstream out;
  out << v;
  return out.str();
}

// Reads one clip file, carrying the location of what is being read for the error messages.
class ClipFileReader {
 public:
  // With `base`, the file may start from a model's clips and extend them.
  ClipFileReader(std::string_view source, const AnimationClipList* base) : source_(source), base_(base) {}

  AnimationClipList read(const nlohmann::json& file) {
    if (!file.is_object() || !file.contains("clips")) fail("", "expected an object with a \"clips\" array");
    const auto& clips = file.at("clips");
    if (!clips.is_array()) fail("", "\"clips\" must be an array");
    for (const auto& [key, value] : file.items()) {
      // Only the type is checked here; the caller has already supplied the model's clips as base_.
      // Without a base the field falls through and is refused as unknown.
      if (key == "model" && base_) {
        if (!value.is_string()) fail("", "\"model\" must be a model file path");
        continue;
      }
      if (key != "clips") fail("", "unknown field " + inQuotes(key));
    }
    AnimationClipList out = base_ ? *base_ : AnimationClipList{};
    std::vector<std::string> seen;  // names of this file's clips
    for (size_t i = 0; i < clips.size(); ++i) {
      auto clip = readClip(clips[i], i);
      // Checked against this file's names and not `out`, which already holds the model's clips;
      // using one of their names is how a file extends them.
      if (std::find(seen.begin(), seen.end(), clip->name) != seen.end()) {
        fail(clipAt(i, clip->name), "a clip of this name is already in the file");
      }
      seen.push_back(clip->name);
      // An extended clip keeps its model's place in the list and new ones go to the end: walk, run
      // extended by run, idle gives walk, run, idle.
      auto same = std::find_if(out.begin(), out.end(), [&](const auto& c) { return c->name == clip->name; });
      if (same != out.end()) {
        *same = std::move(clip);
      } else {
        out.push_back(std::move(clip));
      }
    }
    return out;
  }

 private:
  // Joins source, place and fault with colons, leaving the place out for faults of the file as a
  // whole.
  [[noreturn]] void fail(const std::string& where, const std::string& what) const {
    std::string text(source_);
    if (!where.empty()) text += ": " + where;
    throw std::runtime_error(text + ": " + what);
  }

  // Counts from 1 for the reader, and is used with the number only until the name is known.
  static std::string clipAt(size_t index, std::string_view name) {
    return name.empty() ? "clip " + std::to_string(index + 1) : "clip " + inQuotes(name);
  }

  float number(const nlohmann::json& v, const std::string& where, std::string_view what) const {
    if (!v.is_number()) fail(where, std::string(what) + " must be a number");
    const double d = v.get<double>();
    if (!std::isfinite(d)) fail(where, std::string(what) + " must be finite");
    return static_cast<float>(d);
  }

  const AnimationClip* baseClip(std::string_view name) const {
    if (!base_) return nullptr;
    for (const auto& c : *base_) {
      if (c->name == name) return c.get();
    }
    return nullptr;
  }

  std::shared_ptr<const AnimationClip> readClip(const nlohmann::json& c, size_t index) {
    if (!c.is_object()) fail(clipAt(index, ""), "expected an object");
    std::string name;
    if (auto it = c.find("name"); it == c.end() || !it->is_string() || it->get<std::string>().empty()) {
      fail(clipAt(index, ""), "needs a non-empty \"name\" text");
    } else {
      name = it->get<std::string>();
    }
    // A clip of the model this file extends: its keys stay, this entry adds to them.
    const AnimationClip* model = baseClip(name);
    // A copy, because the model's clip is shared with the base list and must not change. It brings
    // the model's length, loop setting and tracks along.
    auto clip = model ? std::make_shared<AnimationClip>(*model) : std::make_shared<AnimationClip>();
    clip->name = name;
    const std::string where = clipAt(index, clip->name);
    for (const auto& [key, value] : c.items()) {
      if (key != "name" && key != "length" && key != "loop" && key != "tracks") fail(where, "unknown field " + inQuotes(key));
    }
    // The length has to be settled before the tracks are read, since readKeys() checks key times
    // against it.
    if (c.contains("length")) {
      const float length = number(c.at("length"), where, "\"length\"");
      // An extending entry may repeat the length but not change it. Against a model length of 1.2,
      // 1.2005 passes and 1.21 fails; the model's own value stays in use, so a key at 1.2005 would
      // then be outside the clip.
      if (model && std::abs(length - model->length) > kLengthTolerance) {
        fail(where, "\"length\" " + str(length) + " differs from the model clip's " + str(model->length));
      }
      if (!model) clip->length = length;
    } else if (!model) {
      fail(where, "needs a \"length\" in seconds");
    }
    // Runs for both cases, so a model clip without a positive length is refused too.
    if (clip->length <= 0.f) fail(where, "\"length\" must be above 0, not " + str(clip->length));
    if (auto it = c.find("loop"); it != c.end()) {
      if (!it->is_boolean()) fail(where, "\"loop\" must be true or false");
      clip->loop = it->get<bool>();
    }
    if (!c.contains("tracks")) {
      // An extending entry may leave the tracks out, for instance to change only the loop setting.
      if (!model) fail(where, "needs \"tracks\" (an object of part name to keys)");
      return clip;
    }
    const auto& tracks = c.at("tracks");
    if (!tracks.is_object()) fail(where, "\"tracks\" must be an object of part name to keys");
    for (const auto& [part, t] : tracks.items()) {
      // Extending adds parts and never merges keys, so each part's motion comes wholly from the
      // model or wholly from the file.
      if (model && model->track(part)) {
        fail(where + ", track " + inQuotes(part), "the model's clip animates this part already");
      }
      clip->tracks.push_back(readTrack(t, part, *clip, where));
    }
    return clip;
  }

  // The blend modes keep the defaults of AnimationTrack, as no field in the file sets them.
  AnimationTrack readTrack(const nlohmann::json& t, const std::string& part, const AnimationClip& clip,
                           const std::string& clipWhere) {
    const std::string where = clipWhere + ", track " + inQuotes(part);
    if (part.empty()) fail(where, "the part name is empty");
    if (!t.is_object()) fail(where, "expected an object with \"pos\", \"rot\" and/or \"scale\" keys");
    AnimationTrack track;
    track.part = part;
    for (const auto& [key, keys] : t.items()) {
      if (key == "pos") {
        readKeys(keys, where + ", pos", clip, track.positions, [](const glm::vec3& v) { return v; });
      } else if (key == "rot") {
        // Angles become quaternions at load time, so sampling never blends Euler angles.
        readKeys(keys, where + ", rot", clip, track.rotations, quatFromEuler);
      } else if (key == "scale") {
        readKeys(keys, where + ", scale", clip, track.scales, [](const glm::vec3& v) { return v; });
      } else {
        fail(where, "unknown field " + inQuotes(key) + " (a track has \"pos\", \"rot\" and \"scale\")");
      }
    }
    // Reached only by an empty object, since readKeys() already refuses an empty array.
    if (track.positions.empty() && track.rotations.empty() && track.scales.empty()) fail(where, "has no keys");
    return track;
  }

  template <class T, class Convert>
  void readKeys(const nlohmann::json& keys, const std::string& where, const AnimationClip& clip,
                std::vector<AnimationKey<T>>& out, Convert convert) {
    if (!keys.is_array() || keys.empty()) fail(where, "expected a non-empty array of [time, [x, y, z]] keys");
    for (size_t i = 0; i < keys.size(); ++i) {
      const std::string at = where + " key " + std::to_string(i + 1) + " of " + std::to_string(keys.size());
      const auto& k = keys[i];
      if (!k.is_array() || k.size() != 2) fail(at, "expected [time, [x, y, z]]");
      const float time = number(k[0], at, "the time");
      // Both ends are allowed, so a key may sit exactly on the clip's length.
      if (time < 0.f || time > clip.length) {
        fail(at, "time " + str(time) + " is outside the clip (0 to " + str(clip.length) + ")");
      }
      // Equal times are refused as well, so a sudden jump needs two keys a little apart.
      if (!out.empty() && time <= out.back().time) {
        fail(at, "time " + str(time) + " does not come after the previous key's " + str(out.back().time));
      }
      const auto& v = k[1];
      if (!v.is_array() || v.size() != 3) fail(at, "the value must be [x, y, z]");
      const glm::vec3 value(number(v[0], at, "x"), number(v[1], at, "y"), number(v[2], at, "z"));
      out.push_back({time, convert(value)});
    }
  }

  // A view and a pointer, not copies: the text and the base list must outlive the reader, which
  // here lives for one read() call.
  std::string_view source_;
  const AnimationClipList* base_;
};

}  // namespace

namespace {
glm::vec3 mixVectors(const glm::vec3& a, const glm::vec3& b, float f) { return glm::mix(a, b, f); }
}  // namespace

glm::vec3 AnimationTrack::positionAt(float time) const { return sampleKeys(positions, time, positionBlend, mixVectors); }

// Slerp takes the shorter way round. Keys at heading 0 and 270 turn 90 degrees backwards, and 0 to
// 360 does not turn at all, so a full turn needs keys in between.
glm::quat AnimationTrack::rotationAt(float time) const {
  return sampleKeys(rotations, time, rotationBlend,
                    [](const glm::quat& a, const glm::quat& b, float f) { return glm::slerp(a, b, f); });
}

glm::vec3 AnimationTrack::scaleAt(float time) const { return sampleKeys(scales, time, scaleBlend, mixVectors); }

// Matches the exact name and returns null for a part the clip does not animate. The pointer leads
// into `tracks` and is lost when that vector changes.
const AnimationTrack* AnimationClip::track(std::string_view part) const {
  for (const auto& t : tracks) {
    if (t.part == part) return &t;
  }
  return nullptr;
}

AnimationClipList parseAnimationClips(const nlohmann::json& file, std::string_view source) {
  return ClipFileReader(source, nullptr).read(file);
}

AnimationClipList extendAnimationClips(const AnimationClipList& base, const nlohmann::json& file,
                                       std::string_view source) {
  return ClipFileReader(source, &base).read(file);
}

AnimationClipList loadAnimationClips(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) throw std::runtime_error(file.string() + ": can't open the clip file");
  nlohmann::json json;
  // Only the parsing is wrapped, to put the file's name in front of the library's message; errors
  // from parseAnimationClips() carry the name already.
  try {
    json = nlohmann::json::parse(in);
  } catch (const nlohmann::json::exception& e) {  // a syntax error, or a number too large (out_of_range)
    throw std::runtime_error(file.string() + ": not valid JSON: " + e.what());
  }
  return parseAnimationClips(json, file.string());
}

}  // namespace wt
