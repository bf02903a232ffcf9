// Sprites: pictures from content files and from bytes fetched at run time, with anything that
// is not a picture, or too large a one, refused before it is decoded.
#include <gtest/gtest.h>

#include <stb/stb_image_write.h>

#include <vector>

#include "engine/ui/Sprite.h"
#include "engine/ui/UiImage.h"
#include "UiTestWorld.h"

namespace wt {
namespace {

std::vector<uint8_t> png(int width, int height, const std::vector<uint8_t>& rgba) {
  std::vector<uint8_t> out;
  stbi_write_png_to_func(
      [](void* context, void* data, int size) {
        auto* bytes = static_cast<std::vector<uint8_t>*>(context);
        bytes->insert(bytes->end(), static_cast<uint8_t*>(data), static_cast<uint8_t*>(data) + size);
      },
      &out, width, height, 4, rgba.data(), width * 4);
  return out;
}

TEST(SpriteTest, DecodesPicturesAndRefusesWhatIsNoneOrTooLarge) {
  const std::vector<uint8_t> pixels = {255, 0, 0, 255, 0, 255, 0, 128, 0, 0, 255, 0, 10, 20, 30, 40, 50, 60, 70, 80, 1, 2, 3, 4};
  const auto bytes = png(3, 2, pixels);
  SpriteRef s = Sprite::decode(bytes.data(), bytes.size());
  ASSERT_TRUE(s);
  EXPECT_EQ(s->width, 3);
  EXPECT_EQ(s->height, 2);
  EXPECT_EQ(s->rgba, pixels);
  EXPECT_NE(Sprite::decode(bytes.data(), bytes.size())->id, s->id);  // each its own GPU copy

  std::string why;
  const std::string text = "<html>not found</html>";
  EXPECT_FALSE(Sprite::decode(reinterpret_cast<const uint8_t*>(text.data()), text.size(), &why));
  EXPECT_EQ(why, "not a picture");
  EXPECT_FALSE(Sprite::decode(bytes.data(), bytes.size() / 2, &why));  // cut short
  EXPECT_FALSE(why.empty());
  const auto wide = png(Sprite::kMaxSide + 1, 1, std::vector<uint8_t>((Sprite::kMaxSide + 1) * 4, 255));
  EXPECT_FALSE(Sprite::decode(wide.data(), wide.size(), &why));
  EXPECT_EQ(why, "picture of 4097x1 pixels is too large");
}

// Once on the GPU a content picture keeps only its file; a picture made at run time has none
// and keeps its pixels.
TEST(SpriteTest, ContentPicturesLetTheirPixelsGoAndDecodeThemAgain) {
  test::UiTestWorld ui;
  const std::vector<uint8_t> pixels = {255, 0, 0, 255, 0, 255, 0, 128, 0, 0, 255, 0, 10, 20, 30, 40};
  const auto bytes = png(2, 2, pixels);
  ui.world.temp.write("content/ui/icon.png", std::string(bytes.begin(), bytes.end()));
  SpriteRef fromFile = loadSprite(ui.world.content, "ui/icon.png");
  ASSERT_TRUE(fromFile);
  fromFile->releasePixels();
  EXPECT_TRUE(fromFile->rgba.empty());
  ASSERT_TRUE(fromFile->restorePixels());
  EXPECT_EQ(fromFile->rgba, pixels);

  SpriteRef made = Sprite::fromPixels(2, 2, pixels);
  made->releasePixels();
  EXPECT_EQ(made->rgba, pixels);
  EXPECT_TRUE(made->restorePixels());
}

TEST(SpriteTest, SceneFilesNameContentPictures) {
  test::UiTestWorld ui;
  const auto bytes = png(2, 2, std::vector<uint8_t>(16, 200));
  ui.world.temp.write("content/ui/icon.png", std::string(bytes.begin(), bytes.end()));
  ui.world.loadText(R"({"objects": [{"name": "Icon", "components": [{"type": "Image", "sprite": "ui/icon.png"}]}]})");
  const UiImage* image = ui.world.component<UiImage>("Icon");
  ASSERT_TRUE(image && image->sprite);
  EXPECT_EQ(image->sprite->width, 2);
  EXPECT_EQ(image->sprite->path, "ui/icon.png");

  ui.world.temp.write("content/scenes/Missing.json",
                      R"({"objects": [{"name": "Icon", "components": [{"type": "Image", "sprite": "ui/none.png"}]}]})");
  EXPECT_FALSE(ui.world.scenes->loadNow("Missing"));
  EXPECT_NE(ui.world.scenes->lastError().find("no such picture \"ui/none.png\""), std::string::npos)
      << ui.world.scenes->lastError();
}

// A screen that waits before a scene decodes the scene's pictures ahead, on the content worker;
// the scene's load then finds them, or meets the very error it would have met decoding them.
TEST(SpriteTest, PreloadingGivesTheSceneLoadTheSamePicturesAndTheSameErrors) {
  const std::vector<uint8_t> pixels = {255, 0, 0, 255, 0, 255, 0, 128, 0, 0, 255, 0, 10, 20, 30, 40};
  const auto bytes = png(2, 2, pixels);
  auto write = [&](test::UiTestWorld& ui) {
    ui.world.temp.write("content/ui/icon.png", std::string(bytes.begin(), bytes.end()));
    ui.world.temp.write("content/ui/broken.png", "not a picture at all");
    ui.world.temp.write("content/templates/t.json",
                        R"({"objects": [{"name": "T", "components": [{"type": "Image", "sprite": "ui/icon.png"}]}]})");
    ui.world.temp.write("content/scenes/Broken.json", R"({"objects": [{"template": "templates/t.json", "name": "T1"},
        {"name": "A", "components": [{"type": "Image", "sprite": "ui/broken.png"}]}]})");
  };
  test::UiTestWorld ahead, plain;
  write(ahead);
  write(plain);
  preloadSpritesOf(ahead.world.content, "scenes/Broken.json");
  const SpriteRef icon = loadSprite(ahead.world.content, "ui/icon.png");  // named by the template
  ASSERT_TRUE(icon);
  EXPECT_EQ(icon->rgba, pixels);
  EXPECT_EQ(icon->path, "ui/icon.png");
  EXPECT_EQ(loadSprite(ahead.world.content, "ui/icon.png"), icon);

  EXPECT_FALSE(ahead.world.scenes->loadNow("Broken"));
  EXPECT_FALSE(plain.world.scenes->loadNow("Broken"));
  EXPECT_NE(plain.world.scenes->lastError().find("\"ui/broken.png\" is not a readable picture"), std::string::npos)
      << plain.world.scenes->lastError();
  EXPECT_EQ(ahead.world.scenes->lastError(), plain.world.scenes->lastError());
}

}  // namespace
}  // namespace wt
