// Playing, cross-fading and blending clips on a model's parts.
#include <gtest/gtest.h>

#include <array>
#include <cmath>

#include <nlohmann/json.hpp>

#include "engine/anim/AnimationPlayer.h"

namespace wt {
namespace {

// Drives a player through clip requests and time steps, then checks weights, clip times and the
// blended pose. A test calls play or crossFade, which choose what runs and from what weight, then
// advance, which moves clip times and fades together. The results are read back by clip name or by
// evaluating one pose per bound part. The fixture supplies three parts and four clips, and the
// expected poses follow from those numbers. Steps are either this frame length or larger jumps, so
// the results must not depend on how time is cut up.
constexpr float kDt = 1.f / 60;

// Body moves up in Idle and forward in Run; Arm swings only in Hit; Tail is never animated.
const char* kClips = R"({"clips": [
  {"name": "Idle", "length": 1.0, "loop": true,
   "tracks": {"Body": {"pos": [[0, [0, 0, 0]], [1, [0, 1, 0]]]}}},
  {"name": "Run", "length": 0.6, "loop": true,
   "tracks": {"Body": {"pos": [[0, [0, 0, 2]], [0.6, [0, 0, 2]]]}}},
  {"name": "Walk", "length": 0.8, "loop": true,
   "tracks": {"Body": {"pos": [[0, [1, 0, 0]]]}}},
  {"name": "Hit", "length": 0.5,
   "tracks": {"Arm": {"rot": [[0, [0, 0, 0]], [0.5, [-90, 0, 0]]]}}}
]})";

// The rest poses are away from the origin, so a part left at rest can be told from one that was
// zeroed. Poses come back in the order the parts are listed: 0 is Body, 1 is Arm, 2 is Tail.
class AnimationPlayerTest : public ::testing::Test {
 protected:
  AnimationPlayerTest()
      : player({{"Body", {glm::vec3(0, 0.5f, 0)}},
                {"Arm", {glm::vec3(0.3f, 0, 0)}},
                {"Tail", {glm::vec3(0, 0, -1), glm::angleAxis(0.5f, glm::vec3(0, 1, 0))}}}) {
    player.addClips(parseAnimationClips(nlohmann::json::parse(kClips), "test"));
  }

  // Adds up many small steps as a game loop would. The rounding error grows with the count, so
  // times reached this way are compared with a looser tolerance.
  void frames(int n) {
    for (int i = 0; i < n; ++i) player.advance(kDt);
  }

  // Lists the clips of kClips by name; a clip added there must be added here too, or the sum
  // misses its share. During a fade from one clip to another the sum should stay at 1.
  float weightSum() const {
    float sum = 0;
    for (const char* name : {"Idle", "Run", "Walk", "Hit"}) sum += player.weightOf(name);
    return sum;
  }

  // The array has one slot for each part bound by the fixture, so this does not fit a player
  // rebound to a different number of parts.
  std::array<PartPose, 3> pose() const {
    std::array<PartPose, 3> out;
    player.evaluate(out);
    return out;
  }

  AnimationPlayer player;
};

void expectNear(const glm::vec3& a, const glm::vec3& b) {
  EXPECT_NEAR(a.x, b.x, 1e-4f);
  EXPECT_NEAR(a.y, b.y, 1e-4f);
  EXPECT_NEAR(a.z, b.z, 1e-4f);
}

void expectSameRotation(const glm::quat& a, const glm::quat& b) { EXPECT_NEAR(std::abs(glm::dot(a, b)), 1.f, 1e-5f); }

// Game code may request the same clip each frame. If crossFade restarted a clip that is already
// current, its time would stay near 0 or its weight would dip below 1.
TEST_F(AnimationPlayerTest, AskingEveryFrameForThePlayingClipContinuesIt) {
  player.play("Run");
  for (int i = 0; i < 45; ++i) {
    EXPECT_TRUE(player.crossFade("Run", 0.2f));
    player.advance(kDt);
    EXPECT_FLOAT_EQ(player.weightOf("Run"), 1.f);
  }
  // 45 frames are 0.75 s, which wraps in the 0.6 s clip to 0.15.
  EXPECT_NEAR(player.timeOf("Run"), std::fmod(45 * kDt, 0.6f), 1e-4f);
  EXPECT_TRUE(player.isPlaying("Run"));
}

