#pragma once
// The sound-mixing library's functions, opened at run time instead of at launch: with its
// decoders it brings some 40 libraries (synthesisers, codecs, their toolkits) whose loading
// every start would pay, the offscreen and headless ones included, which play no sound.
// Only the mixer device uses this file.
#include <SDL_mixer.h>

#include <string>

namespace wt {

struct MixerLibrary {
  decltype(&::Mix_OpenAudio) openAudio = nullptr;
  decltype(&::Mix_CloseAudio) closeAudio = nullptr;
  decltype(&::Mix_AllocateChannels) allocateChannels = nullptr;
  decltype(&::Mix_Volume) volume = nullptr;
  decltype(&::Mix_LoadWAV) loadWav = nullptr;
  decltype(&::Mix_FreeChunk) freeChunk = nullptr;
  decltype(&::Mix_PlayChannel) playChannel = nullptr;
  decltype(&::Mix_HaltChannel) haltChannel = nullptr;
  decltype(&::Mix_Playing) playing = nullptr;

  // Opens the library file and binds every function above; false and why when it cannot.
  bool open(const char* soname, std::string& problem);
};

// The system's library (libSDL2_mixer-2.0.so.0), opened once for the whole process by the
// first thread that asks (any thread may: a window's start asks ahead on a worker); nullptr,
// with `problem` saying why, when it cannot be opened.
const MixerLibrary* mixerLibrary(std::string* problem = nullptr);

}  // namespace wt
