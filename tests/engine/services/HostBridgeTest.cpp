// The host boundary: lookups by class, name and signature, calls reaching a recording host,
// the silent fallbacks with no host, and the natives the host calls back.

#include "engine/services/HostBridge.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using engine::HostBridge;

namespace {

constexpr const char* kScore = "com/tallowbay/utils/ScoreUtility";
constexpr const char* kAds = "com/tallowbay/utils/AdsUtility";
constexpr const char* kUrl = "com/tallowbay/utils/URLUtility";

// Registers the desktop host's five methods and records each call by name.
class RecordingHost {
public:
    // The handlers capture this, so the object must not move and must outlive every call made
    // through the registry or through a MethodInfo looked up from it. The two arguments become the
    // fixed answers of the boolean and the float method.
    RecordingHost(bool leaderboard, float bannerHeight) {
        HostBridge::registerStaticMethod(kScore, "submitScore", "()V", record("submitScore"));
        HostBridge::registerStaticMethod(kScore, "showLeaderboard", "()V", record("showLeaderboard"));
        HostBridge::registerStaticMethod(kScore, "isLeaderboardAvailable", "()Z", [this, leaderboard] {
            calls.push_back("isLeaderboardAvailable");
            return HostBridge::HostValue(leaderboard);
        });
        HostBridge::registerStaticMethod(kUrl, "moreGames", "()V", record("moreGames"));
        HostBridge::registerStaticMethod(kAds, "getAdsHeight", "()F", [this, bannerHeight] {
            calls.push_back("getAdsHeight");
            return HostBridge::HostValue(bannerHeight);
        });
    }
    // Empties the whole static registry, not just this host's entries, so no handler pointing at a
    // destroyed host can be found by a later lookup.
    ~RecordingHost() { HostBridge::clearStaticMethods(); }
    std::vector<std::string> calls;

private:
    // Builds a handler that logs the name and returns an empty HostValue, which is what a ()V
    // method gives back. The name is copied into the lambda because the parameter refers to a
    // temporary string that is gone once registration is done.
    std::function<HostBridge::HostValue()> record(const std::string& name) {
        return [this, name] {
            calls.push_back(name);
            return HostBridge::HostValue();
        };
    }
};

}  // namespace

TEST(HostBridgeTest, CallsReachTheHostThroughTheirLookups) {
    RecordingHost host(true, 50.0f);
    // One MethodInfo serves all four lookups: a successful lookup overwrites the method found
    // before, so each call goes to the latest one.
    HostBridge::MethodInfo info;
    ASSERT_TRUE(HostBridge::getStaticMethodInfo(info, kScore, "submitScore", "()V"));
    HostBridge::callStaticVoidMethod(info);
    ASSERT_TRUE(HostBridge::getStaticMethodInfo(info, kScore, "isLeaderboardAvailable", "()Z"));
    EXPECT_TRUE(HostBridge::callStaticBooleanMethod(info));
    ASSERT_TRUE(HostBridge::getStaticMethodInfo(info, kAds, "getAdsHeight", "()F"));
    EXPECT_EQ(HostBridge::callStaticFloatMethod(info), 50.0f);
    ASSERT_TRUE(HostBridge::getStaticMethodInfo(info, kUrl, "moreGames", "()V"));
    HostBridge::callStaticVoidMethod(info);
    // Four lookups and four calls leave exactly four entries, so a lookup by itself does not run
    // the handler.
    EXPECT_EQ(host.calls,
              (std::vector<std::string>{"submitScore", "isLeaderboardAvailable", "getAdsHeight", "moreGames"}));
}

