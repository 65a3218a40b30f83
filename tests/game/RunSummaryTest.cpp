// The run as the headless summary and the scene dump show it.
#include "RunSceneFixture.h"
#include "game/run/RunSummary.h"

#include <nlohmann/json.hpp>

namespace {

using game::Controller;

// Plays a short run and compares two JSON views of it with the live objects: the output of the
// summary writers and the tree from dumpTree(). A swipe before each reading moves the hero off its
// starting lane, so the lane and animation fields hold values that play produced.
class RunSummaryTest : public runtest::RunScene {};

TEST_F(RunSummaryTest, TheSummaryCarriesTheSharedStateTheLaneAndTheStreet) {
    load(true);
    frames(30);
    swipeLeft();
    game::GameControll::coin = 7;
    nlohmann::json out;
    for (auto& w : eng.summaryWriters) w(out);
    const nlohmann::json& r = out.at("run");
    EXPECT_FLOAT_EQ(r["Controller"]["speed"].get<float>(), Controller::speed);
    EXPECT_FLOAT_EQ(r["Controller"]["Distance"].get<float>(), Controller::Distance);
    // The fixture resets magnetTime to 0, so 10 shows a value set by the loaded run.
    EXPECT_FLOAT_EQ(r["Controller"]["magnetTime"].get<float>(), 10.0f);
    // The sizes 17, 4 and 3 equal the numbers of fields resetSharedRunState() resets in these
    // classes; a field added to the summary changes them.
    EXPECT_EQ(r["Controller"].size(), 17u);
    EXPECT_EQ(r["GameControll"]["coin"].get<int>(), 7);
    EXPECT_EQ(r["GameControll"].size(), 4u);
    EXPECT_EQ(r["itemAbsorb"].size(), 3u);
    EXPECT_EQ(r["Shops"]["store"].get<bool>(), false);
    EXPECT_FLOAT_EQ(r["hero"]["curPosition"].get<float>(), -2.5f);
    EXPECT_NEAR(r["hero"]["position"][2].get<double>(), heroPos().z, 1e-9);
    EXPECT_EQ(r["segments"]["buildings"].get<int>(), 7);
    EXPECT_EQ(r["segments"]["obstracles"].get<int>(), 4);
    EXPECT_EQ(r["animationState"].get<std::string>(), state());
}

TEST_F(RunSummaryTest, TheDumpShowsTheHerosOwnFieldsAndTheAnimationState) {
    load(true);
    frames(30);
    swipeRight();
    const nlohmann::json tree = eng.dumpTree();
    const nlohmann::json* controller = nullptr;
    const nlohmann::json* animation = nullptr;
    for (const auto& o : tree["objects"])
        for (const auto& c : o["components"]) {
            if (c["type"] == "Controller") controller = &c;
            if (c["type"] == "AnimationManager") animation = &c;
        }
    ASSERT_NE(controller, nullptr);
    ASSERT_NE(animation, nullptr);
    EXPECT_FLOAT_EQ((*controller)["curPosition"].get<float>(), 2.5f);
    // swipe() returns right after the release frame, while the turn still plays.
    EXPECT_EQ((*animation)["animationState"].get<std::string>(), "TurnRight");
}

} // namespace