// Repeating the request must not restart the fade. If it did, each frame would begin a new 0.2 s
// fade and Run would not reach full weight on frame 12.
TEST_F(AnimationPlayerTest, AskingEveryFrameDuringAFadeInLetsTheFadeFinishOnSchedule) {
  player.play("Idle");
  // 0.2 s at 60 frames a second: 12 frames, each asking again for the same fade.
  for (int i = 1; i <= 14; ++i) {
    player.crossFade("Run", 0.2f);
    player.advance(kDt);
    // Frame 6 gives 0.5 and frame 12 gives 1. The last two frames go past the end, where the
    // weight must stay at 1.
    const float expected = std::min(1.f, i / 12.f);
    EXPECT_NEAR(player.weightOf("Run"), expected, 1e-4f) << "frame " << i;
    EXPECT_NEAR(player.weightOf("Idle"), 1.f - expected, 1e-4f) << "frame " << i;
    // The incoming clip runs at full speed from the first frame of its fade, whatever its weight.
    EXPECT_NEAR(player.timeOf("Run"), i * kDt, 1e-4f) << "frame " << i;
  }
  // Compared exactly: once the fade is over the old clip has no weight left, not a small
  // remainder, and it no longer counts as playing.
  EXPECT_EQ(player.weightOf("Idle"), 0.f);
  EXPECT_FALSE(player.isPlaying("Idle"));
}

TEST_F(AnimationPlayerTest, CrossFadeWeightsAreLinearOverTheDuration) {
  player.play("Idle");
  player.crossFade("Run", 0.4f);
  struct Row {
    float at, idle, run;
  };
  // The first row advances by zero, so it shows the weights just after the request: the old clip
  // still has everything. The last row lies beyond the fade's end.
  const Row rows[] = {{0.0f, 1.f, 0.f}, {0.1f, 0.75f, 0.25f}, {0.2f, 0.5f, 0.5f},
                      {0.3f, 0.25f, 0.75f}, {0.4f, 0.f, 1.f}, {0.5f, 0.f, 1.f}};
  float t = 0;
  for (const Row& row : rows) {
    // Rows hold times since the fade began, while advance takes a step, hence the difference from
    // the previous row.
    player.advance(row.at - t);
    t = row.at;
    EXPECT_NEAR(player.weightOf("Idle"), row.idle, 1e-5f) << "at " << row.at;
    EXPECT_NEAR(player.weightOf("Run"), row.run, 1e-5f) << "at " << row.at;
  }
}

TEST_F(AnimationPlayerTest, TheBlendedPoseMixesTheClipsByWeightAndRestWhereNothingAnimates) {
  player.play("Idle");
  player.advance(0.5f);  // Idle's Body at (0, 0.5, 0)
  player.crossFade("Run", 0.4f);
  player.advance(0.1f);  // Idle at (0, 0.6, 0) weight 0.75; Run at (0, 0, 2) weight 0.25
  const auto p = pose();
  // This comes to (0, 0.45, 0.5): 0.75 of Idle's height 0.6 and 0.25 of Run's 2.
  expectNear(p[0].position, 0.75f * glm::vec3(0, 0.6f, 0) + 0.25f * glm::vec3(0, 0, 2));
  // Neither clip animates Arm or Tail, and neither touches Body's rotation.
  expectSameRotation(p[0].rotation, glm::quat(1, 0, 0, 0));
  expectNear(p[1].position, {0.3f, 0, 0});
  expectNear(p[2].position, {0, 0, -1});
  expectSameRotation(p[2].rotation, glm::angleAxis(0.5f, glm::vec3(0, 1, 0)));
}

