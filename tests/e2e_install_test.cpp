// The installed program: `cmake --install` into a staging directory (as `make install
// DESTDIR=...` does), then the installed binary with a fresh HOME, and the desktop files
// checked by the distribution's validators.
#include <gtest/gtest.h>
#include <png.h>

#include <cstdlib>
#include <filesystem>

#include "test_support.h"

namespace velmora {
namespace {

using test::ReadFile;
using test::TempDir;
using test::WriteFile;

constexpr const char* kPrefix = "/usr/local";

bool Exists(const std::string& path) { return std::filesystem::exists(path); }

int Shell(const std::string& cmd) { return std::system(cmd.c_str()); }

// Installs the build into dir/stage and returns the staged prefix.
std::string InstallInto(const TempDir& dir) {
  const std::string stage = dir.File("stage");
  EXPECT_EQ(Shell("DESTDIR=" + stage + " cmake --install " + VELMORA_BUILD_DIR + " --prefix " + kPrefix +
                  " >" + dir.File("install.txt") + " 2>&1"),
            0)
      << ReadFile(dir.File("install.txt"));
  return stage + kPrefix;
}

TEST(InstallTest, InstalledProgramMakesAndUsesTheUserDataDirectory) {
  TempDir dir;
  const std::string prefix = InstallInto(dir);
  const std::string bin = prefix + "/bin/velmora";
  ASSERT_TRUE(Exists(bin));
  EXPECT_TRUE(Exists(prefix + "/share/velmora/data/trainini.txt"));
  EXPECT_FALSE(Exists(prefix + "/share/velmora/data/trainlog.txt"));

  png_image icon{};
  icon.version = PNG_IMAGE_VERSION;
  ASSERT_TRUE(png_image_begin_read_from_file(
      &icon, (prefix + "/share/icons/hicolor/256x256/apps/org.velmora.Velmora.png").c_str()));
  EXPECT_EQ(icon.width, 256u);
  png_image_free(&icon);

  // First start with a fresh HOME: the sample data is copied, the log written there.
  WriteFile(dir.File("s.txt"), "pass 2\n");
  const std::string home = dir.File("home");
  std::filesystem::create_directory(home);
  const std::string run = " " + bin + " --headless --script " + dir.File("s.txt") + " >" + dir.File("out.txt") + " 2>&1";
  ASSERT_EQ(Shell("cd " + dir.Path() + " && env -u XDG_DATA_HOME HOME=" + home + run), 0) << ReadFile(dir.File("out.txt"));
  const std::string data = home + "/.local/share/velmora/";
  EXPECT_TRUE(Exists(data + "trainini.txt"));
  EXPECT_TRUE(Exists(data + "land_c0_r0.bmp"));
  EXPECT_NE(ReadFile(data + "trainlog.txt").find("Velmora Logfile"), std::string::npos);
  EXPECT_FALSE(Exists(dir.File("data")));

  // Later starts keep what the user changed; XDG_DATA_HOME moves the directory.
  WriteFile(data + "trainini.txt", "# mine\r\n");
  ASSERT_EQ(Shell("env -u XDG_DATA_HOME HOME=" + home + run), 0);
  EXPECT_EQ(ReadFile(data + "trainini.txt"), "# mine\r\n");
  ASSERT_EQ(Shell("env XDG_DATA_HOME=" + dir.File("xdg") + " HOME=" + home + run), 0);
  EXPECT_TRUE(Exists(dir.File("xdg/velmora/trainlog.txt")));
}

TEST(InstallTest, DesktopEntryAndAppStreamMetadataValidate) {
  TempDir dir;
  const std::string share = InstallInto(dir) + "/share/";
  if (Shell("command -v desktop-file-validate >/dev/null") != 0)
    GTEST_SKIP() << "desktop-file-validate missing (make test installs desktop-file-utils)";
  EXPECT_EQ(Shell("desktop-file-validate " + share + "applications/org.velmora.Velmora.desktop"), 0);
  if (Shell("command -v appstreamcli >/dev/null") != 0)
    GTEST_SKIP() << "appstreamcli missing (make test installs appstream)";
  EXPECT_EQ(Shell("appstreamcli validate --no-net " + share + "metainfo/org.velmora.Velmora.metainfo.xml"), 0);
}

}  // namespace
}  // namespace velmora