TEST(HostBridgeTest, LookupNeedsExactlyTheRegisteredClassNameAndSignature) {
    RecordingHost host(true, 50.0f);
    struct Case {
        const char* classPath;
        const char* method;
        const char* signature;
    };
    // The rows spoil the class, the name or the signature of a lookup. A null in any of the three
    // places has to come back as an ordinary miss, not a crash.
    const Case misses[] = {
        {kScore, "submitScore", "()Z"},  // wrong signature
        {kScore, "submitScore", "(I)V"},
        {kScore, "submitscore", "()V"},  // names are case-sensitive
        {kUrl, "submitScore", "()V"},    // right name, other class
        {"com/tallowbay/utils/ScoreUtility/", "submitScore", "()V"},
        {kScore, "getScore", "()I"},  // a native, not a host method
        {nullptr, "submitScore", "()V"},
        {kScore, nullptr, "()V"},
        {kScore, "submitScore", nullptr},
    };
    for (const Case& c : misses) {
        // A fresh info for each row, so that the check for an empty method below cannot be upset
        // by an earlier row.
        HostBridge::MethodInfo info;
        EXPECT_FALSE(HostBridge::getStaticMethodInfo(info, c.classPath, c.method, c.signature))
            << (c.classPath ? c.classPath : "null") << " " << (c.method ? c.method : "null") << " "
            << (c.signature ? c.signature : "null");
        EXPECT_FALSE(info.method) << "a failed lookup fills nothing in";
    }
    EXPECT_TRUE(host.calls.empty());
}

// Both lookups succeed here, because they use the registered signatures. The mismatch shows only
// at the call, which then gives the empty result of its own kind: nothing, 0.0f or false.
TEST(HostBridgeTest, CallKindMustMatchTheResultType) {
    RecordingHost host(true, 50.0f);
    HostBridge::MethodInfo boolean;
    HostBridge::MethodInfo voidMethod;
    ASSERT_TRUE(HostBridge::getStaticMethodInfo(boolean, kScore, "isLeaderboardAvailable", "()Z"));
    ASSERT_TRUE(HostBridge::getStaticMethodInfo(voidMethod, kScore, "showLeaderboard", "()V"));
    HostBridge::callStaticVoidMethod(boolean);
    EXPECT_EQ(HostBridge::callStaticFloatMethod(boolean), 0.0f);
    EXPECT_FALSE(HostBridge::callStaticBooleanMethod(voidMethod));
    EXPECT_TRUE(host.calls.empty()) << "a mismatched call kind is not found, so nothing is called";
}

TEST(HostBridgeTest, ResultsOfOtherTypesAreConverted) {
    // Each value is returned once from a ()Z and once from a ()F method, so the call kind matches
    // the signature and only the type inside the HostValue differs. The integer 2 reads as true
    // and 2.0f, but the boolean true reads as 0.0f as a float, not 1.0f.
    const struct {
        HostBridge::HostValue value;
        bool asBoolean;
        float asFloat;
    } cases[] = {
        {HostBridge::HostValue(), false, 0.0f},
        {HostBridge::HostValue(true), true, 0.0f},
        {HostBridge::HostValue(std::int32_t{2}), true, 2.0f},
        {HostBridge::HostValue(std::int32_t{0}), false, 0.0f},
        {HostBridge::HostValue(0.5f), true, 0.5f},
    };
    for (const auto& c : cases) {
        // Registering the same class, name and signature on every pass replaces the handler of the
        // previous case.
        HostBridge::registerStaticMethod("Host", "z", "()Z", [&c] { return c.value; });
        HostBridge::registerStaticMethod("Host", "f", "()F", [&c] { return c.value; });
        HostBridge::MethodInfo info;
        ASSERT_TRUE(HostBridge::getStaticMethodInfo(info, "Host", "z", "()Z"));
        EXPECT_EQ(HostBridge::callStaticBooleanMethod(info), c.asBoolean) << c.value.index();
        ASSERT_TRUE(HostBridge::getStaticMethodInfo(info, "Host", "f", "()F"));
        EXPECT_EQ(HostBridge::callStaticFloatMethod(info), c.asFloat) << c.value.index();
    }
    // The handlers refer to the local cases array, so they have to leave the registry before the
    // test returns.
    HostBridge::clearStaticMethods();
}

TEST(HostBridgeTest, WithNoHostLookupsFailAndResultsAreEmpty) {
    // The unnamed host is destroyed at the end of this statement, so the registry is already empty
    // at the first lookup. A named variable would stay registered for the whole test.
    RecordingHost{true, 50.0f};  // NOLINT(bugprone-unused-raii): registered, then cleared again
    HostBridge::MethodInfo info;
    EXPECT_FALSE(HostBridge::getStaticMethodInfo(info, kScore, "isLeaderboardAvailable", "()Z"));
    EXPECT_FALSE(HostBridge::getStaticMethodInfo(info, kAds, "getAdsHeight", "()F"));
    // What a caller that ignores the failed lookup would see.
    HostBridge::callStaticVoidMethod(info);
    EXPECT_FALSE(HostBridge::callStaticBooleanMethod(info));
    EXPECT_EQ(HostBridge::callStaticFloatMethod(info), 0.0f);
    EXPECT_FALSE(HostBridge::callNativeIntMethod(kScore, "getScore", "()I").has_value());
}