// With no clip to fade from, the weight still missing goes to the rest pose. At half weight Body
// is halfway between (0, 0.5, 0) and (0, 0, 2), at (0, 0.25, 1).
TEST_F(AnimationPlayerTest, FadingInFromNothingBlendsFromTheRestPose) {
  player.crossFade("Run", 0.4f);
  player.advance(0.2f);
  EXPECT_NEAR(player.weightOf("Run"), 0.5f, 1e-5f);
  expectNear(pose()[0].position, 0.5f * glm::vec3(0, 0.5f, 0) + 0.5f * glm::vec3(0, 0, 2));
}

// Starts a third clip in the middle of a fade. Idle and Run stop trading weight with each other
// and shrink together from the 0.5 each had, so neither jumps.
TEST_F(AnimationPlayerTest, InterruptingABlendFadesEverythingElseOutWhileTheNewClipComesIn) {
  player.play("Idle");
  player.crossFade("Run", 0.4f);
  player.advance(0.2f);
  ASSERT_NEAR(player.weightOf("Run"), 0.5f, 1e-5f);
  player.crossFade("Walk", 0.3f);
  // 0.3 s = 18 frames; every weight is linear and they always sum to 1.
  for (int i = 1; i <= 20; ++i) {
    player.advance(kDt);
    // At frame 9 Walk has 0.5 and the other two 0.25 each. Frames 19 and 20 check that nothing
    // moves after the fade.
    const float walk = std::min(1.f, i / 18.f);
    EXPECT_NEAR(weightSum(), 1.f, 1e-5f) << "frame " << i;
    EXPECT_NEAR(player.weightOf("Walk"), walk, 1e-4f) << "frame " << i;
    EXPECT_NEAR(player.weightOf("Idle"), 0.5f * (1 - walk), 1e-4f) << "frame " << i;
    EXPECT_NEAR(player.weightOf("Run"), 0.5f * (1 - walk), 1e-4f) << "frame " << i;
  }
  EXPECT_EQ(player.currentClip(), "Walk");
  EXPECT_FALSE(player.isPlaying("Run"));
}

TEST_F(AnimationPlayerTest, ACrossFadeBackToAFadingClipContinuesItButAStoppedClipStartsOver) {
  player.play("Run");
  player.advance(0.25f);
  player.crossFade("Walk", 0.2f);
  player.advance(0.1f);
  // Run is half faded out and still running: fading back picks it up where it is.
  player.crossFade("Run", 0.2f);
  // 0.25 s alone plus 0.1 s while fading out; the request itself changes neither the time nor the
  // weight.
  EXPECT_NEAR(player.timeOf("Run"), 0.35f, 1e-5f);
  EXPECT_NEAR(player.weightOf("Run"), 0.5f, 1e-5f);
  player.advance(0.1f);
  // The new fade covers the distance from 0.5 to 1 in the full 0.2 s, so half of that time brings
  // the weight to 0.75.
  EXPECT_NEAR(player.weightOf("Run"), 0.75f, 1e-5f);
  // Walk now fades out fully; asking for it afterwards starts it from its beginning.
  player.advance(0.2f);
  EXPECT_EQ(player.weightOf("Walk"), 0.f);
  player.crossFade("Walk", 0.2f);
  EXPECT_EQ(player.timeOf("Walk"), 0.f);
  EXPECT_NEAR(player.timeOf("Run"), 0.05f, 1e-5f);  // 0.65 wrapped at 0.6
}

