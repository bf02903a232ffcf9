/*
 * Turns the bytes of a model file, from disk or memory, into ModelData. parseModel runs the glTF
 * parser, which calls back into this code for file access and for pictures, then passes the filled
 * document to buildModel. One LoadState on its stack links the callbacks: it holds the folder they
 * may read from, the picture total, the decoded pictures and the problem to report. Pictures that
 * a living model already holds come from a shelf shared by all loads instead of being decoded
 * again.
 */
#include "engine/model/ModelFile.h"

#include <fstream>
#include <mutex>
#include <string_view>
#include <system_error>
#include <unordered_map>

#include <stb_image.h>

#include "engine/core/PngCheck.h"
#include "engine/model/GltfModelBuilder.h"

namespace wt {

namespace {

// The pictures of every model read so far, by their PNG bytes: model files of one family carry the
// same picture, which is then decoded once and, being one ImageData, uploaded once. Models are
// read on the main thread and the content worker, hence the lock.
class PictureShelf {
 public:
  static PictureShelf& shared() {
    static PictureShelf shelf;
    return shelf;
  }

  // A hit takes a strong reference under the lock, so the picture can't be freed before the caller
  // has it. An entry whose picture has died is removed and counts as a miss.
  std::shared_ptr<const ImageData> find(std::string_view png) {
    std::lock_guard lock(mutex_);
    auto it = pictures_.find(png);
    if (it == pictures_.end()) return nullptr;
    auto picture = it->second.picture.lock();
    if (!picture) pictures_.erase(it);
    return picture;
  }

  // The picture must have its png set, since the key is a view of those bytes. emplace leaves an
  // existing key alone, so without the erase before it the older entry would stay.
  void add(const std::shared_ptr<const ImageData>& picture) {
    std::lock_guard lock(mutex_);
    // Pictures nothing holds any more go first, so that the shelf does not grow with them.
    std::erase_if(pictures_, [](const auto& entry) { return entry.second.picture.expired(); });
    const std::string_view key(reinterpret_cast<const char*>(picture->png->data()), picture->png->size());
    pictures_.erase(key);  // the same picture decoded twice at once: the later one stays
    pictures_.emplace(key, Entry{picture->png, picture});
  }

