// Clip files: the format, sampling of keys, and the errors a malformed file produces.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include <unistd.h>

#include <nlohmann/json.hpp>

#include "engine/anim/AnimationClip.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"

namespace wt {
namespace {

// Turns small JSON texts into animation clips and checks what comes out: the clip fields, the
// sampled values and the wording of errors. Tests of the format go through this helper, which
// passes a fixed source name, and the error tables expect that name at the start of each message.
// Tests of sampling then take a track from a parsed clip and query it at chosen times. The later
// tests reach the same format by other ways in: loading from disk, and extending clips that
// already exist in memory.
AnimationClipList parse(const char* text) { return parseAnimationClips(nlohmann::json::parse(text), "clips/fox.json"); }

// A quaternion and its negation turn a vector the same way, so the absolute dot product is
// compared with 1; comparing components would reject an equal rotation of opposite sign.
void expectSameRotation(const glm::quat& a, const glm::quat& b) { EXPECT_NEAR(std::abs(glm::dot(a, b)), 1.f, 1e-5f); }

// Covers the optional parts of the format: "Die" omits "loop" and gets false, its empty "tracks"
// object is accepted, and "Body" has position keys only, so its rotation list stays empty.
TEST(AnimationClip, ReadsClipsTracksAndKeys) {
  const auto clips = parse(R"({"clips": [
    {"name": "Run", "length": 0.6, "loop": true, "tracks": {
      "Body/LegFL": {"rot": [[0, [30, 0, 0]], [0.3, [-30, 0, 0]], [0.6, [30, 0, 0]]]},
      "Body": {"pos": [[0, [0, 0.55, 0]], [0.15, [0, 0.62, 0]], [0.3, [0, 0.55, 0]]]}}},
    {"name": "Die", "length": 1, "tracks": {}}]})");
  ASSERT_EQ(clips.size(), 2u);
  const AnimationClip& run = *clips[0];
  EXPECT_EQ(run.name, "Run");
  EXPECT_FLOAT_EQ(run.length, 0.6f);
  EXPECT_TRUE(run.loop);
  EXPECT_FALSE(clips[1]->loop);
  // Fatal on null, because the next line dereferences the same lookup. Tracks are looked up by the
  // full path used as the JSON key, and an unknown path gives null.
  ASSERT_NE(run.track("Body"), nullptr);
  EXPECT_TRUE(run.track("Body")->rotations.empty());
  EXPECT_EQ(run.track("Body/LegFL")->rotations.size(), 3u);
  EXPECT_EQ(run.track("Tail"), nullptr);
}

// Uses a scene object as the reference: the same three angles go through a clip key and through
// setLocalEulerAngles, and both must give one rotation. A change of axis order or sign on one side
// alone fails here.
TEST(AnimationClip, EulerAnglesMeanWhatTheyMeanInScenes) {
  Runtime rt;
  SceneObject* probe = rt.createObject("Probe");
  // The first three turn about a single axis and pin down its sign. The last turns about all
  // three, so it also depends on the order in which the axes are combined, and its 200 lies beyond
  // half a turn.
  const glm::vec3 angles[] = {{30, 0, 0}, {0, 90, 0}, {0, 0, -45}, {10, 200, 35}};
  for (const glm::vec3& a : angles) {
    // Explicit array calls keep the nesting exact: this is one key, [time, [x, y, z]], and the
    // list of keys wraps it once more below. Plain braces around a single json value can be read
    // as a copy instead of a one-element array.
    const nlohmann::json key = nlohmann::json::array({0, {a.x, a.y, a.z}});
    nlohmann::json file = nlohmann::json::parse(R"({"clips": [{"name": "A", "length": 1, "tracks": {"P": {}}}]})");
    file["clips"][0]["tracks"]["P"]["rot"] = nlohmann::json::array({key});
    const auto clips = parseAnimationClips(file, "test");
    probe->setLocalEulerAngles(a);
    expectSameRotation(clips[0]->tracks[0].rotationAt(0), probe->localRotation());
  }
}

