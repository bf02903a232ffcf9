// The persistent music and sound-effect players.
#include <gtest/gtest.h>

#include "engine/audio/AudioSource.h"
#include "game/audio/MusicManager.h"
#include "game/audio/SoundManager.h"
#include "support/TestWorld.h"

namespace wt {
namespace {

// Short clips stand in for songs so that a song's end comes within a few frames.
constexpr const char* kPlayers = R"({"objects": [
  {"name": "MusicManager", "components": [
    {"type": "AudioSource"},
    {"type": "MusicManager", "songs": ["sounds/ui/button.wav", "sounds/ui/typing.wav", "sounds/fx/bite.wav"]}]},
  {"name": "SoundManager", "components": [
    {"type": "AudioSource"},
    {"type": "SoundManager", "ButtonSound": "sounds/ui/button.wav", "BiteSound": "sounds/fx/bite.wav"}]}
]})";

class MusicTest : public ::testing::Test {
 protected:
  void SetUp() override {
    world.loadText(kPlayers);
    music = MusicManager::instance;
    ASSERT_NE(music, nullptr);
  }
  // Filters the sound log by the name of the source object, so what the SoundManager object plays
  // is not counted as music.
  std::vector<std::string> musicClips() const {
    std::vector<std::string> out;
    for (auto& s : world.sounds) {
      if (s.source == "MusicManager") out.push_back(s.clip);
    }
    return out;
  }
  test::TestWorld world;
  MusicManager* music = nullptr;
};

TEST_F(MusicTest, ChangeMusicAdvancesAndWrapsToTheFirstSong) {
  struct Case {
    int songCount, from, to;
  };
  // The one-song case has to stay last: resizing to 1 discards the other two clips, and a later
  // resize to 3 would add empty entries instead of bringing them back.
  for (Case c : {Case{3, 0, 1}, Case{3, 1, 2}, Case{3, 2, 0}, Case{1, 0, 0}}) {
    music->songs.resize(c.songCount);
    music->currentSong = c.from;
    // Cleared for each case, so that exactly one logged clip means changeMusic started one song.
    world.sounds.clear();
    music->changeMusic();
    EXPECT_EQ(music->currentSong, c.to);
    ASSERT_EQ(musicClips().size(), 1u);
    EXPECT_EQ(musicClips()[0], music->songs[c.to]->path);
  }
}

TEST_F(MusicTest, AnEndedSongStartsAgainInsteadOfTheNext) {
  world.frames(1);
  ASSERT_EQ(musicClips(), std::vector<std::string>{"sounds/ui/button.wav"});
  const float length = music->songs[0]->length;
  // Converts seconds to frames at 60 per second, so a clip of 0.5 s gives 30 + 3 = 33 frames. The
  // extra frames cover the fraction cut off by the cast and leave room for the restart.
  world.frames(static_cast<int>(length * 60) + 3);
  const auto clips = musicClips();
  ASSERT_GE(clips.size(), 2u);
  for (const auto& c : clips) EXPECT_EQ(c, "sounds/ui/button.wav");
  EXPECT_EQ(music->currentSong, 0);
}

TEST_F(MusicTest, LevelStartPauseAndResumeAdvanceThreeTimes) {
  world.frames(1);
  for (int i = 0; i < 3; ++i) music->changeMusic();
  // With the three songs of kPlayers the index goes 0, 1, 2 and back to 0.
  EXPECT_EQ(music->currentSong, 3 % 3);
}

TEST_F(MusicTest, SwitchedOffMusicIsSilentAndRestartsItsSongWhenSwitchedOn) {
  // Set before the first frame, so that the song in play is not the first one; a resume that went
  // back to the start of the list or moved on would then log a different clip.
  music->currentSong = 1;
  world.frames(1);
  music->pauseMusic();
  // Cleared after the pause, so the log holds only what starts while the music is off and, further
  // down, what resuming starts.
  world.sounds.clear();
  world.frames(30);
  EXPECT_TRUE(musicClips().empty());
  EXPECT_FALSE(music->source().isPlaying());
  music->resumeMusic();
  world.frames(1);
  EXPECT_EQ(musicClips(), std::vector<std::string>{"sounds/ui/typing.wav"});
}

TEST_F(MusicTest, FixedSongsDoNotMoveThePlaylist) {
  // The two calls below play the clips at index 1 and 0, so a currentSong of 2 would show if
  // either of them moved it.
  music->currentSong = 2;
  music->StopWatchSound();
  EXPECT_EQ(music->source().clip->path, "sounds/ui/typing.wav");
  music->backgroundSound();
  EXPECT_EQ(music->source().clip->path, "sounds/ui/button.wav");
  EXPECT_EQ(music->currentSong, 2);
}

TEST_F(MusicTest, ASecondPlayerIsRemovedAndTheFirstPlaysOn) {
  world.frames(1);
  const size_t soundsBefore = world.sounds.size();
  MusicManager* first = music;
  // The same objects again, as when their scene is loaded a second time.
  world.loadText(kPlayers);
  EXPECT_EQ(MusicManager::instance, first);
  EXPECT_EQ(SoundManager::instance->object().name(), "SoundManager");
  int players = 0;
  // Adds 1 for each root object that has a MusicManager; a duplicate left among the roots would
  // make it 2.
  for (SceneObject* r : world.runtime.roots()) players += r->get<MusicManager>() != nullptr;
  EXPECT_EQ(players, 1);
  // Gives a surviving duplicate, or a restarted first player, a frame in which to log another
  // sound.
  world.frames(1);
  EXPECT_EQ(world.sounds.size(), soundsBefore);  // no restart: the song was still playing
}

TEST_F(MusicTest, ButtonClickCutsOffTheBite) {
  SoundManager* sfx = SoundManager::instance;
  sfx->BiteSoundClip();
  // Lets the bite get under way first, so the click has to replace a clip on the one AudioSource
  // that both sounds share.
  world.frames(2);
  sfx->ButtonSoundClip();
  auto& source = *sfx->object().get<AudioSource>();
  EXPECT_EQ(source.clip->path, "sounds/ui/button.wav");
  EXPECT_TRUE(source.isPlaying());
  // A quick double press restarts the click.
  const size_t n = world.sounds.size();
  sfx->ButtonSoundClip();
  EXPECT_EQ(world.sounds.size(), n + 1);
}

}  // namespace
}  // namespace wt
