#include "engine/audio/MixerAudioDevice.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <unordered_map>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/MixerLibrary.h"

namespace wt {

namespace {
// The layout the sound generators write every clip in (mono, 22050 Hz): a clip then loads as it
// is, where in any other the mixer converts it when it first plays, on the main thread (the
// splash's music, in the first frame: 9 ms for mono to stereo). The device spreads the mix over
// the speakers. The game's sounds are not placed left or right.
constexpr int kSampleRate = 22050;
constexpr int kChannels = 1;
constexpr int kBufferFrames = 512;  // about 23 ms of latency
constexpr int kInitialChannels = 16;

int mixerVolume(float volume) { return static_cast<int>(std::lround(std::clamp(volume, 0.f, 1.f) * MIX_MAX_VOLUME)); }

// A device closing in the background (closeInBackground): the next open waits for it. Made once
// and never destroyed, as the closing thread may still run while the process's statics go.
struct Closing {
  std::mutex mutex;
  std::condition_variable finished;
  bool underway = false;
};

Closing& closing() {
  static Closing* const c = new Closing;
  return *c;
}
}  // namespace

struct MixerAudioDevice::Impl {
  explicit Impl(const MixerLibrary& library) : mix(library) {}
  const MixerLibrary mix;  // a copy: a device closing in the background may outlive the original
  std::vector<bool> inUse;  // index = mixer channel
  std::unordered_map<std::string, Mix_Chunk*> chunks;  // by file path
  std::string lastError;

  ~Impl() {
    closeOutput();
    if (quitsAudio) SDL_QuitSubSystem(SDL_INIT_AUDIO);
  }

  // Waits for SDL's audio thread, which lets two buffers drain (46 ms) before it ends.
  void closeOutput() {
    if (closed) return;
    closed = true;
    mix.haltChannel(-1);
    for (auto& [path, chunk] : chunks) mix.freeChunk(chunk);
    chunks.clear();
    mix.closeAudio();
  }
  bool closed = false;
  bool quitsAudio = true;

  bool valid(int channel) const { return channel >= 0 && channel < static_cast<int>(inUse.size()); }

  Mix_Chunk* chunkFor(const AudioClip& clip) {
    const std::string file = clip.file.string();
    auto it = chunks.find(file);
    if (it != chunks.end()) return it->second;
    Mix_Chunk* chunk = mix.loadWav(file.c_str());
    if (!chunk) {
      lastError = "cannot decode " + clip.path + ": " + Mix_GetError();
      return nullptr;
    }
    chunks.emplace(file, chunk);
    return chunk;
  }
};

MixerAudioDevice::MixerAudioDevice(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
MixerAudioDevice::~MixerAudioDevice() = default;

void MixerAudioDevice::closeInBackground(std::unique_ptr<MixerAudioDevice> device) {
  if (!device) return;
  device->impl_->mix.haltChannel(-1);  // silent from here
  Closing& c = closing();
  {
    std::lock_guard<std::mutex> lock(c.mutex);
    c.underway = true;
  }
  // SDL's audio subsystem stays started: quitting it here would race with the video's quitting
  // on the main thread, and at the process's end there is nothing left to quit it for.
  device->impl_->quitsAudio = false;
  std::thread([impl = std::move(device->impl_)]() mutable {
    impl.reset();
    Closing& c = closing();
    std::lock_guard<std::mutex> lock(c.mutex);
    c.underway = false;
    c.finished.notify_all();
  }).detach();
}

std::unique_ptr<MixerAudioDevice> MixerAudioDevice::open(std::string* error) {
  std::string why;
  const MixerLibrary* library = mixerLibrary(&why);
  if (!library) {
    if (error) *error = why;
    return nullptr;
  }
  const MixerLibrary& mix = *library;
  {
    Closing& c = closing();
    std::unique_lock<std::mutex> lock(c.mutex);
    c.finished.wait(lock, [&] { return !c.underway; });
  }
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    if (error) *error = std::string("cannot start SDL audio: ") + SDL_GetError();
    return nullptr;
  }
  if (mix.openAudio(kSampleRate, MIX_DEFAULT_FORMAT, kChannels, kBufferFrames) != 0) {
    if (error) *error = std::string("cannot open the audio output: ") + Mix_GetError();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return nullptr;
  }
  auto impl = std::make_unique<Impl>(mix);
  impl->inUse.assign(static_cast<size_t>(mix.allocateChannels(kInitialChannels)), false);
  return std::unique_ptr<MixerAudioDevice>(new MixerAudioDevice(std::move(impl)));
}

int MixerAudioDevice::openChannel() {
  auto& inUse = impl_->inUse;
  auto free = std::find(inUse.begin(), inUse.end(), false);
  if (free == inUse.end()) {
    const size_t first = inUse.size();
    inUse.resize(static_cast<size_t>(impl_->mix.allocateChannels(static_cast<int>(std::max<size_t>(first * 2, 1)))), false);
    if (inUse.size() <= first) return -1;
    free = inUse.begin() + static_cast<std::ptrdiff_t>(first);
  }
  *free = true;
  const int channel = static_cast<int>(free - inUse.begin());
  impl_->mix.volume(channel, MIX_MAX_VOLUME);
  return channel;
}

void MixerAudioDevice::closeChannel(int channel) {
  if (!impl_->valid(channel)) return;
  impl_->mix.haltChannel(channel);
  impl_->inUse[static_cast<size_t>(channel)] = false;
}

void MixerAudioDevice::play(int channel, const AudioClip& clip, float volume) {
  if (!impl_->valid(channel)) return;
  Mix_Chunk* chunk = impl_->chunkFor(clip);
  if (!chunk) return;
  impl_->mix.volume(channel, mixerVolume(volume));
  if (impl_->mix.playChannel(channel, chunk, 0) < 0) impl_->lastError = "cannot play " + clip.path + ": " + Mix_GetError();
}

void MixerAudioDevice::stop(int channel) {
  if (impl_->valid(channel)) impl_->mix.haltChannel(channel);
}

void MixerAudioDevice::setVolume(int channel, float volume) {
  if (impl_->valid(channel)) impl_->mix.volume(channel, mixerVolume(volume));
}

bool MixerAudioDevice::isPlaying(int channel) const { return impl_->valid(channel) && impl_->mix.playing(channel) != 0; }

size_t MixerAudioDevice::cachedClipCount() const { return impl_->chunks.size(); }

const std::string& MixerAudioDevice::lastError() const { return impl_->lastError; }

}  // namespace wt
