// World values of transforms worked out once and kept: a child read before a change anywhere up
// its tree gives the values worked out afresh after the change.
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

using namespace engine;

namespace {

// World values of a child read before a change up its tree are the values worked out afresh
// after it: a twin tree given the same local values, read only after the change, agrees.
TEST(TransformWorldValuesTest, AReadChildFollowsEveryChangeAboveIt) {
    Log::setStderr(false);
    Engine eng;
    struct Tree {
        GameObject *root, *mid, *leaf, *other;
    };
    auto make = [&](const char* prefix) {
        Tree t;
        t.root = eng.createObject(std::string(prefix) + "root");
        t.mid = eng.createObject(std::string(prefix) + "mid", t.root);
        t.leaf = eng.createObject(std::string(prefix) + "leaf", t.mid);
        t.other = eng.createObject(std::string(prefix) + "other");
        t.root->transform().setLocalPosition(Vec3(1, 2, 3));
        t.mid->transform().setLocalRotation(quatFromEuler(Vec3(0, 30, 0)));
        t.mid->transform().setLocalScale(Vec3(2, 2, 2));
        t.leaf->transform().setLocalPosition(Vec3(0, 1, 4));
        t.other->transform().setLocalPosition(Vec3(-5, 0, 7));
        t.other->transform().setLocalRotation(quatFromEuler(Vec3(10, 0, 0)));
        return t;
    };
    struct Change {
        const char* what;
        std::function<void(Tree&)> apply;
    };
    const std::vector<Change> changes = {
        {"the root moved", [](Tree& t) { t.root->transform().setLocalPosition(Vec3(4, 0, -2)); }},
        {"the root turned", [](Tree& t) { t.root->transform().setLocalRotation(quatFromEuler(Vec3(0, 0, 45))); }},
        {"the root grew", [](Tree& t) { t.root->transform().setLocalScale(Vec3(1, 3, 1)); }},
        {"the middle placed in the world", [](Tree& t) { t.mid->transform().setPosition(Vec3(9, 9, 9)); }},
        {"the middle turned in the world", [](Tree& t) { t.mid->transform().setRotation(quatFromEuler(Vec3(0, 90, 0))); }},
        {"the middle moved under another, keeping its place",
         [](Tree& t) { t.mid->transform().setParent(&t.other->transform(), true); }},
        {"the middle moved under another", [](Tree& t) { t.mid->transform().setParent(&t.other->transform(), false); }},
        {"the middle made a root", [](Tree& t) { t.mid->transform().setParent(nullptr, false); }},
        {"the leaf itself moved", [](Tree& t) { t.leaf->transform().translate(Vec3(0, 0, 1)); }},
    };
    for (const Change& c : changes) {
        SCOPED_TRACE(c.what);
        Tree read = make("a");
        Tree fresh = make("b");
        // Read everything once so that the world values are known before the change.
        const Vec3 before = read.leaf->transform().position();
        (void)read.leaf->transform().rotation();
        (void)read.leaf->transform().lossyScale();
        (void)read.mid->transform().position();
        c.apply(read);
        c.apply(fresh);
        const Transform& a = read.leaf->transform();
        const Transform& b = fresh.leaf->transform();
        EXPECT_EQ(a.position(), b.position());
        EXPECT_EQ(a.rotation(), b.rotation());
        EXPECT_EQ(a.lossyScale(), b.lossyScale());
        // Moving the middle while keeping its place leaves the leaf where it was.
        if (std::string(c.what).find("keeping") == std::string::npos) EXPECT_NE(a.position(), before) << "the change moves the leaf";
        else EXPECT_EQ(a.position(), before);
    }
    Log::setStderr(true);
}

} // namespace