TEST_F(AnimationPlayerTest, AOnceOnlyClipHoldsItsLastPoseUntilPlayedAgain) {
  player.play("Hit");
  player.advance(0.25f);
  EXPECT_TRUE(player.isPlaying("Hit"));
  // Halfway through Hit the key angle is -45 about x, which is +45 in glm's terms because the
  // file's angles turn the other way.
  expectSameRotation(pose()[1].rotation, glm::angleAxis(glm::radians(45.f), glm::vec3(1, 0, 0)));
  player.advance(0.5f);
  const glm::quat held = glm::angleAxis(glm::radians(90.f), glm::vec3(1, 0, 0));
  // A finished clip no longer counts as playing, yet it stays current at full weight with its time
  // held at exactly its length. Code waiting for the end should ask isPlaying, not weightOf.
  EXPECT_FALSE(player.isPlaying("Hit"));
  EXPECT_EQ(player.timeOf("Hit"), 0.5f);
  EXPECT_EQ(player.weightOf("Hit"), 1.f);
  EXPECT_EQ(player.currentClip(), "Hit");
  expectSameRotation(pose()[1].rotation, held);
  // Asking for it again every frame keeps holding; play() starts it over.
  player.crossFade("Hit", 0.3f);
  player.advance(1.f);
  expectSameRotation(pose()[1].rotation, held);
  // Unlike crossFade, play rewinds a clip even when it is already current.
  player.play("Hit");
  EXPECT_TRUE(player.isPlaying("Hit"));
  EXPECT_EQ(player.timeOf("Hit"), 0.f);
}

TEST_F(AnimationPlayerTest, ALoopingClipWraps) {
  player.play("Idle");
  frames(75);  // 1.25 s into a 1 s clip
  EXPECT_NEAR(player.timeOf("Idle"), 0.25f, 1e-4f);
  EXPECT_TRUE(player.isPlaying("Idle"));
  expectNear(pose()[0].position, {0, 0.25f, 0});
  // 0.25 plus 3.5 is 3.75, which passes the end three times in one step. Taking off a single
  // length would leave 2.75.
  player.advance(3.5f);
  EXPECT_NEAR(player.timeOf("Idle"), 0.75f, 1e-4f);
}

// With no default set, playDefault has nothing to start and returns false. Setting a default while
// nothing plays starts it at once at full weight.
TEST_F(AnimationPlayerTest, TheDefaultClipPlaysAtStartAndOnRequest) {
  EXPECT_FALSE(player.playDefault());
  EXPECT_EQ(player.currentClip(), "");
  ASSERT_TRUE(player.setDefaultClip("Idle"));
  EXPECT_EQ(player.currentClip(), "Idle");
  EXPECT_EQ(player.weightOf("Idle"), 1.f);
  EXPECT_TRUE(player.isPlaying("Idle"));

  player.advance(0.3f);
  player.crossFade("Run", 0.2f);
  player.advance(0.1f);
  // A cut, not a fade: Idle restarts from 0 even though it was still fading out, and Run loses its
  // weight immediately.
  EXPECT_TRUE(player.playDefault());
  EXPECT_EQ(player.currentClip(), "Idle");
  EXPECT_EQ(player.timeOf("Idle"), 0.f);
  EXPECT_EQ(player.weightOf("Idle"), 1.f);
  EXPECT_EQ(player.weightOf("Run"), 0.f);

  // Once something plays, changing the default doesn't interrupt it.
  EXPECT_TRUE(player.setDefaultClip("Walk"));
  EXPECT_EQ(player.currentClip(), "Idle");
}

// Unknown names are refused while a fade is running, since that is when a partly handled request
// would show. Queries for such a name answer false or 0.
TEST_F(AnimationPlayerTest, AClipThePlayerDoesNotHaveIsRefusedAndChangesNothing) {
  player.setDefaultClip("Idle");
  player.crossFade("Run", 0.4f);
  player.advance(0.1f);
  EXPECT_FALSE(player.crossFade("Jump", 0.2f));
  EXPECT_FALSE(player.play("Jump"));
  EXPECT_FALSE(player.setDefaultClip("Jump"));
  EXPECT_FALSE(player.isPlaying("Jump"));
  EXPECT_EQ(player.weightOf("Jump"), 0.f);
  EXPECT_EQ(player.currentClip(), "Run");
  EXPECT_EQ(player.defaultClip(), "Idle");
  player.advance(0.1f);
  // 0.2 s into the 0.4 s fade: the refused calls neither restarted nor stopped it.
  EXPECT_NEAR(player.weightOf("Run"), 0.5f, 1e-5f);
}

