/*
 * Checks command-line parsing: one line with every option set, then a table of bad ones that must
 * give no options and a message naming the problem.
 */
#include <gtest/gtest.h>

#include <vector>

#include "app/Options.h"

namespace {
std::optional<Options> Parse(std::vector<const char*> args, std::string& error) {
    // The parser expects argv as main gets it, with the program name first, so one is put in
    // front.
    args.insert(args.begin(), "shooter");
    return ParseOptions(static_cast<int>(args.size()), const_cast<char**>(args.data()), error);
}
}  // namespace

TEST(OptionsTest, ReadsEveryOption) {
    std::string error;
    auto o = Parse({"--headless", "--autoplay", "--frames", "120", "--seed", "42", "--data-dir", "/tmp/x",
                    "--sdk-settings", "s.json", "--screenshot", "shot.png"},
                   error);
    ASSERT_TRUE(o) << error;
    EXPECT_TRUE(o->headless);
    EXPECT_TRUE(o->autoplay);
    EXPECT_EQ(*o->frames, 120);
    EXPECT_EQ(o->seed, 42u);
    EXPECT_TRUE(o->seedGiven);
    EXPECT_EQ(o->dataDir, "/tmp/x");
    EXPECT_EQ(o->sdkSettings, "s.json");
    EXPECT_EQ(o->screenshot, "shot.png");
}

TEST(OptionsTest, RefusesBadValuesWithAClearMessage) {
    // "12x" shows that digits followed by other text are refused, and 4294967296 is 2^32, one more
    // than a 32-bit unsigned seed can hold. A missing value and an empty one get different
    // messages.
    struct Case {
        std::vector<const char*> args;
        const char* message;
    } cases[] = {
        {{"--frames"}, "--frames needs a value"},
        {{"--frames", "-3"}, "whole number of frames"},
        {{"--frames", "12x"}, "whole number of frames"},
        {{"--seed", "4294967296"}, "--seed needs a whole number"},
        {{"--data-dir", ""}, "--data-dir needs a folder"},
        {{"--screenshot", ""}, "--screenshot needs a file name"},
        {{"--screenshot"}, "--screenshot needs a value"},
        {{"--bogus"}, "unknown option '--bogus'"},
    };
    for (auto& c : cases) {
        std::string error;
        EXPECT_FALSE(Parse(c.args, error));
        // Only part of the message is compared, so the wording around it may change.
        EXPECT_NE(error.find(c.message), std::string::npos) << error;
    }
}
