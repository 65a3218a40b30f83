// Timed routines and delayed calls.
#include "engine/core/Component.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"

#include <gtest/gtest.h>

using namespace engine;

namespace {

// Writes down the frame in which each of its steps runs, so the tests can compare exact timing and
// order.
class Stepper : public Component {
public:
    std::vector<std::string> log;
    int counter = 0;
    Stepper() {
        // The name is what invoke looks up. The lambda holds this, so it may only run while the
        // component lives; the frame number is read when the call fires.
        registerCall("GameOver", [this] { log.push_back("GameOver@" + std::to_string(engine().time().frameCount)); });
    }
    // The label is taken by value because a coroutine copies its parameters into its own frame. A
    // reference to the caller's temporary would be dead after the wait.
    Routine waitThenMark(std::string label, double seconds) {
        log.push_back(label + ":first@" + std::to_string(engine().time().frameCount));
        co_await WaitSeconds{seconds};
        log.push_back(label + ":after@" + std::to_string(engine().time().frameCount));
    }
    Routine countFrames(int frames) {
        for (int i = 0; i < frames; ++i) {
            // Counting comes before the wait, so the first count happens on start. After the last
            // count one more resume is needed to leave the loop and end the routine.
            ++counter;
            co_await WaitFrame{};
        }
    }
    const char* typeName() const override { return "Stepper"; }
};

constexpr double kStep = 1.0 / 60.0;

TEST(RoutineTest, FirstStepRunsInsideTheCallerThenAfterTheWait) {
    Engine engine;
    auto* s = engine.createObject("S")->addComponent<Stepper>();
    engine.runFrame(kStep);                   // frame 1
    s->startRoutine(s->waitThenMark("r", 0.1)); // started between frames, at t = 1/60
    ASSERT_EQ(s->log.size(), 1u);
    EXPECT_EQ(s->log[0], "r:first@1");
    // 0.1 s after 1/60 is 7/60: the step runs in frame 7.
    for (int i = 0; i < 5; ++i) engine.runFrame(kStep);
    EXPECT_EQ(s->log.size(), 1u);
    engine.runFrame(kStep);
    ASSERT_EQ(s->log.size(), 2u);
    EXPECT_EQ(s->log[1], "r:after@7");
    // A routine that has run to its end is no longer counted.
    EXPECT_EQ(engine.routineCount(), 0u);
}

TEST(RoutineTest, ManyRunsAtOnceAreIndependent) {
    Engine engine;
    auto* s = engine.createObject("S")->addComponent<Stepper>();
    s->startRoutine(s->waitThenMark("a", 1.0)); // due at t = 1.0
    // Steps of 0.25 are exact in binary, so the due times are met without rounding.
    engine.runFrame(0.25);                      // frame 1, t = 0.25
    s->startRoutine(s->waitThenMark("b", 1.0)); // due at t = 1.25
    s->startRoutine(s->countFrames(3));
    s->startRoutine(s->countFrames(3));
    // Both counters took their first step inside startRoutine, before any further frame.
    EXPECT_EQ(s->counter, 2);
    engine.runFrame(0.25);
    EXPECT_EQ(s->counter, 4);
    engine.runFrame(0.25);
    EXPECT_EQ(s->counter, 6);
    engine.runFrame(0.25); // t = 1.0: a is due, b is not
    // The third count was in the frame before; here both loops only end, so the total stays at 2 *
    // 3 = 6.
    EXPECT_EQ(s->counter, 6);
    EXPECT_EQ(s->log, (std::vector<std::string>{"a:first@0", "b:first@1", "a:after@4"}));
    engine.runFrame(0.25);
    EXPECT_EQ(s->log.back(), "b:after@5");
    EXPECT_EQ(engine.routineCount(), 0u);
}

TEST(RoutineTest, RoutinesEndWithTheirObjectAndHoldWhileHidden) {
    Engine engine;
    GameObject* o = engine.createObject("S");
    auto* s = o->addComponent<Stepper>();
    // A hundred frames are far more than this test runs, so the routine can only end through its
    // object.
    s->startRoutine(s->countFrames(100));
    engine.runFrame(kStep);
    EXPECT_EQ(s->counter, 2);
    o->setActive(false);
    engine.runFrame(kStep);
    // Hiding holds the routine where it is. Once shown again it goes on from 2 to 3 and does not
    // start over.
    EXPECT_EQ(s->counter, 2);
    o->setActive(true);
    engine.runFrame(kStep);
    EXPECT_EQ(s->counter, 3);
    engine.destroy(o);
    // The count is read after one more frame has followed the destroy.
    engine.runFrame(kStep);
    EXPECT_EQ(engine.routineCount(), 0u);
}

TEST(RoutineTest, DelayedCallsByNameRunOnceEach) {
    Engine engine;
    auto* s = engine.createObject("S")->addComponent<Stepper>();
    s->invoke("GameOver", 0.5);
    // A second call under the same name is added to the first and does not replace it, so both
    // fire.
    s->invoke("GameOver", 0.5);
    EXPECT_TRUE(s->isInvoking("GameOver"));
    // 0.5 s is 30 steps of 1/60, so nothing may fire in the first 29.
    for (int i = 0; i < 29; ++i) engine.runFrame(kStep);
    EXPECT_TRUE(s->log.empty());
    engine.runFrame(kStep);
    EXPECT_EQ(s->log, (std::vector<std::string>{"GameOver@30", "GameOver@30"}));
    engine.runFrame(kStep);
    EXPECT_EQ(s->log.size(), 2u);
    EXPECT_FALSE(s->isInvoking("GameOver"));
}

TEST(RoutineTest, DelayedCallOfRemovedObjectIsDropped) {
    Engine engine;
    GameObject* o = engine.createObject("S");
    auto* s = o->addComponent<Stepper>();
    s->invoke("GameOver", 0.1);
    engine.destroy(o);
    // 20 frames are about 0.33 s, well past the 0.1 s delay. The component is not touched after
    // the destroy, so the test only shows that the engine gets through the due time.
    for (int i = 0; i < 20; ++i) engine.runFrame(kStep);
    SUCCEED() << "no call on a removed component";
}

TEST(RoutineTest, UnknownDelayedCallIsFatal) {
    Engine engine;
    auto* s = engine.createObject("S")->addComponent<Stepper>();
    // The call runs in a child process, which must end with code 3 and print the message on
    // stderr; the test process itself goes on.
    EXPECT_EXIT(s->invoke("NoSuchThing", 1), ::testing::ExitedWithCode(3), "no operation named \"NoSuchThing\"");
}

} // namespace