// Hit is run to its end first, so Arm is turned away from rest and stopping has something to undo.
TEST_F(AnimationPlayerTest, StopReturnsEveryPartToRest) {
  player.play("Hit");
  player.advance(0.5f);
  player.stop();
  EXPECT_EQ(player.currentClip(), "");
  EXPECT_EQ(weightSum(), 0.f);
  const auto p = pose();
  expectSameRotation(p[1].rotation, glm::quat(1, 0, 0, 0));
  expectNear(p[0].position, {0, 0.5f, 0});
}

TEST(AnimationPlayer, BlendingARotationWithItsNegatedQuaternionKeepsTheRotation) {
  // q and -q are one rotation; a clip file can yield either sign for the same angles.
  const glm::quat q = glm::angleAxis(glm::radians(120.f), glm::normalize(glm::vec3(1, 1, 0)));
  // Builds the clip directly from a quaternion instead of JSON angles, which lets the test choose
  // the sign.
  auto clipWith = [](const char* name, glm::quat r) {
    auto clip = std::make_shared<AnimationClip>();
    clip->name = name;
    clip->length = 1.f;
    clip->loop = true;
    clip->tracks.push_back({"Head", {}, {{0.f, r}}});
    return clip;
  };
  AnimationPlayer player(std::vector<AnimatedPart>{{"Head", {}}});
  player.addClip(clipWith("A", q));
  player.addClip(clipWith("B", -q));
  player.play("A");
  player.crossFade("B", 1.f);
  // At equal weights, plain mixing of q and -q cancels to zero and leaves no rotation to
  // normalise. One of them must have its sign flipped before they are added.
  player.advance(0.5f);
  PartPose out;
  player.evaluate({&out, 1});
  expectSameRotation(out.rotation, q);
}

TEST_F(AnimationPlayerTest, RebindingMapsTracksByPartNameAndReportsUnmatchedOnes) {
  player.play("Idle");
  player.advance(0.5f);
  // The order is swapped and Arm is gone, so a track still tied to its old index would move the
  // wrong part. Body's new rest position is zero; its 0.5 below can come only from Idle, which
  // keeps playing at 0.5 s.
  player.bind({{"Tail", {}}, {"Body", {}}});
  std::array<PartPose, 2> out;
  player.evaluate(out);
  expectNear(out[1].position, {0, 0.5f, 0});
  expectNear(out[0].position, {0, 0, 0});
  EXPECT_EQ(player.unmatchedTracks("Hit"), std::vector<std::string>{"Arm"});
  EXPECT_TRUE(player.unmatchedTracks("Idle").empty());
}

// Scale blends like position, and a part whose scale no clip animates keeps its rest scale.
TEST(AnimationPlayer, ScaleBlendsByWeightAndRestsWhereNoClipAnimatesIt) {
  // Body sets all three fields of its pose: position, rotation with w first, and scale. Arm gives
  // a position only, and its scale defaults to 1.
  AnimationPlayer player({{"Body", {glm::vec3(0), glm::quat(1, 0, 0, 0), glm::vec3(3)}}, {"Arm", {glm::vec3(0)}}});
  player.addClips(parseAnimationClips(nlohmann::json::parse(R"({"clips": [{"name": "Grow", "length": 1, "loop": true,
    "tracks": {"Arm": {"scale": [[0, [2, 2, 2]]]}, "Body": {"pos": [[0, [0, 1, 0]]]}}}]})"), "test"));
  player.crossFade("Grow", 0.4f);
  player.advance(0.1f);  // weight 0.25
  std::array<PartPose, 2> p;
  player.evaluate(p);
  // Grow moves Body but has no scale keys for it, so the rest scale must come through the blend
  // exactly.
  EXPECT_EQ(p[0].scale, glm::vec3(3));
  // Arm's rest scale 1 at weight 0.75 plus the clip's 2 at 0.25 makes 1.25.
  expectNear(p[1].scale, glm::vec3(1.25f));
  player.stop();
  player.evaluate(p);
  EXPECT_EQ(p[1].scale, glm::vec3(1));
}

}  // namespace
}  // namespace wt
