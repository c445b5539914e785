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
  const std::string bin = prefix + "/games/velmora";
  ASSERT_TRUE(Exists(bin));
  EXPECT_TRUE(Exists(prefix + "/share/velmora/data/trainini.txt"));
  EXPECT_FALSE(Exists(prefix + "/share/velmora/data/trainlog.txt"));

  for (const unsigned size : {24u, 32u, 48u, 256u}) {
    png_image icon{};
    icon.version = PNG_IMAGE_VERSION;
    const std::string n = std::to_string(size);
    ASSERT_TRUE(png_image_begin_read_from_file(
        &icon, (prefix + "/share/icons/hicolor/" + n + "x" + n + "/apps/org.velmora.Velmora.png").c_str()));
    EXPECT_EQ(icon.width, size);
    EXPECT_EQ(icon.height, size);
    EXPECT_NE(icon.format & PNG_FORMAT_FLAG_ALPHA, 0u) << size;  // the plate's corners are clear
    png_image_free(&icon);
  }

  // First start with a fresh HOME: the sample data is copied, the log written there; a
  // screenshot goes into the pictures folder.
  WriteFile(dir.File("s.txt"), "pass 2\nkey F12\npass 2\n");
  const std::string home = dir.File("home");
  std::filesystem::create_directory(home);
  const std::string run = " " + bin + " --headless --script " + dir.File("s.txt") + " >" + dir.File("out.txt") + " 2>&1";
  ASSERT_EQ(Shell("cd " + dir.Path() + " && env -u XDG_DATA_HOME HOME=" + home + run), 0) << ReadFile(dir.File("out.txt"));
  const std::string data = home + "/.local/share/velmora/";
  EXPECT_TRUE(Exists(data + "trainini.txt"));
  EXPECT_TRUE(Exists(data + "land_c0_r0.bmp"));
  EXPECT_NE(ReadFile(data + "trainlog.txt").find("Velmora Logfile"), std::string::npos);
  EXPECT_FALSE(Exists(dir.File("data")));
  EXPECT_TRUE(Exists(home + "/Pictures/Velmora/screenshot-001.png"));
  EXPECT_FALSE(Exists(data + "screenshot-001.png"));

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
  // The layout type the entry opens is declared for traindat.txt.
  const std::string mime = ReadFile(share + "mime/packages/org.velmora.Velmora.xml");
  EXPECT_NE(mime.find("<mime-type type=\"application/x-velmora-layout\">"), std::string::npos) << mime;
  EXPECT_NE(mime.find("<glob pattern=\"traindat.txt\""), std::string::npos) << mime;
  EXPECT_NE(ReadFile(share + "applications/org.velmora.Velmora.desktop").find("MimeType=application/x-velmora-layout;"),
            std::string::npos);
  if (Shell("command -v appstreamcli >/dev/null") != 0)
    GTEST_SKIP() << "appstreamcli missing (make test installs appstream)";
  EXPECT_EQ(Shell("appstreamcli validate --no-net " + share + "metainfo/org.velmora.Velmora.metainfo.xml"), 0);
}

// The Debian package as `make deb` builds it, checked by lintian: no error, no warning.
TEST(InstallTest, PackagePassesLintian) {
  if (Shell("command -v lintian >/dev/null && command -v cpack >/dev/null && command -v dpkg-shlibdeps >/dev/null") != 0)
    GTEST_SKIP() << "lintian, cpack or dpkg-dev missing (CI installs them)";
  TempDir dir;
  ASSERT_EQ(Shell("cpack -G DEB --config " + std::string(VELMORA_BUILD_DIR) + "/CPackConfig.cmake -B " + dir.Path() +
                  " >" + dir.File("cpack.txt") + " 2>&1"),
            0)
      << ReadFile(dir.File("cpack.txt"));
  std::string deb;
  for (const auto& e : std::filesystem::directory_iterator(dir.Path()))
    if (e.path().extension() == ".deb") deb = e.path().string();
  ASSERT_FALSE(deb.empty()) << ReadFile(dir.File("cpack.txt"));
  const int status = Shell("lintian --fail-on error,warning " + deb + " >" + dir.File("lintian.txt") + " 2>&1");
  EXPECT_EQ(status, 0) << ReadFile(dir.File("lintian.txt"));
  // The binary inside is stripped and hardened.
  ASSERT_EQ(Shell("dpkg-deb -x " + deb + " " + dir.File("root")), 0);
  EXPECT_EQ(Shell("file " + dir.File("root/usr/games/velmora") + " | grep -q ', stripped'"), 0);
}

}  // namespace
}  // namespace velmora
