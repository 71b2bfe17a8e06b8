// The bridge's names agree on both sides: every method the game looks up is registered, in each
// way a host registers them, under exactly that class, name and signature, the native the host reads
// the score through is offered by the library, and no source of the game or the hosts spells a
// bridge name itself instead of taking it from contract/HostContract.h. The browser page's
// main is built by emcmake only, so that it calls the shared registration is read from its
// source.

#include "HostServices.h"
#include "app/GameHost.h"
#include "common/ScoreUtility.h"
#include "contract/HostContract.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "engine/services/HostBridge.h"
#include "support/sdl/OffscreenPlatform.h"

namespace {

namespace fs = std::filesystem;
using engine::HostBridge;

const fs::path kSource = CARD_RECALL_SOURCE_DIR;

std::string readFile(const fs::path& path) {
    std::ifstream in(path);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

std::string describe(const hostcontract::Method& method) {
    return std::string(method.classPath) + "." + method.name + " " + method.signature;
}

// The two ways a host registers the shared methods: handing them to GameHost (the desktop
// program) or registering them itself (the browser page, which starts the game on its own
// schedule).
enum class Registration { ThroughGameHost, ByTheHost };

class HostContractRegistration : public testing::TestWithParam<Registration> {};

TEST_P(HostContractRegistration, OffersEveryMethodTheGameLooksUpUntilTheHostGoes) {
    auto platform = openOffscreenPlatform();
    ASSERT_NE(platform, nullptr);
    {
        GameHost game;
        std::unique_ptr<HostServices> own;
        if (GetParam() == Registration::ThroughGameHost) {
            ASSERT_TRUE(game.open(*platform, {CARD_RECALL_ASSETS_DIR, std::nullopt}));
            game.addServices(std::make_unique<HostServices>(*platform, HostServiceSettings{}, ""));
        } else {
            own = std::make_unique<HostServices>(*platform, HostServiceSettings{}, "");
            own->registerMethods();
        }
        for (const hostcontract::Method& method : hostcontract::kHostMethods) {
            HostBridge::MethodInfo info;
            EXPECT_TRUE(hostcontract::lookUp(info, method)) << describe(method) << " is not registered";
        }
    }
    // What the host took back on its way out, the game no longer finds.
    for (const hostcontract::Method& method : hostcontract::kHostMethods) {
        HostBridge::MethodInfo info;
        EXPECT_FALSE(hostcontract::lookUp(info, method)) << describe(method) << " outlived the host";
    }
}

INSTANTIATE_TEST_SUITE_P(Hosts, HostContractRegistration,
                         testing::Values(Registration::ThroughGameHost, Registration::ByTheHost),
                         [](const testing::TestParamInfo<Registration>& param) {
                             return param.param == Registration::ThroughGameHost ? "ThroughGameHost" : "ByTheHost";
                         });

TEST(HostContract, TheLibraryOffersTheNativeTheHostReadsTheScoreThrough) {
    ScoreUtility::setTotalScore(4321);
    EXPECT_EQ(hostcontract::callNative(hostcontract::kGetScore), 4321);
}

// Each host's main builds the shared host methods and registers them in one of the two ways
// above: the browser page's is compiled by emcmake only, so its source is what can be checked.
TEST(HostContract, EveryHostRegistersTheSharedMethods) {
    for (const char* host : {"host/desktop/main.cpp", "host/web/main.cpp"}) {
        const std::string text = readFile(kSource / host);
        ASSERT_FALSE(text.empty()) << host << " cannot be read";
        EXPECT_NE(text.find("HostServices>("), std::string::npos) << host << " builds no HostServices";
        const bool registers =
            text.find("addServices(") != std::string::npos || text.find("registerMethods()") != std::string::npos;
        EXPECT_TRUE(registers) << host << " neither hands them to GameHost nor registers them itself";
    }
}

// A name spelt out beside the table could drift from it without a test noticing: the game and
// the hosts reach the bridge through the table's calls only.
TEST(HostContract, NoSourceOfTheGameOrTheHostsSpellsABridgeName) {
    const std::regex spelled(
        R"(getStaticMethodInfo|registerStaticMethod|registerNativeMethod|callNativeIntMethod|"com/tallowbay/)");
    std::vector<std::string> offenders;
    for (const char* folder : {"src", "host"}) {
        for (const auto& entry : fs::recursive_directory_iterator(kSource / folder)) {
            const std::string extension = entry.path().extension().string();
            if (!entry.is_regular_file() || (extension != ".cpp" && extension != ".h")) {
                continue;
            }
            std::istringstream lines(readFile(entry.path()));
            std::string line;
            for (int number = 1; std::getline(lines, line); ++number) {
                const auto code = line.substr(0, line.find("//"));
                if (std::regex_search(code, spelled)) {
                    offenders.push_back(fs::relative(entry.path(), kSource).string() + ":" + std::to_string(number) +
                                        ": " + line);
                }
            }
        }
    }
    std::string listed;
    for (const auto& offender : offenders) {
        listed += "\n  " + offender;
    }
    EXPECT_TRUE(offenders.empty()) << "reaches the bridge by name, not through contract/HostContract.h:" << listed;
}

}  // namespace
