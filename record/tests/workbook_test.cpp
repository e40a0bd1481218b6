#include "record/workbook.h"

#include <dirent.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "runtime/errors.h"

namespace tavelorin {
namespace {

// A fresh folder for the test's files, and TMPDIR pointed at a second one, so
// that whatever the writer leaves in either shows.
class WorkbookFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    char target[] = "/tmp/workbook-test-XXXXXX";
    char scratch[] = "/tmp/workbook-tmp-XXXXXX";
    ASSERT_NE(mkdtemp(target), nullptr);
    ASSERT_NE(mkdtemp(scratch), nullptr);
    folder_ = target;
    scratch_ = scratch;
    if (const char* old = std::getenv("TMPDIR")) old_tmpdir_ = old;
    setenv("TMPDIR", scratch_.c_str(), 1);
  }
  void TearDown() override {
    if (old_tmpdir_.empty()) {
      unsetenv("TMPDIR");
    } else {
      setenv("TMPDIR", old_tmpdir_.c_str(), 1);
    }
    std::filesystem::remove_all(folder_);
    std::filesystem::remove_all(scratch_);
  }

  static std::vector<std::string> names_in(const std::string& folder) {
    std::vector<std::string> names;
    if (DIR* dir = opendir(folder.c_str())) {
      while (const dirent* e = readdir(dir)) {
        const std::string name = e->d_name;
        if (name != "." && name != "..") names.push_back(name);
      }
      closedir(dir);
    }
    return names;
  }

  static std::string contents(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }

  static Entry card(std::uint32_t order) {
    Entry entry;
    entry.order = order;
    entry.time = 1797079391;
    entry.number = {'0', '0', '0', '0', '3', '1'};
    entry.verdicts = {std::nullopt, Verdict::kMiss, Verdict::kMiss, Verdict::kMiss, Verdict::kHit};
    return entry;
  }

  std::string folder_;
  std::string scratch_;
  std::string old_tmpdir_;
};

// The workbook replaces the old file whole, and its temporary has no name in
// any folder at any time: neither the target's nor TMPDIR hold anything else.
TEST_F(WorkbookFiles, ReplacesTheTargetWholeAndNamesNoTemporary) {
  const std::string path = folder_ + "/記録.xlsx";
  { std::ofstream(path) << "old bytes"; }
  WorkbookWriter writer;
  for (std::uint32_t order = 1; order <= 3000; ++order)
    writer.append_row(card(order), "123456 654321 12345 1234 4321 07 27 43");
  EXPECT_EQ(names_in(scratch_), std::vector<std::string>{});
  writer.save(path);
  const std::string saved = contents(path);
  ASSERT_GE(saved.size(), 4u);
  EXPECT_EQ(saved.substr(0, 4), std::string("PK\x03\x04", 4)) << "a zip container";
  EXPECT_EQ(saved.find("old bytes"), std::string::npos);
  EXPECT_EQ(names_in(folder_), std::vector<std::string>{"記録.xlsx"});
  EXPECT_EQ(names_in(scratch_), std::vector<std::string>{});
}

// A save that cannot be made leaves the target as it was and says why.
TEST_F(WorkbookFiles, AFailedSaveLeavesTheTargetAsItWas) {
  struct Case {
    std::string path;
    int code;
  };
  const std::string directory = folder_ + "/a folder.xlsx";
  ASSERT_EQ(mkdir(directory.c_str(), 0700), 0);
  const Case cases[] = {
      {directory, 5},                         // a folder in the file's place
      {folder_ + "/missing/record.xlsx", 2},  // no such folder
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    WorkbookWriter writer;
    writer.append_row(card(1), "123456 654321 12345 1234 4321 07 27 43");
    try {
      writer.save(c.path);
      ADD_FAILURE() << "saved";
    } catch (const IoError& error) {
      EXPECT_EQ(error.code(), c.code);
    }
  }
  struct stat st {};
  ASSERT_EQ(stat(directory.c_str(), &st), 0);
  EXPECT_TRUE(S_ISDIR(st.st_mode));
  EXPECT_EQ(names_in(directory), std::vector<std::string>{});
  EXPECT_EQ(names_in(folder_), std::vector<std::string>{"a folder.xlsx"});
  EXPECT_EQ(names_in(scratch_), std::vector<std::string>{});
}

// A TMPDIR where nothing can be made is reported when the workbook is started,
// before anything is touched.
TEST_F(WorkbookFiles, NoTemporaryFileIsAnErrorAtTheStart) {
  setenv("TMPDIR", (folder_ + "/missing").c_str(), 1);
  EXPECT_THROW(WorkbookWriter(), IoError);
}

}  // namespace
}  // namespace tavelorin
