// The game as `cmake --install` leaves it: the program in bin/, finding its content under
// share/wildtrails/, with a desktop entry and an icon where the desktop looks for them.
#include <gtest/gtest.h>

#include <stb/stb_image.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/net/NetSettings.h"
#include "support/RunProgram.h"
#include "support/TempDir.h"

namespace wt {
namespace {

namespace fs = std::filesystem;

int shell(const std::string& command) {
  const int status = std::system(command.c_str());
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(InstallTest, InstalledGameRunsFromItsOwnContentAndHasADesktopEntry) {
  test::TempDir dir;
  const fs::path build = fs::path(WT_BINARY).parent_path().parent_path();
  const fs::path prefix = dir / "prefix";
  ASSERT_EQ(shell("cmake --install " + build.string() + " --prefix " + prefix.string() + " >" + (dir / "install.out").string() +
                  " 2>&1"),
            0)
      << test::readFile(dir / "install.out");

  const std::string id = NetSettings::build().applicationId;
  const fs::path binary = prefix / "bin/wildtrails";
  ASSERT_TRUE(fs::exists(binary));

  // The freedesktop entry names the installed program by its full path and the icon by the
  // application id, which names the entry's file too.
  const std::string entry = "\n" + test::readFile(prefix / "share/applications" / (id + ".desktop"));
  ASSERT_GT(entry.size(), 1u);
  for (const std::string& line : {std::string("[Desktop Entry]"), std::string("Type=Application"),
                                  std::string("Name=Wild Trails"), "Exec=\"" + binary.string() + "\"",
                                  "Icon=" + id, std::string("Terminal=false")}) {
    EXPECT_NE(entry.find("\n" + line + "\n"), std::string::npos) << line << " in\n" << entry;
  }
  EXPECT_NE(entry.find("\nCategories=Game;"), std::string::npos) << entry;
  int w = 0, h = 0, channels = 0;
  const fs::path icon = prefix / "share/icons/hicolor/256x256/apps" / (id + ".png");
  ASSERT_EQ(stbi_info(icon.c_str(), &w, &h, &channels), 1) << icon;
  EXPECT_EQ(w, 256);
  EXPECT_EQ(h, 256);
  EXPECT_EQ(channels, 4) << "an icon keeps its transparent corners";

  // Started from another folder, with relative paths that belong to that folder.
  const std::string run = "cd " + dir.path().string() + " && " + binary.string() +
                          " --headless --data-dir data --frames 3 --trace t.jsonl >run.out 2>&1";
  ASSERT_EQ(shell(run), 0) << test::readFile(dir / "run.out");
  EXPECT_FALSE(test::traceEvents(test::readTrace((dir / "t.jsonl").string()), "scene").empty());
  EXPECT_TRUE(fs::exists(dir / "data/progress.json"));

  // The content it reads is the installed copy, not the source tree's.
  std::ofstream(prefix / "share/wildtrails/content/scenes/Splash.json") << "{\"objects\": [";
  EXPECT_EQ(shell(run), 3);
  EXPECT_NE(test::readFile(dir / "run.out").find("scenes/Splash.json: not valid JSON"), std::string::npos)
      << test::readFile(dir / "run.out");
}

}  // namespace
}  // namespace wt
