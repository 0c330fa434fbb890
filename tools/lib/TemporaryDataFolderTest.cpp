// A run's throwaway folder: where it goes, that it is its own, and that it leaves nothing behind.
#include "tools/lib/TemporaryDataFolder.h"

#include <gtest/gtest.h>

#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

namespace crease {
namespace {

namespace fs = std::filesystem;

// Sets TMPDIR (or unsets it, for an empty value) for the life of the object.
class TmpDir {
  public:
    explicit TmpDir(const std::string& value) {
        // Copied into a string because setenv may invalidate the pointer from getenv. Unset leaves
        // saved without a value, so the destructor can tell it from a TMPDIR set to empty.
        if (const char* old = std::getenv("TMPDIR")) saved = old;
        if (value.empty())
            unsetenv("TMPDIR");
        else
            setenv("TMPDIR", value.c_str(), 1);
    }
    ~TmpDir() {
        if (saved)
            setenv("TMPDIR", saved->c_str(), 1);
        else
            unsetenv("TMPDIR");
    }

  private:
    std::optional<std::string> saved;
};

TEST(TemporaryDataFolder, GoesUnderTheTmpdirTheUserChoseAndLeavesNothing) {
    // temp_directory_path itself reads TMPDIR, so base is worked out before TmpDir changes it. The
    // process id keeps test runs at the same time apart.
    const fs::path base = fs::temp_directory_path() / ("crease-tmpdir-test-" + std::to_string(getpid()));
    fs::remove_all(base);
    fs::create_directories(base);
    std::string folder;
    {
        // Declared before data and so destroyed after it: the folder goes first, then TMPDIR is
        // restored, both before the checks below.
        TmpDir tmp(base.string());
        TemporaryDataFolder data;
        ASSERT_TRUE(data.Ok());
        folder = data.Folder();
        EXPECT_EQ(fs::path(folder).parent_path(), base);
        EXPECT_EQ(fs::path(data.PrefsPath()).parent_path(), fs::path(folder));
        // The unnamed stream closes at the end of the statement, so the destructor meets a folder
        // with files in it.
        std::ofstream(data.PrefsPath()) << "saves";
        std::ofstream(folder + "/analytics.json") << "{}";
    }
    EXPECT_FALSE(fs::exists(folder));
    EXPECT_TRUE(fs::is_empty(base));
    fs::remove_all(base);
}

TEST(TemporaryDataFolder, WithoutTmpdirEachRunStillGetsAFolderOfItsOwn) {
    TmpDir tmp("");
    TemporaryDataFolder a;
    // Both live at once, so the second can't simply reuse a name the first gave up.
    TemporaryDataFolder b;
    ASSERT_TRUE(a.Ok());
    ASSERT_TRUE(b.Ok());
    EXPECT_NE(a.Folder(), b.Folder());
    EXPECT_TRUE(fs::is_directory(a.Folder()));
    EXPECT_TRUE(fs::is_empty(a.Folder()));
}

TEST(TemporaryDataFolder, ATmpdirThatCannotBeUsedFallsBackToTmp) {
    // With TMPDIR set the only other candidate is /tmp, so the memory-backed folders play no part
    // here.
    TmpDir tmp("/no/such/folder/for/crease");
    TemporaryDataFolder data;
    ASSERT_TRUE(data.Ok());
    EXPECT_EQ(fs::path(data.Folder()).parent_path(), fs::path("/tmp"));
}

}  // namespace
}  // namespace crease
