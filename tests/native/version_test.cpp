// The README names the version the build gives the program (cmake/version.cmake), so a
// version change cannot leave it behind.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "halvoren_version.h"

TEST(Version, TheReadmeNamesTheBuildsVersion) {
    std::ifstream readme(HALVOREN_FIXTURES_DIR "/../../README.md");
    ASSERT_TRUE(readme) << "README.md beside the sources";
    std::stringstream text;
    text << readme.rdbuf();
    EXPECT_NE(text.str().find("Version " HALVOREN_VERSION " "), std::string::npos);
}