// Position keys start at 0.5 and rotation keys end at 2, so the samples cover times before the
// first key, on a key, between keys and after the last one.
TEST(AnimationClip, SamplesInterpolateBetweenKeysAndHoldBeyondThem) {
  const auto clips = parse(R"({"clips": [{"name": "A", "length": 2, "tracks": {"P": {
      "pos": [[0.5, [0, 0, 0]], [1.5, [2, 4, 0]]],
      "rot": [[0.5, [0, 0, 0]], [1.5, [0, -170, 0]], [2, [0, 170, 0]]]}}}]})");
  const AnimationTrack& t = clips[0]->tracks[0];
  struct Row {
    float time;
    glm::vec3 position;
  };
  // At 0.75 a quarter of the way from 0.5 to 1.5 has passed, so (2, 4, 0) gives (0.5, 1, 0). Times
  // 0 and 2 lie outside the position keys and take the nearest key's value, with no extrapolation.
  for (const Row& row : {Row{0.f, {0, 0, 0}}, Row{0.5f, {0, 0, 0}}, Row{0.75f, {0.5f, 1, 0}}, Row{1.5f, {2, 4, 0}},
                         Row{2.f, {2, 4, 0}}}) {
    const glm::vec3 p = t.positionAt(row.time);
    EXPECT_NEAR(glm::distance(p, row.position), 0.f, 1e-5f) << "at " << row.time;
  }
  const glm::vec3 up(0, 1, 0);
  // Time 1 is halfway from heading 0 to -170, which is -85. It is expected as +85 about up because
  // a heading in the file turns the opposite way to glm's angleAxis.
  expectSameRotation(t.rotationAt(1.f), glm::angleAxis(glm::radians(85.f), up));
  // From -170 to 170 heading is 20 degrees the short way, through 180.
  expectSameRotation(t.rotationAt(1.75f), glm::angleAxis(glm::radians(180.f), up));
}

// Each row breaks one rule, going from the whole file down to a single key. The messages narrow in
// the same way: file, clip, track, channel, key.
TEST(AnimationClip, MalformedFilesNameTheClipTrackAndKey) {
  struct Case {
    const char* text;
    const char* message;
  };
  // Clips are quoted by name, but one without a name is given by its position, counted from 1.
  // Keys count from 1 too: in the 0.6 s clip the key at 0.7 is the second of two, so it reads "rot
  // key 2 of 2".
  const Case cases[] = {
      {R"([1, 2])", "clips/fox.json: expected an object with a \"clips\" array"},
      {R"({"clips": {}})", "clips/fox.json: \"clips\" must be an array"},
      {R"({"clips": [], "speed": 2})", "clips/fox.json: unknown field \"speed\""},
      {R"({"clips": [{"length": 1, "tracks": {}}]})", "clips/fox.json: clip 1: needs a non-empty \"name\" text"},
      {R"({"clips": [{"name": "Run", "tracks": {}}]})", "clips/fox.json: clip \"Run\": needs a \"length\" in seconds"},
      {R"({"clips": [{"name": "Run", "length": 0, "tracks": {}}]})",
       "clips/fox.json: clip \"Run\": \"length\" must be above 0, not 0"},
      {R"({"clips": [{"name": "Run", "length": "1", "tracks": {}}]})",
       "clips/fox.json: clip \"Run\": \"length\" must be a number"},
      {R"({"clips": [{"name": "Run", "length": 1, "loop": 1, "tracks": {}}]})",
       "clips/fox.json: clip \"Run\": \"loop\" must be true or false"},
      {R"({"clips": [{"name": "Run", "lenght": 1, "length": 1, "tracks": {}}]})",
       "clips/fox.json: clip \"Run\": unknown field \"lenght\""},
      {R"({"clips": [{"name": "Run", "length": 1}]})", "clips/fox.json: clip \"Run\": needs \"tracks\""},
      {R"({"clips": [{"name": "Run", "length": 1, "tracks": {}}, {"name": "Run", "length": 2, "tracks": {}}]})",
       "clips/fox.json: clip \"Run\": a clip of this name is already in the file"},
      {R"({"clips": [{"name": "Run", "length": 1, "tracks": {"Body": {"rotation": [[0, [0, 0, 0]]]}}}]})",
       "clips/fox.json: clip \"Run\", track \"Body\": unknown field \"rotation\""},
      {R"({"clips": [{"name": "Run", "length": 1, "tracks": {"Body": {}}}]})",
       "clips/fox.json: clip \"Run\", track \"Body\": has no keys"},
      {R"({"clips": [{"name": "Run", "length": 1, "tracks": {"Body": {"pos": []}}}]})",
       "clips/fox.json: clip \"Run\", track \"Body\", pos: expected a non-empty array"},
      {R"({"clips": [{"name": "Run", "length": 0.6, "tracks": {"Body/LegFL": {"rot": [[0, [30, 0, 0]], [0.7, [0, 0, 0]]]}}}]})",
       "clips/fox.json: clip \"Run\", track \"Body/LegFL\", rot key 2 of 2: time 0.7 is outside the clip (0 to 0.6)"},
      {R"({"clips": [{"name": "Run", "length": 1, "tracks": {"Body": {"pos": [[0.5, [0, 0, 0]], [0.5, [1, 0, 0]]]}}}]})",
       "clips/fox.json: clip \"Run\", track \"Body\", pos key 2 of 2: time 0.5 does not come after the previous key's 0.5"},
      {R"({"clips": [{"name": "Run", "length": 1, "tracks": {"Body": {"pos": [[0, [0, 0]]]}}}]})",
       "clips/fox.json: clip \"Run\", track \"Body\", pos key 1 of 1: the value must be [x, y, z]"},
      {R"({"clips": [{"name": "Run", "length": 1, "tracks": {"Body": {"pos": [[0, [0, "1", 0]]]}}}]})",
       "clips/fox.json: clip \"Run\", track \"Body\", pos key 1 of 1: y must be a number"},
      {R"({"clips": [{"name": "Run", "length": 1, "tracks": {"Body": {"pos": [[0, 0, 0, 0]]}}}]})",
       "clips/fox.json: clip \"Run\", track \"Body\", pos key 1 of 1: expected [time, [x, y, z]]"},
  };
  for (const Case& c : cases) {
    // Only std::runtime_error is caught, so another exception type fails the test. ADD_FAILURE
    // does not stop the loop, and the remaining rows still run.
    try {
      parse(c.text);
      ADD_FAILURE() << "accepted " << c.text;
    } catch (const std::runtime_error& e) {
      // rfind with position 0 can match only at the very start, so this is a prefix test: a
      // message may go on after the expected text but may not begin differently.
      EXPECT_EQ(std::string(e.what()).rfind(c.message, 0), 0u) << "got: " << e.what();
    }
  }
}

