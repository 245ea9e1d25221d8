// Analytics without a network: events read back from memory and from their JSON-lines file, the
// local remote configuration, and the attribution and review stand-ins.
#include "engine/services/LocalAnalytics.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <string>

#include "engine/core/Log.h"
#include "engine/services/LocalAttribution.h"
#include "engine/services/LocalReview.h"

namespace {

using engine::IAnalytics;
using engine::LocalAnalytics;

// Hands out a unique path without creating the file, which the missing-file check relies on. In
// the tests it is declared before the analytics object that writes to it, so it is destroyed, and
// the file removed, after that object.
class TempFile {
  public:
    TempFile() {
        // Two random numbers in the name keep test runs going on at the same time from sharing a
        // file.
        std::random_device rd;
        path = std::filesystem::temp_directory_path() /
               ("pearlfall-analytics-" + std::to_string(rd()) + "-" + std::to_string(rd()) + ".jsonl");
    }
    ~TempFile() {
        // With an error code, remove reports failure without throwing; an exception leaving a
        // destructor would end the program.
        std::error_code ec;
        std::filesystem::remove(path, ec);
    }
    std::filesystem::path path;
};

TEST(LocalAnalyticsTest, ProgressionEventsAreReadBackFromMemoryAndFromTheirFile) {
    TempFile file;
    {
        // This scope stands for one run of the game. Its in-memory events go with the object, so
        // what is read below can only come from the file.
        LocalAnalytics analytics;
        analytics.SetEventFile(file.path);
        analytics.Initialize();
        analytics.ProgressionEvent(IAnalytics::Progression::Start, "World 0", "Level0");
        analytics.ProgressionEvent(IAnalytics::Progression::Complete, "World 0", "Level0");
        analytics.ProgressionEvent(IAnalytics::Progression::Fail, "World 1", "Level12");
        ASSERT_EQ(analytics.Events().size(), 3u);
        EXPECT_EQ(analytics.Events()[1].status, "complete");
    }
    // A later run appends to the same file.
    LocalAnalytics later;
    later.SetEventFile(file.path);
    // This object was never initialised, yet its event is recorded too.
    later.ProgressionEvent(IAnalytics::Progression::Start, "World 1", "Level13");

    // The object named later is still alive here, so an event has to reach the file during the
    // call and not when the object is destroyed.
    const auto events = LocalAnalytics::ReadEvents(file.path);
    // Three events from the first run and one from the later run, in the order they were sent.
    ASSERT_EQ(events.size(), 4u);
    const char* statuses[] = {"start", "complete", "fail", "start"};
    const char* levels[] = {"Level0", "Level0", "Level12", "Level13"};
    for (std::size_t i = 0; i < events.size(); ++i) {
        EXPECT_EQ(events[i].kind, "progression");
        EXPECT_EQ(events[i].status, statuses[i]);
        EXPECT_EQ(events[i].label2, levels[i]);
        EXPECT_GT(events[i].utcMilliseconds, 0);
    }
    EXPECT_EQ(events[2].label1, "World 1");
}

TEST(LocalAnalyticsTest, UnreadableLinesAreSkippedAndAMissingFileHasNoEvents) {
    TempFile file;
    EXPECT_TRUE(LocalAnalytics::ReadEvents(file.path).empty());
    {
        // The scope closes the stream, which flushes the text before it is read. Of the five
        // lines, two are events, "{cut off" is broken JSON, one is blank, and "[1,2]" is valid
        // JSON but not an object.
        std::ofstream out(file.path);
        out << R"({"kind":"progression","status":"start","label1":"World 0","label2":"Level0","utcMs":5})"
            << "\n"
            << "{cut off\n"
            << "\n"
            << "[1,2]\n"
            << R"({"kind":"progression","status":"fail","label1":"World 0","label2":"Level0","utcMs":6})"
            << "\n";
    }
    engine::LogCapture log;
    const auto events = LocalAnalytics::ReadEvents(file.path);
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[1].status, "fail");
    // Two messages for three skipped lines: the blank one is passed over silently.
    EXPECT_EQ(log.Count("is not an event; skipped"), 2);
}

