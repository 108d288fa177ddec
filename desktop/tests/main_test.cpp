// Command-line reading: flags, valued options, and the version and usage texts.
#include "main.h"

#include <gtest/gtest.h>

namespace {

TEST(MainArgs, FlagsAndValues) {
    vmain::Args a{"--out", "--headless", "--only", "l1", "--only", "l2", "--fps"};
    EXPECT_TRUE(vmain::has_flag(a, "--headless"));
    EXPECT_FALSE(vmain::has_flag(a, "--head"));
    // A valued option takes whatever follows, even another option.
    EXPECT_EQ(vmain::option_value(a, "--out"), "--headless");
    // Last argument: absent.
    EXPECT_EQ(vmain::option_value(a, "--fps"), std::nullopt);
    EXPECT_EQ(vmain::only_values(a), (std::vector<std::string>{"l1", "l2"}));
}

TEST(MainArgs, SizeScaleEnlarge) {
    using P = std::pair<double, double>;
    EXPECT_EQ(vmain::parse_size("800x600"), P(800, 600));
    EXPECT_EQ(vmain::parse_size("800X600"), P(800, 600));
    EXPECT_EQ(vmain::parse_size("800 x 600"), P(800, 600));
    EXPECT_EQ(vmain::parse_size("800"), std::nullopt);
    EXPECT_EQ(vmain::parse_size("axb"), std::nullopt);
    EXPECT_EQ(vmain::parse_scale("0.5"), 0.5);
    EXPECT_EQ(vmain::parse_scale("4"), 4.0);
    EXPECT_EQ(vmain::parse_scale("4.01"), std::nullopt);
    EXPECT_EQ(vmain::parse_scale(" 2"), std::nullopt);
    EXPECT_EQ(vmain::parse_scale("nan"), std::nullopt);
    EXPECT_EQ(vmain::parse_enlarge("+3"), 3u);
    EXPECT_EQ(vmain::parse_enlarge("-3"), std::nullopt);
    EXPECT_EQ(vmain::parse_enlarge("99999999999999999999999"), std::nullopt);
}

TEST(MainText, VersionAndUsage) {
    EXPECT_EQ(vmain::version_line(),
              "VELNOR Differential Equations 1.5.0 (model differential_equations)\n");
    EXPECT_EQ(vmain::app_id(), "velnor-differential-equations");
    const std::string u = vmain::usage_text();
    EXPECT_EQ(u.rfind("usage: velnor-differential-equations [--open <model>/<capability>] "
                      "[--theme dark|light] [--ask \"question\"] [--size WxH] "
                      "[--renderer dx12|vulkan|gl|opengl] [--screenshot file.png [--enlarge N]]\n",
                      0),
              0u);
    EXPECT_NE(u.find("\n       velnor-differential-equations --selftest | --version\n"),
              std::string::npos);
    EXPECT_EQ(std::count(u.begin(), u.end(), '\n'), 6);
}

}  // namespace
