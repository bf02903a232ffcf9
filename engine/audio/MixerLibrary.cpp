/*
 * Fills a table of function pointers by looking up each symbol by name in the mixer's shared
 * library, which mixerLibrary opens once and shares.
 */
#include "engine/audio/MixerLibrary.h"

#include "engine/core/SharedLibrary.h"

namespace wt {

namespace {
constexpr const char* kSoname = "libSDL2_mixer-2.0.so.0";
}  // namespace

bool MixerLibrary::open(const char* soname, std::string& problem) {
  SharedLibrary library(soname);
  library.bind(openAudio, "Mix_OpenAudio");
  library.bind(closeAudio, "Mix_CloseAudio");
  library.bind(allocateChannels, "Mix_AllocateChannels");
  library.bind(volume, "Mix_Volume");
  library.bind(loadWav, "Mix_LoadWAV");
  library.bind(freeChunk, "Mix_FreeChunk");
  library.bind(playChannel, "Mix_PlayChannel");
  library.bind(haltChannel, "Mix_HaltChannel");
  library.bind(playing, "Mix_Playing");
  // The text is handed over whether or not the binding worked; the return value tells success.
  problem = library.problem();
  return library.ok();
}

const MixerLibrary* mixerLibrary(std::string* problem) { return openOnce<MixerLibrary>(kSoname, problem); }

}  // namespace wt
