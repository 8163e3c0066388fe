// The store on a real SQLite file: switches by exact version over the package's, the list's order
// through updates and removals, and texts kept byte for byte.
#include "recommend/AppStore.h"

#include "support/TempDir.h"

#include <cstdlib>
#include <gtest/gtest.h>
#include <limits>

namespace recommendd {
namespace {

using srv::testing::TempDir;

// Gives each test a folder and a database of its own. dir is declared before store, so the store
// is destroyed first and lets go of its file before the folder object goes.
class AppStoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        store = AppStore::open(dir.file("apps.db"));
        // A fatal failure here keeps the test body from running with a null store.
        ASSERT_TRUE(store);
    }

    SwitchState lookup(const std::string& package, float version) {
        // Unset is also a valid answer, so the call's own result is checked as well; otherwise a
        // failed lookup could pass for a missing switch.
        SwitchState state = SwitchState::Unset;
        EXPECT_TRUE(store->lookupSwitch(package, version, state));
        return state;
    }

    std::vector<std::string> names() {
        std::vector<netlib::RecommendedApp> apps;
        EXPECT_TRUE(store->listApps(apps));
        std::vector<std::string> out;
        out.reserve(apps.size());
        for (const auto& app : apps)
            out.push_back(app.name);
        return out;
    }

    TempDir dir;
    std::unique_ptr<AppStore> store;
};

TEST_F(AppStoreTest, AnExactVersionWinsOverThePackageAndOthersAreUnset) {
    EXPECT_EQ(lookup("com.a", 1.0f), SwitchState::Unset);
    ASSERT_TRUE(store->setSwitch("com.a", kAnyVersion, true));
    // Written the way an operator types it: "1.2" must meet the 1.2f a client sends.
    ASSERT_TRUE(store->setSwitch("com.a", versionKey(std::strtof("1.2", nullptr)), false));
    // strtof gives the same float as the literal 1.2f, so the stored Off is found and wins over
    // the package's On. 1.3 has no switch of its own and falls back to On.
    EXPECT_EQ(lookup("com.a", 1.2f), SwitchState::Off);
    EXPECT_EQ(lookup("com.a", 1.3f), SwitchState::On);
    EXPECT_EQ(lookup("com.b", 1.2f), SwitchState::Unset);
    // The name must be treated as plain text; the switches used below show that the table is still
    // there.
    EXPECT_EQ(lookup("com.a'; DROP TABLE switches; --", 1.2f), SwitchState::Unset);

    ASSERT_TRUE(store->setSwitch("com.a", kAnyVersion, false)); // switched again, not added twice
    EXPECT_EQ(lookup("com.a", 1.3f), SwitchState::Off);
    // A version that is no number never matches a stored one, only the package's switch.
    EXPECT_EQ(lookup("com.a", std::numeric_limits<float>::quiet_NaN()), SwitchState::Off);
}

TEST_F(AppStoreTest, ListKeepsItsOrderThroughUpdatesAndRemovals) {
    EXPECT_TRUE(names().empty());
    EXPECT_EQ(store->addApp({"One", "1MB", "d1", "p1", "u1"}), AddResult::Added);
    EXPECT_EQ(store->addApp({"Two", "2MB", "d2", "p2", "u2"}), AddResult::Added);
    EXPECT_EQ(store->addApp({"Three", "3MB", "d3", "p3", "u3"}), AddResult::Added);
    // An update replaces the other texts but leaves the app in first place.
    EXPECT_EQ(store->addApp({"One", "1.5MB", "new", "p1b", "u1b"}), AddResult::Updated);
    EXPECT_EQ(names(), (std::vector<std::string>{"One", "Two", "Three"}));

    bool removed = false;
    ASSERT_TRUE(store->removeApp("Two", removed));
    EXPECT_TRUE(removed);
    // Removing an absent app is no error: the call succeeds and must set removed back to false,
    // which still holds true from the first removal.
    ASSERT_TRUE(store->removeApp("Two", removed));
    EXPECT_FALSE(removed);
    // After its removal the name counts as new, so it goes to the end and not back to second
    // place.
    EXPECT_EQ(store->addApp({"Two", "", "", "", ""}), AddResult::Added);
    EXPECT_EQ(names(), (std::vector<std::string>{"One", "Three", "Two"}));

    std::vector<netlib::RecommendedApp> apps;
    ASSERT_TRUE(store->listApps(apps));
    EXPECT_EQ(apps[0].size, "1.5MB");
    EXPECT_EQ(apps[0].picUrl, "p1b");
}

TEST_F(AppStoreTest, TextsSurviveAReopenByteForByte) {
    const std::string quote = "It's \"quoted\"; 静谧果园 -- %s";
    ASSERT_EQ(store->addApp({quote, quote, quote, quote, quote}), AddResult::Added);
    // Closes the first store before the file is opened again, so the texts must come from the
    // file.
    store.reset();
    store = AppStore::open(dir.file("apps.db"));
    ASSERT_TRUE(store);
    std::vector<netlib::RecommendedApp> apps;
    ASSERT_TRUE(store->listApps(apps));
    ASSERT_EQ(apps.size(), 1u);
    EXPECT_EQ(apps[0].name, quote);
    EXPECT_EQ(apps[0].appUrl, quote);
}

TEST(AppStoreOpen, AFolderThatIsNoDatabaseFails) {
    TempDir dir;
    // Here the path itself is a folder; below, the parent folders are missing and open() must not
    // succeed by making them.
    EXPECT_FALSE(AppStore::open(dir.path().string()));
    EXPECT_FALSE(AppStore::open(dir.file("missing/folder/apps.db")));
}

} // namespace
} // namespace recommendd
