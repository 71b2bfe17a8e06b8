// Asset paths: where the root is, which names are refused, and whole-file reads.

#include "engine/services/FileUtils.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace fs = std::filesystem;
using engine::FileUtils;

namespace {

// The folder outlives a test and may hold files of an earlier run; create_directories() accepts
// that.
fs::path scratchFolder() {
    const fs::path folder = fs::path(std::getenv("XDG_DATA_HOME")) / "file-utils";
    fs::create_directories(folder);
    return folder;
}

void writeFile(const fs::path& path, const std::string& bytes) {
    // Binary mode keeps line ends as they are. The stream closes on return, so the caller can read
    // the file right away.
    std::ofstream out(path, std::ios::binary);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

}  // namespace

// Follows the search for the root: first beside the executable, then the shared folder one level
// up. It holds only while nothing in the process has called setAssetsRoot(), as the FileUtils
// object is shared.
TEST(FileUtilsTest, DefaultRootIsTheAssetsFolderBesideTheExecutable) {
    const fs::path exeDir = fs::read_symlink("/proc/self/exe").parent_path();
    const std::string root = FileUtils::getInstance()->getAssetsRoot();
    if (fs::is_directory(exeDir / "assets")) {
        EXPECT_EQ(fs::path(root), (exeDir / "assets").lexically_normal());
    } else if (fs::is_directory(exeDir / ".." / "share" / "card-recall" / "assets")) {
        // Normalising removes the two dots: an executable in /opt/bin gives
        // /opt/share/card-recall/assets.
        EXPECT_EQ(fs::path(root), (exeDir / ".." / "share" / "card-recall" / "assets").lexically_normal());
    } else {
        EXPECT_EQ(fs::path(root), exeDir / "assets") << "with neither folder present, the first candidate";
    }
}

TEST(FileUtilsTest, JoinsRelativeNamesToTheRootAndDropsTrailingSlashes) {
    FileUtils* files = FileUtils::getInstance();
    files->setAssetsRoot("/data/assets//");
    EXPECT_EQ(files->getAssetsRoot(), "/data/assets");
    EXPECT_EQ(files->fullPathForFilename("levels/challenge/level_1.xml"), "/data/assets/levels/challenge/level_1.xml");
    EXPECT_EQ(files->fullPathForFilename("a..b/..c/d.."), "/data/assets/a..b/..c/d..") << "dots inside names are fine";
    files->setAssetsRoot("");
    EXPECT_EQ(files->fullPathForFilename("yes.png"), "") << "no root, no paths";
}

TEST(FileUtilsTest, RefusesEveryNameThatCouldLeaveTheRoot) {
    FileUtils* files = FileUtils::getInstance();
    files->setAssetsRoot("/data/assets");
    // The rule is about the parts of a name, not about where it ends up: a/../b would stay inside
    // the root and is refused all the same. The last name needs its length of 16 spelled out,
    // because without it the string would end at the NUL, as plain yes.png.
    const std::string refused[] = {
        "",          "/etc/passwd", "..",         "../secret",           "levels/../../secret",
        "levels/..", "a/../b",      "..\\secret", "levels\\level_1.xml", std::string("yes.png\0/../../x", 16),
    };
    for (const std::string& name : refused) {
        EXPECT_EQ(files->fullPathForFilename(name), "") << "must refuse '" << name << "'";
        EXPECT_FALSE(FileUtils::isSafeRelativePath(name)) << name;
    }
}

TEST(FileUtilsTest, ReadsWholeFilesByteForByte) {
    const fs::path folder = scratchFolder();
    std::string bytes;
    for (int i = 0; i < 200000; ++i) {
        // 7 and 256 share no factor, so 256 bytes in a row hold each value once; i = 37 gives 259
        // % 256 = 3.
        bytes += static_cast<char>(i * 7 % 256);  // NULs, CRs and bytes above 127 included
    }
    writeFile(folder / "blob.bin", bytes);
    writeFile(folder / "empty.bin", "");

    FileUtils* files = FileUtils::getInstance();
    files->setAssetsRoot(folder.string());
    const std::string path = files->fullPathForFilename("blob.bin");
    ASSERT_TRUE(files->isFileExist(path));
    const auto data = files->getFileData(path);
    ASSERT_TRUE(data.has_value());
    EXPECT_EQ(*data, bytes);

    const auto empty = files->getFileData(files->fullPathForFilename("empty.bin"));
    ASSERT_TRUE(empty.has_value()) << "an empty file is readable, not missing";
    EXPECT_EQ(*empty, "");
}

TEST(FileUtilsTest, MissingFilesAndFoldersAreNotData) {
    const fs::path folder = scratchFolder();
    FileUtils* files = FileUtils::getInstance();
    const std::string missing = (folder / "missing.xml").string();
    EXPECT_FALSE(files->isFileExist(missing));
    EXPECT_FALSE(files->getFileData(missing).has_value());
    EXPECT_FALSE(files->isFileExist(folder.string())) << "a folder is not a file";
    // Linux lets a folder be opened for reading and fails only at the read, so a successful open
    // is not enough here.
    EXPECT_FALSE(files->getFileData(folder.string()).has_value());
    EXPECT_FALSE(files->isFileExist(""));
    EXPECT_FALSE(files->getFileData("").has_value());
}

TEST(FileUtilsTest, LinksAreFollowedOnlyAsFarAsTheRoot) {
    const fs::path base = scratchFolder() / "links";
    // Links from an earlier run have to go first, as create_symlink() fails when the name exists.
    fs::remove_all(base);
    const fs::path outside = base / "outside";
    const fs::path real = base / "real-assets";
    fs::create_directories(outside);
    fs::create_directories(real / "faces");
    writeFile(outside / "secret.png", "SECRET");
    writeFile(real / "faces" / "a.png", "A");
    fs::create_symlink(outside / "secret.png", real / "link.png");
    // A relative target counts from the link's own folder: from real-assets this reaches the
    // secret in the folder next to it.
    fs::create_symlink("../outside/secret.png", real / "up.png");
    fs::create_symlink(outside, real / "dir-link");
    // The target does not exist, yet the name must be refused and not taken for a new file inside
    // the root.
    fs::create_symlink(outside / "missing.png", real / "dangling.png");
    // Points at itself, so following it has no end.
    fs::create_symlink("loop.png", real / "loop.png");
    fs::create_symlink("faces/a.png", real / "inside.png");
    fs::create_symlink("faces", real / "faces-link");
    fs::create_directory_symlink(real, base / "assets");  // the root itself may be a link

    FileUtils* files = FileUtils::getInstance();
    files->setAssetsRoot((base / "assets").string());
    const std::string refused[] = {"link.png",     "up.png",   "dir-link/secret.png",
                                   "dangling.png", "loop.png", "loop.png/x"};
    for (const std::string& name : refused) {
        EXPECT_EQ(files->fullPathForFilename(name), "") << name << " leads out of the assets folder";
    }
    // Expected paths start at real-assets though the root was set through the assets link: the
    // answer has its links resolved.
    const std::string inside = (real / "faces" / "a.png").string();
    EXPECT_EQ(files->fullPathForFilename("inside.png"), inside);
    EXPECT_EQ(files->fullPathForFilename("faces-link/a.png"), inside);
    EXPECT_EQ(files->fullPathForFilename("faces/a.png"), inside) << "what is handed out is what is opened";
    EXPECT_EQ(files->getFileData(files->fullPathForFilename("inside.png")), "A");
    EXPECT_EQ(files->fullPathForFilename("faces/new/b.png"), (real / "faces" / "new" / "b.png").string())
        << "a name that does not exist yet resolves as far as its folders do";
}

TEST(FileUtilsTest, ReadsWithALimitRefuseLargerFiles) {
    const fs::path folder = scratchFolder();
    writeFile(folder / "ten.bin", "0123456789");
    FileUtils* files = FileUtils::getInstance();
    const std::string path = (folder / "ten.bin").string();
    // The limit is inclusive: ten bytes pass at 10. At 9 the file is refused whole, not cut short.
    EXPECT_EQ(files->getFileData(path, 10), "0123456789");
    EXPECT_EQ(files->getFileData(path, 9), std::nullopt);
    // 0 is a real limit, not a sign for none: an empty file passes it, ten bytes do not.
    EXPECT_EQ(files->getFileData(path, 0), std::nullopt);
    writeFile(folder / "empty.bin", "");
    EXPECT_EQ(files->getFileData((folder / "empty.bin").string(), 0), "");
}
