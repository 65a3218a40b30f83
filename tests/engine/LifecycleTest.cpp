// Callback order across frames, activation, removal inside callbacks, scene loads.
#include "engine/core/Component.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

using namespace engine;

namespace {

// Recorder components write each engine callback into this one shared list, and the tests compare
// the list with the exact sequence they expect, so a missing or extra callback fails as well as a
// wrong order. Time moves only through the seconds passed to runFrame, which makes the number of
// physics steps predictable. Most tests first create objects and run a frame, then clear the list
// so that it holds only the part under test. The last test covers transform arithmetic and uses no
// recorder.
std::vector<std::string> g_log;

// The log without physics-step entries, for tests about other hooks.
std::vector<std::string> withoutPhysics() {
    // A physics step takes 0.02 s and unused time carries over, so after two frames of 0.01 s the
    // second one contains a step. Tests that are not about physics would otherwise depend on that
    // sum.
    std::vector<std::string> out;
    for (const auto& l : g_log)
        if (l.find(".physics") == std::string::npos) out.push_back(l);
    return out;
}

// Records every hook into g_log as "<label>.<hook>", and runs optional actions inside them.
class Recorder : public Component {
public:
    explicit Recorder(std::string label) : label_(std::move(label)) {}
    std::function<void(Recorder&)> onUpdateAction;
    std::function<void(Recorder&)> onDestroyedAction;
    void onCreated() override { rec("created"); }
    void onStart() override { rec("start"); }
    void onUpdate() override {
        rec("update");
        // The entry is written before the action runs, so whatever the action triggers appears
        // after this hook in the list.
        if (onUpdateAction) onUpdateAction(*this);
    }
    void onPhysicsStep() override { rec("physics"); }
    void onLateUpdate() override { rec("late"); }
    void onEnabled() override { rec("enabled"); }
    void onDisabled() override { rec("disabled"); }
    void onDestroyed() override {
        rec("destroyed");
        if (onDestroyedAction) onDestroyedAction(*this);
    }
    void rec(const char* what) { g_log.push_back(label_ + "." + what); }
    std::string label_;
};

class LifecycleTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The list outlives each test, so entries of the previous one must go. Clearing here and
        // not in TearDown also covers anything recorded while the previous fixture's engine was
        // destroyed.
        g_log.clear();
        // This setting is shared by the whole process, so TearDown has to switch it back on for
        // other tests.
        Log::setStderr(false);
    }
    void TearDown() override { Log::setStderr(true); }
    Engine engine;
};

TEST_F(LifecycleTest, FrameRunsStepsInDocumentedOrder) {
    GameObject* a = engine.createObject("A");
    a->addComponent<Recorder>("a");
    GameObject* b = engine.createObject("B");
    b->addComponent<Recorder>("b");
    // Created (and enabled) at once outside a build.
    EXPECT_EQ(g_log, (std::vector<std::string>{"a.created", "a.enabled", "b.created", "b.enabled"}));
    g_log.clear();

    engine.runFrame(0.02); // exactly one physics step
    // Each hook runs for all objects before the next hook begins, instead of a's whole frame
    // followed by b's. Start comes once, before the first physics step, and is therefore absent
    // from the second frame below.
    EXPECT_EQ(g_log, (std::vector<std::string>{"a.start", "b.start", "a.physics", "b.physics", "a.update", "b.update",
                                               "a.late", "b.late"}));
    g_log.clear();
    engine.runFrame(0.01); // no physics step this frame
    EXPECT_EQ(g_log, (std::vector<std::string>{"a.update", "b.update", "a.late", "b.late"}));
}

TEST_F(LifecycleTest, PhysicsCatchUpIsCapped) {
    GameObject* a = engine.createObject("A");
    a->addComponent<Recorder>("a");
    // 0.06 s holds three steps of 0.02 s, which is below the cap, so all of them run.
    engine.runFrame(0.02 * 3);
    EXPECT_EQ(std::count(g_log.begin(), g_log.end(), "a.physics"), 3);
    g_log.clear();
    engine.runFrame(10.0); // clamped to 1/3 s, and at most 5 steps
    // Even the clamped 1/3 s has room for 16 whole steps of 0.02 s, so the count shows that the
    // cap acts too. deltaTime stays at 1/3 s and is not shortened to the steps that ran.
    EXPECT_EQ(std::count(g_log.begin(), g_log.end(), "a.physics"), engine.time().maxPhysicsStepsPerFrame);
    EXPECT_NEAR(engine.time().deltaTime, 1.0 / 3.0, 1e-12);
}

