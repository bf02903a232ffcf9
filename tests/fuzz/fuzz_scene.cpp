// Scene and template files from arbitrary bytes: a scene and two templates it may use, split at
// lines "@@". Any input must load or stop with a SceneError; nothing else may escape, crash or leak.
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Runtime.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/Content.h"
#include "engine/scene/Listener.h"
#include "engine/scene/SceneBuilder.h"
#include "engine/scene/TemplateRef.h"

namespace {

using namespace wt;

enum class Mood { Calm, Wild };

// A component with a field of every kind the loader binds.
class Everything : public Component {
 public:
  // The strings given to field and op are the names a scene file has to use; a member left out
  // here is not bound by this list, so the fuzzer would not reach its kind of value. The two ops
  // differ in signature, one taking nothing and one an int.
  static void describe(Fields& f) {
    f.field("count", &Everything::count)
        .field("speed", &Everything::speed)
        .field("label", &Everything::label)
        .field("flag", &Everything::flag)
        .field("mood", &Everything::mood)
        .field("offset", &Everything::offset)
        .field("tint", &Everything::tint)
        .field("target", &Everything::target)
        .field("targets", &Everything::targets)
        .field("peer", &Everything::peer)
        .field("pieces", &Everything::pieces)
        .field("onClick", &Everything::onClick);
    f.op("Poke", &Everything::Poke).op("PokeWith", &Everything::PokeWith);
  }
  int count = 0;
  float speed = 0;
  std::string label;
  bool flag = false;
  Mood mood = Mood::Calm;
  glm::vec3 offset{0};
  glm::vec4 tint{1};
  Ref<SceneObject> target;
  std::vector<Ref<SceneObject>> targets;
  Ref<Everything> peer;
  TemplateRef pieces;
  std::vector<Listener> onClick;
  void Poke() {}
  void PokeWith(int) {}
};

// Set once in LLVMFuzzerInitialize, before the first input runs; writeFile and the exit handler
// both depend on it.
std::filesystem::path folder;

// Truncating matters because the same three paths are reused for every input: without it a shorter
// text would keep the tail of the previous one. Binary mode keeps the bytes as the fuzzer made
// them.
void writeFile(const std::string& rel, std::string_view text) {
  std::ofstream(folder / rel, std::ios::binary | std::ios::trunc).write(text.data(), static_cast<std::streamsize>(text.size()));
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  // mkdtemp replaces the X characters in place, so the name has to be a writable array and not a
  // pointer to a literal.
  char name[] = "/tmp/wt-fuzz-scene-XXXXXX";
  if (!::mkdtemp(name)) std::abort();
  folder = name;
  std::filesystem::create_directories(folder / "scenes");
  std::filesystem::create_directories(folder / "templates");
  ComponentRegistry::global().add<Everything>("Everything");
  // Registered after the global folder was constructed, so it runs before folder is destroyed. The
  // error_code overload keeps a failed removal from throwing during exit.
  std::atexit([] {
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
  });
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view input(reinterpret_cast<const char*>(data), size);
  const char* files[] = {"scenes/F.json", "templates/a.json", "templates/b.json"};
  for (const char* file : files) {
    // For "A\n@@\nB" the cut is at 1: "A" goes to the scene, the rest starts 4 characters later at
    // "B", which has no separator and goes whole to a.json, and b.json is written empty. All three
    // files are rewritten each time, so no input sees another's text. Anything after a third
    // separator is dropped.
    const size_t cut = input.find("\n@@\n");
    writeFile(file, input.substr(0, cut));
    input = cut == std::string_view::npos ? std::string_view() : input.substr(cut + 4);
  }
  Runtime runtime;
  Content content({folder});
  SceneBuilder builder(runtime, content);
  try {
    builder.loadFile("scenes/F.json");
  } catch (const SceneError&) {
  }
  // Kept apart from the scene's try block, so the template is instantiated even when the scene was
  // refused, in a runtime that has already been through that load.
  try {
    builder.instantiate("templates/a.json", glm::vec3(1, 2, 3), glm::quat(1, 0, 0, 0));
  } catch (const SceneError&) {
  }
  return 0;
}
