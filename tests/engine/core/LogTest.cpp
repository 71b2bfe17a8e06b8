// The engine's log: one line per message behind the application's prefix, into a sink that
// tests can swap in.

#include "engine/core/Identity.h"
#include "engine/core/Log.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The log's sink and prefix are shared by the whole process, so each test puts its own sink in
// before it runs and TearDown undoes both settings.
class LogTest : public testing::Test {
protected:
    void SetUp() override {
        engine::setLogSink([this](const std::string& line) { mLines.push_back(line); });
    }
    void TearDown() override {
        // The empty function replaces a lambda that points into this fixture and must not be
        // called once the fixture is gone.
        engine::setLogSink({});
        engine::setLogPrefix("");
    }
    std::vector<std::string> mLines;
};

TEST_F(LogTest, NoPrefixUntilTheApplicationSetsOne) {
    engine::logf("cannot open %s: %d", "a.png", 7);
    engine::setIdentity({.windowTitle = "",
                         .organisation = "",
                         .application = "",
                         .storeHeader = "",
                         .shareFolder = "",
                         .logPrefix = "Demo: "});
    engine::logLine("second");
    ASSERT_EQ(mLines.size(), 2u);
    EXPECT_EQ(mLines[0], "cannot open a.png: 7");
    EXPECT_EQ(mLines[1], "Demo: second");
}

TEST_F(LogTest, AMessageStaysOneLine) {
    engine::setLogPrefix("X: ");
    // The inner newline becomes one space and the trailing "\r\n" disappears, which leaves "first
    // second".
    engine::logLine("first\nsecond\r\n");
    engine::logf("%s", "a\nb\n");
    ASSERT_EQ(mLines.size(), 2u);
    EXPECT_EQ(mLines[0], "X: first second");
    EXPECT_EQ(mLines[1], "X: a b");
}

TEST_F(LogTest, LongMessagesAreNotCut) {
    // With its 12 leading characters the message is 5012 long, so formatting into a small fixed
    // buffer would show up here.
    const std::string path(5000, 'p');
    engine::logf("cannot load %s", path.c_str());
    ASSERT_EQ(mLines.size(), 1u);
    EXPECT_EQ(mLines[0], "cannot load " + path);
}

}  // namespace