// Loading from disk must put the path in front of the error, whether the file is missing or its
// JSON is broken.
TEST(AnimationClip, LoadingNamesTheFileThatCouldNotBeRead) {
  // The process id in the folder name keeps test processes running at the same time from sharing
  // files.
  const auto dir = std::filesystem::temp_directory_path() / ("wt_anim_" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  const auto good = dir / "good.json";
  const auto bad = dir / "bad.json";
  // The stream is a temporary, destroyed at the end of the statement. That flushes and closes the
  // file before it is loaded below.
  std::ofstream(good) << R"({"clips": [{"name": "Idle", "length": 1, "loop": true, "tracks": {}}]})";
  std::ofstream(bad) << R"({"clips": [)";
  EXPECT_EQ(loadAnimationClips(good).at(0)->name, "Idle");
  // One path holds JSON cut off in the middle and the other was never written. The JSON library's
  // own parse error is not a std::runtime_error, so the catch below also requires the loader to
  // convert it.
  for (const auto& path : {bad, dir / "missing.json"}) {
    try {
      loadAnimationClips(path);
      ADD_FAILURE() << "loaded " << path;
    } catch (const std::runtime_error& e) {
      EXPECT_EQ(std::string(e.what()).rfind(path.string() + ": ", 0), 0u) << e.what();
    }
  }
  std::filesystem::remove_all(dir);
}

// Step keys hold until the next key; scale keys read like position keys.
TEST(AnimationClip, StepKeysHoldAndScaleKeysBlend) {
  auto clips = parse(R"({"clips": [{"name": "Grow", "length": 1, "tracks": {
    "Body": {"scale": [[0, [1, 1, 1]], [1, [3, 1, 1]]]}}}]})");
  // A copy, so the blend mode can be changed on it. As parsed, the track interpolates: halfway
  // from 1 to 3 is 2.
  AnimationTrack track = *clips[0]->track("Body");
  EXPECT_FLOAT_EQ(track.scaleAt(0.5f).x, 2.f);
  track.scaleBlend = KeyBlend::Step;
  // With Step the first key's value lasts right up to the second key's time, and the second key
  // applies from exactly that time on.
  EXPECT_FLOAT_EQ(track.scaleAt(0.999f).x, 1.f);
  EXPECT_FLOAT_EQ(track.scaleAt(1.f).x, 3.f);
}

