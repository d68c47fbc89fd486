// The application log: prefix, cut, one line per message in call order, silent when it cannot open.
#include "core/log.hpp"

#include <gtest/gtest.h>

#include <regex>

#include "kit/files.hpp"
#include "support/test_support.hpp"

namespace {

using testing_support::readText;

// Both messages must be found in call order, with their format arguments filled in.
TEST(AppLog, LinesCarryThePrefixAndArriveInCallOrder) {
    testing_support::ScratchDir scratch;
    app::setLogPath("AppLog.txt");
    app::appLog("FAILED loadGraphics %s", "Menu");
    app::appLog("second %d", 2);
    const std::string text = readText("AppLog.txt");
    // Group 1 is the build time, group 2 a date with its time, group 3 the message up to the
    // newline.
    const std::regex line(R"(\((\d\d:\d\d:\d\d) build\):(\d{4}/\d\d/\d\d\(\d\d:\d\d:\d\d\)):([^\n]*)\n)");
    std::vector<std::smatch> lines;
    for (auto it = std::sregex_iterator(text.begin(), text.end(), line); it != std::sregex_iterator(); ++it)
        lines.push_back(*it);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0][1].str(), app::buildTime());
    EXPECT_EQ(lines[0][3].str(), "FAILED loadGraphics Menu");
    EXPECT_EQ(lines[1][3].str(), "second 2");
    // The iterator skips text that does not match, so the lengths are added up to show that
    // nothing stands before, between or after the two lines.
    EXPECT_EQ(lines[0].length() + lines[1].length(), text.size());
}

TEST(AppLog, LongMessagesAreCutTo255Characters) {
    testing_support::ScratchDir scratch;
    app::setLogPath("AppLog.txt");
    // The newline is added after the cut, so the line still ends properly.
    app::appLog("%s", std::string(300, 'x').c_str());
    const std::string text = readText("AppLog.txt");
    const std::size_t body = text.find("):") + 2;
    // The first "):" closes the build part and the second the date part; the message starts right
    // behind it.
    const std::size_t message = text.find("):", body) + 2;
    EXPECT_EQ(text.substr(message), std::string(255, 'x') + "\n");
}

TEST(AppLog, DeleteLeavesNoFileAndAnUnopenableLogIsSkipped) {
    testing_support::ScratchDir scratch;
    app::setLogPath("AppLog.txt");
    app::appLog("one");
    app::deleteLog();
    EXPECT_FALSE(kit::fileExists("AppLog.txt"));
    app::deleteLog();  // deleting a missing log is harmless

    // Logging does not create the missing folder.
    app::setLogPath("missing-folder/AppLog.txt");
    app::appLog("nowhere to go");  // must not crash
    EXPECT_FALSE(kit::fileExists("missing-folder/AppLog.txt"));
    // The log path is global, so it is set back for later tests.
    app::setLogPath("AppLog.txt");
}

}  // namespace