TEST(LocalAnalyticsTest, AFileThatCannotBeWrittenKeepsTheEventsInMemory) {
    LocalAnalytics analytics;
    // The parent folder does not exist, so the file cannot be opened for writing.
    analytics.SetEventFile(std::filesystem::temp_directory_path() / "no-such-folder-pearlfall" /
                           "events.jsonl");
    engine::LogCapture log;
    analytics.ProgressionEvent(IAnalytics::Progression::Start, "World 0", "Level0");
    analytics.ProgressionEvent(IAnalytics::Progression::Start, "World 0", "Level1");
    EXPECT_EQ(analytics.Events().size(), 2u);
    // Both events fail to reach the file, but a single message is logged, so a long session does
    // not fill the log.
    EXPECT_EQ(log.Count("cannot write to"), 1);  // said once
}

TEST(LocalAnalyticsTest, TheRemoteConfigurationIsReadyOnceInitialisedAndAnswersWithDefaults) {
    LocalAnalytics analytics;
    analytics.SetRemoteValues({{"intTimer", "60"}});
    EXPECT_FALSE(analytics.IsRemoteConfigReady());
    analytics.Initialize();
    EXPECT_TRUE(analytics.IsRemoteConfigReady());
    // The stored "60" wins over the "120" passed in. The next key was never set, so the caller's
    // own default comes back; values are text in both cases.
    EXPECT_EQ(analytics.RemoteValue("intTimer", "120"), "60");
    EXPECT_EQ(analytics.RemoteValue("intStartLevel", "15"), "15");
}

TEST(LocalAttributionTest, ConnectsOnlyWithAKeyOfTheRightForm) {
    struct Case {
        const char* key;
        bool valid;
    };
    // A key is 32 characters of upper-case letters and digits. The refused ones are lower case, 31
    // characters long, 33 characters long, and 32 long but ending in a hyphen.
    const Case cases[] = {{"ABCDEFGHIJKLMNOPQRSTUVWXYZ012345", true},
                          {"abcdefghijklmnopqrstuvwxyz012345", false},
                          {"ABCDEFGHIJKLMNOPQRSTUVWXYZ01234", false},
                          {"ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456", false},
                          {"ABCDEFGHIJKLMNOPQRSTUVWXYZ01234-", false}};
    for (const Case& c : cases) {
        // A new object for each key, so neither the connection nor the impression count carries
        // over.
        engine::LocalAttribution attribution;
        engine::LogCapture log;
        attribution.Connect(c.key, "GooglePlay");
        EXPECT_EQ(attribution.IsConnected(), c.valid) << c.key;
        attribution.ReportAdImpression("interstitial", "0123456789abcdef", 0.5);
        // An impression reported without a connection is dropped, not kept for later.
        EXPECT_EQ(attribution.Impressions(), c.valid ? 1 : 0) << c.key;
    }
}

TEST(LocalReviewTest, LaunchesOnlyWithAHandleItIssued) {
    engine::LocalReview review;
    engine::IReview::Error launched = engine::IReview::Error::None;
    // No handle has been requested yet, so 42 cannot be one the service issued. The variable
    // starts as None, so reading InvalidHandle also proves that the callback ran before the call
    // returned.
    review.LaunchReviewFlow({42}, [&](engine::IReview::Error e) { launched = e; });
    EXPECT_EQ(launched, engine::IReview::Error::InvalidHandle);

    std::optional<engine::IReview::Handle> handle;
    review.RequestReviewFlow(
        [&](std::optional<engine::IReview::Handle> h, engine::IReview::Error) { handle = h; });
    ASSERT_TRUE(handle.has_value());
    review.LaunchReviewFlow(*handle, [&](engine::IReview::Error e) { launched = e; });
    EXPECT_EQ(launched, engine::IReview::Error::None);
    // The refused launch does not count as a prompt; only the second one does.
    EXPECT_EQ(review.PromptsShown(), 1);
}

}  // namespace