TEST_F(LifecycleTest, TemplateCreatedCallbacksWaitForTheWholeTree) {
    Template tmpl = [](Engine& e) {
        GameObject* root = e.createObject("Root");
        root->addComponent<Recorder>("root");
        GameObject* child = e.createObject("Child", root);
        child->addComponent<Recorder>("child");
        g_log.push_back("builder-done");
        return root;
    };
    GameObject* r = engine.instantiate(tmpl, Vec3(1, 2, 3), quatFromEuler(Vec3(0, 90, 0)));
    // Outside a build, addComponent fires created and enabled at once. Here they wait until the
    // builder has returned, then run from the root down, so a created hook can rely on the
    // complete tree.
    EXPECT_EQ(g_log, (std::vector<std::string>{"builder-done", "root.created", "root.enabled", "child.created", "child.enabled"}));
    EXPECT_NEAR(r->transform().position().z, 3.0, 1e-12);
    EXPECT_NEAR(r->transform().eulerAngles().y, 90.0, 1e-9);
    ASSERT_NE(r->findChild("Child"), nullptr);
}

TEST_F(LifecycleTest, HiddenObjectsGetNoCallbacksAndStartWhenShown) {
    GameObject* parent = engine.createObject("P");
    GameObject* child = engine.createObject("C", parent);
    // The parent is hidden before the component is added, so even created is held back. The
    // child's own flag stays true; only its state in the hierarchy is false.
    parent->setActive(false);
    child->addComponent<Recorder>("c");
    engine.runFrame(0.02);
    EXPECT_TRUE(g_log.empty());
    EXPECT_TRUE(child->activeSelf());
    EXPECT_FALSE(child->activeInHierarchy());
    parent->setActive(true);
    // Showing the parent fires created and enabled inside setActive itself, while start waits for
    // the next frame.
    EXPECT_EQ(g_log, (std::vector<std::string>{"c.created", "c.enabled"}));
    g_log.clear();
    engine.runFrame(0.02);
    EXPECT_EQ(g_log, (std::vector<std::string>{"c.start", "c.physics", "c.update", "c.late"}));
    g_log.clear();
    parent->setActive(false);
    // Hiding is reported at once too, without a frame in between, and destroys nothing.
    EXPECT_EQ(g_log, (std::vector<std::string>{"c.disabled"}));
}

TEST_F(LifecycleTest, RemovalInsideCallbacksIsDeferredAndSafe) {
    GameObject* a = engine.createObject("A");
    GameObject* b = engine.createObject("B");
    auto* ra = a->addComponent<Recorder>("a");
    b->addComponent<Recorder>("b");
    // This frame gets the start calls out of the way, so the list below holds only what the
    // removal causes.
    engine.runFrame(0.01);
    g_log.clear();
    // a removes b and itself and makes a new object during its update.
    ra->onUpdateAction = [&](Recorder& self) {
        // b is marked before its turn in this frame, so its update never comes. a has already been
        // updated but loses its late update. Both still exist until the frame's end.
        self.engine().destroy(b);
        self.engine().destroy(&self.gameObject());
        // The new object gets created and enabled immediately, but no start or update within the
        // frame that made it.
        GameObject* n = self.engine().createObject("N");
        n->addComponent<Recorder>("n");
        self.onUpdateAction = nullptr;
    };
    engine.runFrame(0.01);
    // b gets no more callbacks once removal is asked; both go at the frame's end.
    // Removals run in the order they were asked for.
    EXPECT_EQ(withoutPhysics(), (std::vector<std::string>{"a.update", "n.created", "n.enabled", "b.disabled", "b.destroyed",
                                                          "a.disabled", "a.destroyed"}));
    EXPECT_EQ(engine.find("A"), nullptr);
    EXPECT_EQ(engine.find("B"), nullptr);
    ASSERT_NE(engine.find("N"), nullptr);
}

TEST_F(LifecycleTest, HidingInsideACallbackStopsCallbacksAtOnce) {
    GameObject* a = engine.createObject("A");
    GameObject* b = engine.createObject("B");
    auto* ra = a->addComponent<Recorder>("a");
    b->addComponent<Recorder>("b");
    engine.runFrame(0.01);
    g_log.clear();
    ra->onUpdateAction = [&](Recorder&) { b->setActive(false); };
    // 0.01 s and 0.005 s add up to less than one physics step. Unlike a removal, setActive(false)
    // reports b.disabled right inside a's update, ahead of a.late, and b gets neither update nor
    // late.
    engine.runFrame(0.005);
    EXPECT_EQ(withoutPhysics(), (std::vector<std::string>{"a.update", "b.disabled", "a.late"}));
}

TEST_F(LifecycleTest, DestroyedCallbackMayRemoveMoreObjects) {
    GameObject* a = engine.createObject("A");
    GameObject* b = engine.createObject("B");
    auto* ra = a->addComponent<Recorder>("a");
    b->addComponent<Recorder>("b");
    // This request arrives while the engine is already carrying out removals. A single frame must
    // clear both objects, so requests added during that work have to be handled in the same pass.
    ra->onDestroyedAction = [&](Recorder& self) { self.engine().destroy(b); };
    engine.destroy(a);
    engine.runFrame(0.01);
    EXPECT_EQ(engine.objectCount(), 0u);
}

