// The Debian package: cpack -G DEB of this build tree, its control fields,
// and the program run from the package's files unpacked with dpkg-deb -x: an
// installed example headless with a picture and a report, the installed
// manual page, and the installed examples README with its installed paths.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "listing_test_support.h"

using namespace listing_test;

namespace {

// Runs a shell command; what it wrote on both streams, and its status.
std::string shell(const std::string& command, int* status)
{
    std::string out;
    FILE* p = popen((command + " 2>&1").c_str(), "r");
    if (!p) {
        *status = -1;
        return "";
    }
    char buf[4096];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, p)) > 0)
        out.append(buf, n);
    *status = pclose(p);
    return out;
}

// Width and height from the IHDR chunk of a PNG, or 0 x 0.
std::pair<unsigned, unsigned> png_size(const std::string& bytes)
{
    if (bytes.size() < 24 || bytes.compare(1, 3, "PNG") != 0 || bytes.compare(12, 4, "IHDR") != 0)
        return {0, 0};
    auto be32 = [&](size_t at) {
        unsigned v = 0;
        for (size_t k = 0; k < 4; k++)
            v = (v << 8) | static_cast<unsigned char>(bytes[at + k]);
        return v;
    };
    return {be32(16), be32(20)};
}

}  // namespace

TEST(DebianPackage, BuildsUnpacksAndRuns)
{
    temp_dir dir;
    int status = 0;
    // cpack ships with cmake: the one that configured this tree.
    std::string cpack = ANTVIEW_CMAKE;
    cpack = cpack.substr(0, cpack.rfind('/') + 1) + "cpack";
    std::string log = shell("cd '" + dir.path() + "' && '" + cpack + "' -G DEB --config '" + ANTVIEW_BUILD_DIR +
                                "/CPackConfig.cmake' -B '" + dir.file("pkg") + "'",
                            &status);
    ASSERT_EQ(status, 0) << log;
    std::string deb = shell("ls '" + dir.file("pkg") + "'/antview_*.deb", &status);
    ASSERT_EQ(status, 0) << deb;
    deb = trimmed(deb.substr(0, deb.find('\n')));

    // The control fields: the run-time libraries of the program, and nec2c
    // for input decks.
    std::string fields = shell("dpkg-deb -f '" + deb + "' Package Section Depends Recommends", &status);
    ASSERT_EQ(status, 0) << fields;
    EXPECT_NE(fields.find("Package: antview\n"), std::string::npos) << fields;
    EXPECT_NE(fields.find("Section: hamradio\n"), std::string::npos) << fields;
    EXPECT_NE(fields.find("Recommends: nec2c\n"), std::string::npos) << fields;
    const size_t depends_at = fields.find("Depends: ");
    ASSERT_NE(depends_at, std::string::npos) << fields;
    const std::string depends = ", " + fields.substr(depends_at + 9, fields.find('\n', depends_at) - depends_at - 9);
    for (const char* library : {"libsdl2-2.0-0", "libfreetype6", "libpng16-16", "libc6", "libstdc++6"})
        EXPECT_NE(depends.find(std::string(", ") + library + " (>= "), std::string::npos) << library << fields;

    const std::string root = dir.file("root");
    std::string unpacked = shell("dpkg-deb -x '" + deb + "' '" + root + "'", &status);
    ASSERT_EQ(status, 0) << unpacked;
    const std::string examples = root + "/usr/share/antview/examples/";
    for (const char* file : {"usr/bin/antview", "usr/share/antview/antview.hlp", "usr/share/antview/TMSRB.FON",
                             "usr/share/antview/examples/guideline_faults.out",
                             "usr/share/antview/examples/guideline_faults.nec", "usr/share/antview/examples/tour.keys",
                             "usr/share/man/man1/antview.1.gz"})
        EXPECT_TRUE(file_exists(root + "/" + file)) << file;

    // The program from the package, on an installed example: its data found
    // beside it, a picture and a report with findings.
    write_file(dir.file("keys.txt"), "ro z 30\nro x -60\nsa\n");
    std::string run = shell("cd '" + dir.path() + "' && '" + root + "/usr/bin/antview' --headless --script keys.txt "
                                "--screenshot shot.png '" + examples + "guideline_faults.out' report.err </dev/null",
                            &status);
    EXPECT_EQ(status, 0) << run;
    EXPECT_EQ(png_size(read_file_bytes(dir.file("shot.png"))), (std::pair<unsigned, unsigned>{640, 480}));
    EXPECT_NE(read_file_bytes(dir.file("report.err")).find("SEGMENT LENGTH ERROR  : FREQ="), std::string::npos);

    // The installed manual page formats without a warning.
    std::string man = shell("MANWIDTH=80 LC_ALL=C.UTF-8 man --warnings -E UTF-8 -l '" + root +
                                "/usr/share/man/man1/antview.1.gz' 2>&1 >/dev/null",
                            &status);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(man, "");

    // The examples README names the installed folder, and every file it
    // names there is installed.
    const std::string readme = read_file_bytes(examples + "README.md");
    EXPECT_EQ(readme.find("build/"), std::string::npos) << readme;
    const std::string folder = "/usr/share/antview/examples/";
    int named = 0;
    for (size_t at = readme.find(folder); at != std::string::npos; at = readme.find(folder, at + 1)) {
        const size_t start = at + folder.size();
        const size_t end = readme.find_first_not_of(
            "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789_.", start);
        const std::string name = readme.substr(start, end - start);
        named++;
        EXPECT_TRUE(!name.empty() && file_exists(examples + name)) << folder << name;
    }
    EXPECT_GE(named, 4) << readme;
}