 private:
  // Holding the bytes strongly keeps the key valid after the picture itself has died; holding the
  // picture weakly means the shelf keeps no pixels alive.
  struct Entry {
    std::shared_ptr<const std::vector<uint8_t>> png;  // the bytes the key views
    std::weak_ptr<const ImageData> picture;
  };
  std::mutex mutex_;
  std::unordered_map<std::string_view, Entry> pictures_;
};

// What the parser's callbacks share while one file loads.
struct LoadState {
  const tinygltf::Model* model = nullptr;  // being filled; buffers and views come before pictures
  std::filesystem::path folder;            // the model's own folder, canonical; empty: no files
  // Decoded size of the pictures accepted so far, at four bytes a pixel. Pictures found on the
  // shelf count too.
  size_t pictureBytes = 0;
  ModelPictures pictures;  // by picture index
  std::string problem;  // the first problem a callback found, in our words
};

// Joins the lines of a parser message: "a\r\nb\n" becomes "a; b". The \n after \r adds nothing
// because the text then already ends in a space, and the last separator is trimmed.
std::string oneLine(const std::string& text) {
  std::string out;
  for (char c : text) {
    if (c == '\n' || c == '\r') {
      if (!out.empty() && out.back() != ' ') out += "; ";
    } else {
      out += c;
    }
  }
  while (!out.empty() && (out.back() == ' ' || out.back() == ';')) out.pop_back();
  return out;
}

// A .gltf names its buffers and pictures by relative address: they must stay inside its folder.
bool insideFolder(const LoadState& state, const std::string& path) {
  if (state.folder.empty()) return false;
  std::error_code ec;
  const std::filesystem::path full = std::filesystem::weakly_canonical(path, ec);
  if (ec) return false;
  // Both sides are canonical, so comparing them as text is enough. With folder /m/lion, the path
  // /m/lion/../cat/a.bin has become /m/cat/a.bin, which is ../cat/a.bin from the folder and is
  // refused for its first part.
  const std::filesystem::path rel = full.lexically_relative(state.folder);
  return !rel.empty() && rel.is_relative() && *rel.begin() != "..";
}

bool fileExists(const std::string& path, void* user) {
  auto& state = *static_cast<LoadState*>(user);
  std::error_code ec;
  if (!std::filesystem::is_regular_file(path, ec)) return false;
  if (!insideFolder(state, path)) {
    // The parser is told only that the file isn't there; the real reason is kept here for
    // parseModel to report.
    if (state.problem.empty()) state.problem = "names a file outside its folder (" + path + ")";
    return false;
  }
  return true;
}

// Paths are taken as written, with no expansion of ~ or of environment variables.
std::string expandPath(const std::string& path, void*) { return path; }

bool readWholeFile(std::vector<unsigned char>* out, std::string* err, const std::string& path, void* user) {
  auto& state = *static_cast<LoadState*>(user);
  // Tested again here, so that reading doesn't depend on fileExists having been asked first.
  if (!insideFolder(state, path)) {
    if (err) *err = "outside the model's folder";
    return false;
  }
  std::error_code ec;
  // The size is checked before the buffer is resized, so an oversized file costs no memory.
  const auto size = std::filesystem::file_size(path, ec);
  if (ec || size > ModelLimits::kFileBytes) {
    if (state.problem.empty()) state.problem = "names a file that can't be read or is over 64 MiB (" + path + ")";
    if (err) *err = "unreadable or too large";
    return false;
  }
  std::ifstream in(path, std::ios::binary);
  out->resize(size);
  if (!in.read(reinterpret_cast<char*>(out->data()), static_cast<std::streamsize>(size))) {
    if (err) *err = "can't read the file";
    return false;
  }
  return true;
}

bool refuseWrite(std::string*, const std::string&, const std::vector<unsigned char>&, void*) { return false; }

// Checks run before the costly work: the view's bounds, the PNG data, the dimensions and the
// memory total all come before any pixels are decoded. A refusal returns false and leaves its
// reason in the state.
bool loadPicture(tinygltf::Image* image, const int index, std::string* err, std::string*, int, int,
                 const unsigned char* bytes, int size, void* user) {
  auto& state = *static_cast<LoadState*>(user);
  auto refuse = [&](const std::string& problem) {
    state.problem = "picture " + std::to_string(index) + " " + problem;
    if (err) *err += state.problem;
    return false;
  };
  if (image->bufferView >= 0) {
    // The parser hands over a view's bytes without checking that the view lies in its buffer.
    const auto& views = state.model->bufferViews;
    if (static_cast<size_t>(image->bufferView) >= views.size()) return refuse("names a missing buffer view");
    const auto& view = views[static_cast<size_t>(image->bufferView)];
    const auto& buffers = state.model->buffers;
    if (view.buffer < 0 || static_cast<size_t>(view.buffer) >= buffers.size()) return refuse("names a missing buffer");
    const size_t length = buffers[static_cast<size_t>(view.buffer)].data.size();
    // Written as a subtraction because offset plus length could wrap around. With a buffer of 100
    // bytes and offset 90, a length of 10 passes and 20 is refused.
    if (view.byteOffset > length || view.byteLength > length - view.byteOffset) {
      return refuse("lies past the end of its buffer");
    }
  }
  if (!bytes || size <= 0) return refuse("is empty");
  // PNG only, checked before the decoder sees it (see PngCheck.h).
  if (const std::string problem = pngProblem(bytes, static_cast<size_t>(size)); !problem.empty()) {
    return refuse("is not a usable picture: " + problem);
  }
  int width = 0, height = 0, channels = 0;
  if (!stbi_info_from_memory(bytes, size, &width, &height, &channels)) {
    return refuse(std::string("is not a PNG picture (") + stbi_failure_reason() + ")");
  }
  if (width > ModelLimits::kTextureSide || height > ModelLimits::kTextureSide) {
    return refuse("is " + std::to_string(width) + "x" + std::to_string(height) + " pixels, more than " +
                  std::to_string(ModelLimits::kTextureSide) + "x" + std::to_string(ModelLimits::kTextureSide));
  }
  // Widened before multiplying, so the product isn't computed in int. A 1024x512 picture needs
  // 1024 * 512 * 4 = 2097152 bytes, or 2 MiB.
  const size_t need = static_cast<size_t>(width) * static_cast<size_t>(height) * 4;
  if (state.pictureBytes + need > ModelLimits::kPictureBytes) {
    return refuse("is one too many: the pictures together would take more than " +
                  std::to_string(ModelLimits::kPictureBytes >> 20) + " MiB");
  }
  const std::string_view png(reinterpret_cast<const char*>(bytes), static_cast<size_t>(size));
  std::shared_ptr<const ImageData> picture = PictureShelf::shared().find(png);
  // The shelf isn't locked during decoding, so two threads can both miss and decode the same
  // picture; add settles which one stays.
  if (!picture) {
    // The final 4 asks for RGBA whatever the file stores, which is what makes the pixel data
    // exactly `need` bytes long.
    unsigned char* pixels = stbi_load_from_memory(bytes, size, &width, &height, &channels, 4);
    if (!pixels) return refuse(std::string("could not be decoded (") + stbi_failure_reason() + ")");
    auto made = std::make_shared<ImageData>();
    made->width = width;
    made->height = height;
    made->rgba.assign(pixels, pixels + need);
    stbi_image_free(pixels);
    // A copy, because the parser's bytes don't outlive the load while the shelf's key must.
    made->png = std::make_shared<const std::vector<uint8_t>>(bytes, bytes + size);
    PictureShelf::shared().add(made);
    picture = std::move(made);
  }
  if (index >= 0) {
    // Growing fills the gap with nulls: if index 2 arrives first, slots 0 and 1 stay null until
    // their own pictures are accepted.
    if (state.pictures.size() <= static_cast<size_t>(index)) state.pictures.resize(static_cast<size_t>(index) + 1);
    state.pictures[static_cast<size_t>(index)] = picture;
  }
  // The parser keeps no pixels of its own: the builder takes the pictures above.
  image->width = width;
  image->height = height;
  image->component = 4;
  image->bits = 8;
  image->pixel_type = TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE;
  state.pictureBytes += need;
  return true;
}

bool endsWith(std::string_view s, std::string_view end) {
  // The size test comes first because the subtraction would wrap for a text shorter than the
  // ending.
  return s.size() >= end.size() && s.substr(s.size() - end.size()) == end;
}

}  // namespace

// Case matters: "lion.GLB" is not accepted.
bool isModelFilePath(std::string_view path) { return endsWith(path, ".glb") || endsWith(path, ".gltf"); }

namespace {

std::shared_ptr<const ModelData> parseModel(std::string_view bytes, bool mustBeBinary, std::filesystem::path folder,
                                            const std::string& source) {
  auto fail = [&](const std::string& problem) { throw ModelError(source + ": " + problem); };
  // The content picks the parser, not the name: a .gltf that starts with "glTF" is read as binary,
  // while a .glb without that header is refused.
  const bool binary = bytes.size() >= 4 && bytes.substr(0, 4) == "glTF";
  if (!binary && mustBeBinary) fail("is not a binary glTF file (no \"glTF\" header)");
  tinygltf::Model model;
  LoadState state;
  state.model = &model;
  state.folder = std::move(folder);
  tinygltf::TinyGLTF parser;
  // The callbacks get the address of state and cast it back, so it must stay in place until the
  // load call returns.
  parser.SetImageLoader(loadPicture, &state);
  parser.SetFsCallbacks({fileExists, expandPath, readWholeFile, refuseWrite, &state});
  std::string err, warn;
  bool ok = false;
  try {
    // Both callers have already refused anything above kFileBytes, so the narrowing loses nothing.
    const auto length = static_cast<unsigned int>(bytes.size());
    ok = binary ? parser.LoadBinaryFromMemory(&model, &err, &warn, reinterpret_cast<const unsigned char*>(bytes.data()),
                                              length, state.folder.string())
                : parser.LoadASCIIFromString(&model, &err, &warn, bytes.data(), length, state.folder.string());
  } catch (const std::exception& e) {
    err = e.what();
  }
  if (!ok) {
    // A problem noted by a callback is more exact than the parser's text, so it goes first.
    if (!state.problem.empty()) fail(state.problem);
    fail("is not valid glTF: " + (err.empty() ? std::string("the parser gave no reason") : oneLine(err)));
  }
  return buildModel(model, source, state.pictures);
}

}  // namespace

std::shared_ptr<const ModelData> readModelFile(const std::filesystem::path& file, const std::string& source) {
  auto fail = [&](const std::string& problem) { throw ModelError(source + ": " + problem); };
  std::error_code ec;
  const auto size = std::filesystem::file_size(file, ec);
  if (ec) fail("can't read the model file");
  if (size > ModelLimits::kFileBytes) {
    fail("is " + std::to_string(size >> 20) + " MiB, more than the " + std::to_string(ModelLimits::kFileBytes >> 20) +
         " MiB a model file may be");
  }
  std::string bytes(size, '\0');
  std::ifstream in(file, std::ios::binary);
  if (!in.read(bytes.data(), static_cast<std::streamsize>(size))) fail("can't read the model file");
  // Canonical because insideFolder compares against it. If this fails the folder is empty, and
  // every outside file the model names is then refused.
  const auto folder = std::filesystem::weakly_canonical(file, ec).parent_path();
  return parseModel(bytes, endsWith(file.string(), ".glb"), folder, source);
}

std::shared_ptr<const ModelData> readModelBytes(std::string_view bytes, const std::string& source) {
  if (bytes.size() > ModelLimits::kFileBytes) throw ModelError(source + ": is more than the 64 MiB a model may be");
  // Bytes in memory have no folder, so the empty one makes insideFolder refuse any file they name.
  // Here the source also supplies the extension.
  return parseModel(bytes, endsWith(source, ".glb"), {}, source);
}

}  // namespace wt