TEST_F(LifecycleTest, DelayedRemoval) {
    GameObject* a = engine.createObject("A");
    engine.destroy(a, 0.5);
    // 29 frames of 1/60 s make about 0.483 s, still short of 0.5. The 30th lands on 0.5 up to
    // rounding, so a 31st follows to put the time clearly past it.
    for (int i = 0; i < 29; ++i) engine.runFrame(1.0 / 60);
    EXPECT_NE(engine.find("A"), nullptr);
    engine.runFrame(1.0 / 60);
    engine.runFrame(1.0 / 60);
    EXPECT_EQ(engine.find("A"), nullptr);
}

TEST_F(LifecycleTest, SceneLoadRemovesOldObjectsButKeepsKeptOnes) {
    engine.registerScene("one", [](Engine& e) {
        e.createObject("FromOne")->addComponent<Recorder>("one");
        GameObject* keeper = e.createObject("Keeper");
        keeper->addComponent<Recorder>("keeper");
        e.keepAcrossLoads(keeper);
    });
    engine.registerScene("two", [](Engine& e) { e.createObject("FromTwo")->addComponent<Recorder>("two"); });
    // This builds the scene immediately, unlike loadScene below, which only notes the request.
    engine.loadSceneNow("one");
    engine.runFrame(0.01);
    g_log.clear();
    engine.loadScene("two"); // at the end of the frame
    engine.runFrame(0.01);
    // The old scene finishes its frame, late updates included, before the switch. The keeper gets
    // no disabled or destroyed entry, and the new object is created and enabled but has to wait
    // for a later frame to start.
    EXPECT_EQ(withoutPhysics(), (std::vector<std::string>{"one.update", "keeper.update", "one.late", "keeper.late", "one.disabled",
                                               "one.destroyed", "two.created", "two.enabled"}));
    EXPECT_EQ(engine.activeScene(), "two");
    EXPECT_NE(engine.find("Keeper"), nullptr);
    EXPECT_EQ(engine.find("FromOne"), nullptr);
}

TEST_F(LifecycleTest, UnknownSceneIsFatal) {
    // EXPECT_EXIT runs the call in a child process, so the test program survives the exit. The
    // name is refused by loadScene itself, not at the frame's end, and the message must reach
    // stderr although SetUp turned the log's stderr output off.
    EXPECT_EXIT(engine.loadScene("nowhere"), ::testing::ExitedWithCode(3), "no scene is registered under the name \"nowhere\"");
}

TEST(TransformTest, EulerAnglesAndParenting) {
    Engine engine;
    GameObject* p = engine.createObject("P");
    GameObject* c = engine.createObject("C");
    p->transform().setPosition(Vec3(10, 0, -99000));
    p->transform().setEulerAngles(Vec3(0, 90, 0));
    c->transform().setPosition(Vec3(10, 0, -98999));
    c->transform().setParent(&p->transform(), true);
    // Keeping the world position under a parent turned 90 degrees about y.
    EXPECT_NEAR(c->transform().position().z, -98999, 1e-9);
    // The child lies at (0, 0, 1) from the parent in world space. The parent's turn takes local +x
    // to world -z, so the local offset has to be (-1, 0, 0).
    EXPECT_NEAR(c->transform().localPosition().x, -1, 1e-9);
    // +z turned toward +x by a positive y rotation; x pitches forward down.
    const Vec3 f = quatFromEuler(Vec3(0, 90, 0)) * Vec3(0, 0, 1);
    EXPECT_NEAR(f.x, 1, 1e-12);
    const Vec3 d = quatFromEuler(Vec3(30, 0, 0)) * Vec3(0, 0, 1);
    EXPECT_LT(d.y, 0);
    // Read back in [0, 360).
    c->transform().setLocalEulerAngles(Vec3(-10, -90, 370));
    // Each angle is brought into range by a full turn: -10 becomes 350, -90 becomes 270 and 370
    // becomes 10.
    const Vec3 e = c->transform().localEulerAngles();
    EXPECT_NEAR(e.x, 350, 1e-6);
    EXPECT_NEAR(e.y, 270, 1e-6);
    EXPECT_NEAR(e.z, 10, 1e-6);
    // Euler angles survive a round trip through a rotation (away from gimbal lock).
    for (const Vec3& in : {Vec3(10, 20, 30), Vec3(350, 45, 5), Vec3(80, 270, 179), Vec3(0, 0, 0)}) {
        const Vec3 out = eulerFromQuat(quatFromEuler(in));
        const Quat a = quatFromEuler(in), b = quatFromEuler(out);
        // A quaternion and its negative describe the same rotation, so the dot product may be 1 or
        // -1 and its absolute value is compared.
        EXPECT_NEAR(std::abs(glm::dot(a, b)), 1.0, 1e-9) << in.x << " " << in.y << " " << in.z;
        EXPECT_NEAR(out.y, in.y, 1e-6);
    }
    // Without keepWorld the local values stay.
    GameObject* d2 = engine.createObject("D");
    d2->transform().setLocalPosition(Vec3(0, 0, 1));
    d2->transform().setParent(&p->transform(), false);
    // The kept local offset (0, 0, 1) is turned by the parent to (1, 0, 0) and added to the
    // parent's x of 10.
    EXPECT_NEAR(d2->transform().position().x, 11, 1e-9);
}

} // namespace