// A clip file that extends a model's clips: "Run" from the model with a "Hand" track of the file.
TEST(AnimationClip, AFileExtendingAModelAddsTracksToItsClipsAndNewClipsAfterThem) {
  auto run = std::make_shared<AnimationClip>();
  run->name = "Run";
  run->length = 0.6f;
  run->loop = true;
  // The braces fill the track's name and then its position keys: one key at time 0.
  run->tracks.push_back({"Model/Root", {{0.f, glm::vec3(0, 1, 0)}}});
  const AnimationClipList model = {run};
  // Each call starts from the same model list, so the cases below are independent as long as
  // extending leaves its input unchanged, which is checked further down.
  auto extend = [&](const char* text) { return extendAnimationClips(model, nlohmann::json::parse(text), "clips/fox.json"); };

  // The file puts "Swing" first, yet the model's "Run" keeps its place ahead of it. A length of
  // 0.6004 is close enough to the model's 0.6 to be accepted, and the file's "loop" replaces the
  // model's.
  const auto clips = extend(R"({"model": "models/fox.glb", "clips": [
    {"name": "Swing", "length": 0.5, "tracks": {"Hand": {"pos": [[0, [0, 0, 0]]]}}},
    {"name": "Run", "length": 0.6004, "loop": false, "tracks": {"Hand": {"rot": [[0.6, [0, 90, 0]]]}}}]})");
  ASSERT_EQ(clips.size(), 2u);
  EXPECT_EQ(clips[0]->name, "Run");
  EXPECT_FALSE(clips[0]->loop);
  EXPECT_FLOAT_EQ(clips[0]->length, 0.6f);  // the model's length stands
  EXPECT_NE(clips[0]->track("Model/Root"), nullptr);
  EXPECT_NE(clips[0]->track("Hand"), nullptr);
  EXPECT_EQ(clips[1]->name, "Swing");
  EXPECT_EQ(run->tracks.size(), 1u);  // the model's own clip is left as it was
  // For a clip the model already has, both "length" and "tracks" may be left out; the one track
  // here is the model's.
  EXPECT_EQ(extend(R"({"clips": [{"name": "Run", "loop": false}]})").at(0)->tracks.size(), 1u);

  struct Case {
    const char* text;
    const char* message;
  };
  // "Run" may appear once to extend the model's clip, but twice in the file is a duplicate.
  // "Swing" is not in the model, so it still needs a length. The last row gives no length, and its
  // key at 0.7 is measured against the model's 0.6.
  const Case cases[] = {
      {R"({"model": 3, "clips": []})", "clips/fox.json: \"model\" must be a model file path"},
      {R"({"clips": [{"name": "Run", "length": 1}]})",
       "clips/fox.json: clip \"Run\": \"length\" 1 differs from the model clip's 0.6"},
      {R"({"clips": [{"name": "Run", "tracks": {"Model/Root": {"pos": [[0, [0, 0, 0]]]}}}]})",
       "clips/fox.json: clip \"Run\", track \"Model/Root\": the model's clip animates this part already"},
      {R"({"clips": [{"name": "Run"}, {"name": "Run"}]})", "clips/fox.json: clip \"Run\": a clip of this name is already"},
      {R"({"clips": [{"name": "Swing", "tracks": {}}]})", "clips/fox.json: clip \"Swing\": needs a \"length\""},
      {R"({"clips": [{"name": "Run", "tracks": {"Hand": {"pos": [[0.7, [0, 0, 0]]]}}}]})",
       "clips/fox.json: clip \"Run\", track \"Hand\", pos key 1 of 1: time 0.7 is outside the clip"},
  };
  for (const Case& c : cases) {
    try {
      extend(c.text);
      ADD_FAILURE() << "accepted " << c.text;
    } catch (const std::runtime_error& e) {
      EXPECT_EQ(std::string(e.what()).rfind(c.message, 0), 0u) << "got: " << e.what();
    }
  }
  // A plain clip file knows nothing of models.
  EXPECT_THROW(parse(R"({"model": "models/fox.glb", "clips": []})"), std::runtime_error);
}

}  // namespace
}  // namespace wt