TEST(HostBridgeTest, LookedUpMethodStaysTheOneFoundWhenTheRegistryChanges) {
    // This host answers false and the replacement below answers true, so the result alone tells
    // which handler ran.
    RecordingHost host(false, 0.0f);
    HostBridge::MethodInfo found;
    ASSERT_TRUE(HostBridge::getStaticMethodInfo(found, kScore, "isLeaderboardAvailable", "()Z"));
    std::vector<std::string> calls;
    HostBridge::registerStaticMethod(kScore, "isLeaderboardAvailable", "()Z", [&calls] {
        calls.push_back("replacement");
        return HostBridge::HostValue(true);
    });
    // The MethodInfo keeps hold of the method it found, and the call does not go back to the
    // registry by name. A caller holding an old one therefore does not see a replacement until it
    // looks up again.
    EXPECT_FALSE(HostBridge::callStaticBooleanMethod(found));
    EXPECT_EQ(host.calls, std::vector<std::string>{"isLeaderboardAvailable"}) << "the method found is the one called";

    HostBridge::MethodInfo again;
    ASSERT_TRUE(HostBridge::getStaticMethodInfo(again, kScore, "isLeaderboardAvailable", "()Z"));
    EXPECT_TRUE(HostBridge::callStaticBooleanMethod(again)) << "registering again replaces";
    EXPECT_EQ(calls, std::vector<std::string>{"replacement"});

    HostBridge::clearStaticMethods();
    EXPECT_FALSE(HostBridge::callStaticBooleanMethod(found));
    EXPECT_EQ(host.calls.size(), 2u) << "still callable after the registry is cleared";
}

TEST(HostBridgeTest, HostCallsTheLibrarysNatives) {
    std::int32_t total = 0;
    // The native captures total by reference, so it reports the value at the moment of the call,
    // not at registration.
    HostBridge::registerNativeMethod(kScore, "getScore", "()I", [&total] { return total; });
    // The host's submitScore fetches the score the way the desktop host does.
    std::vector<std::int32_t> submitted;
    HostBridge::registerStaticMethod(kScore, "submitScore", "()V", [&submitted] {
        // A native that was not found would show up in submitted as -1, which no score in this
        // test equals.
        submitted.push_back(HostBridge::callNativeIntMethod(kScore, "getScore", "()I").value_or(-1));
        return HostBridge::HostValue();
    });
    HostBridge::MethodInfo submit;
    ASSERT_TRUE(HostBridge::getStaticMethodInfo(submit, kScore, "submitScore", "()V"));
    // A score of 0 is a result like any other: the optional holds 0, which differs from the empty
    // optional of a failed call.
    EXPECT_EQ(HostBridge::callNativeIntMethod(kScore, "getScore", "()I"), 0);
    total = 150;
    HostBridge::callStaticVoidMethod(submit);
    total = 350;
    HostBridge::callStaticVoidMethod(submit);
    EXPECT_EQ(submitted, (std::vector<std::int32_t>{150, 350}));

    EXPECT_FALSE(HostBridge::callNativeIntMethod(kScore, "getScore", "()J").has_value());
    EXPECT_FALSE(HostBridge::callNativeIntMethod(kScore, "getscore", "()I").has_value());
    EXPECT_FALSE(HostBridge::callNativeIntMethod(nullptr, "getScore", "()I").has_value());
    // The handler would return 7, but its signature promises no integer, so the call yields an
    // empty optional.
    HostBridge::registerNativeMethod(kScore, "getLevel", "()V", [] { return 7; });
    EXPECT_FALSE(HostBridge::callNativeIntMethod(kScore, "getLevel", "()V").has_value()) << "only I results";
    // Natives have a registry and a clear of their own. Both registries hold lambdas that refer to
    // locals of this test, so both are emptied before it ends.
    HostBridge::clearNativeMethods();
    EXPECT_FALSE(HostBridge::callNativeIntMethod(kScore, "getScore", "()I").has_value());
    HostBridge::clearStaticMethods();
}
