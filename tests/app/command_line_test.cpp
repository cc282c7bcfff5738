/*
 * Checks how the command line treats --icons: the option needs a non-empty folder, refuses to be
 * combined with --headless in either order, and may be left out, while the help text has to name
 * it.
 */
#include "app/command_line.h"

#include <gtest/gtest.h>

namespace {

struct Case {
  std::vector<std::string> args;
  int exitCode;       // 0 with options set: runs; 0 without: --help/--version; 2: refused
  std::string icons;  // the icon folder when it runs
};

TEST(CommandLine, IconsOption) {
  const Case cases[] = {
      {{"--icons", "out"}, 0, "out"},
      {{"--icons"}, 2, ""},
      {{"--icons", ""}, 2, ""},
      {{"--icons", "out", "--headless"}, 2, ""},
      {{"--headless", "--icons", "out"}, 2, ""},
      {{"--frames", "3"}, 0, ""},
  };
  for (const Case& c : cases) {
    const app::ParseResult r = app::ParseCommandLine(c.args);
    SCOPED_TRACE(testing::PrintToString(c.args));
    EXPECT_EQ(r.exitCode, c.exitCode);
    if (c.exitCode == 0) {
      ASSERT_TRUE(r.options.has_value());
      EXPECT_EQ(r.options->iconDir, c.icons);
    } else {
      EXPECT_FALSE(r.options.has_value());
      // A refusal has to name the option at fault, so the user can tell what to change.
      EXPECT_NE(r.message.find("--icons"), std::string::npos) << r.message;
    }
  }
}

TEST(CommandLine, HelpNamesTheIconMode) {
  EXPECT_NE(app::HelpText().find("--icons DIR"), std::string::npos);
}

}  // namespace
