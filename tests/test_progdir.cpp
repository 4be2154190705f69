// Data files beside the program, or in ../share/antview for an installed one.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "progdir.h"

namespace {

// The ASSERT returns only from this helper when the file cannot be created.
void touch(const std::string& path)
{
    FILE* fp = std::fopen(path.c_str(), "w");
    ASSERT_NE(fp, nullptr) << path;
    std::fclose(fp);
}

}  // namespace

TEST(ProgDir, DataFileBesideTheProgramThenInShareThenBeside)
{
    char tmpl[] = "/tmp/antview_prog_XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    std::string root = tmpl;
    ASSERT_EQ(mkdir((root + "/bin").c_str(), 0755), 0);
    ASSERT_EQ(mkdir((root + "/share").c_str(), 0755), 0);
    ASSERT_EQ(mkdir((root + "/share/antview").c_str(), 0755), 0);
    // progpath ends in a slash, and the expected paths show the name appended directly after it.
    std::snprintf(progpath, sizeof progpath, "%s/bin/", root.c_str());

    char out[PROGPATH_SIZE];
    // With neither file present the path beside the program comes back; the share copy is chosen
    // only while no file sits beside the program.
    ASSERT_TRUE(data_file_path("TMSRB.FON", out, sizeof out));
    EXPECT_EQ(std::string(out), root + "/bin/TMSRB.FON") << "neither exists";
    touch(root + "/share/antview/TMSRB.FON");
    ASSERT_TRUE(data_file_path("TMSRB.FON", out, sizeof out));
    EXPECT_EQ(std::string(out), root + "/bin/../share/antview/TMSRB.FON");
    touch(root + "/bin/TMSRB.FON");
    ASSERT_TRUE(data_file_path("TMSRB.FON", out, sizeof out));
    EXPECT_EQ(std::string(out), root + "/bin/TMSRB.FON");

    char small[8];
    // The 8-byte buffer cannot hold the full path, so the call reports failure.
    EXPECT_FALSE(data_file_path("TMSRB.FON", small, sizeof small));
    progpath[0] = '\0';
    ASSERT_TRUE(data_file_path("antview.hlp", out, sizeof out));
    EXPECT_STREQ(out, "antview.hlp") << "empty progpath: the current directory";
    // The temporary tree is removed by the shell, whatever the assertions found.
    std::system(("rm -rf '" + root + "'").c_str());
}
