// The engine's lists of components by type: the same answer as a scan of every component, in
// creation order, as components are added, removed (and the engine's list is compacted), on
// hidden objects and through a base class.
#include "engine/core/Component.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

using namespace engine;

namespace {

class Tagged : public Component {
public:
    explicit Tagged(int n) : number(n) {}
    int number;
    const char* typeName() const override { return "Tagged"; }
};
// Derived: listed both as itself and as Tagged.
class Special : public Tagged {
public:
    explicit Special(int n) : Tagged(n) {}
    const char* typeName() const override { return "Special"; }
};
// An interface the components carry beside Component (a cross cast).
class Marked {
public:
    virtual ~Marked() = default;
    virtual int mark() const = 0;
};
class Other : public Component, public Marked {
public:
    explicit Other(int n) : number(n) {}
    int number;
    int mark() const override { return number; }
    const char* typeName() const override { return "Other"; }
};

template <typename T>
std::vector<int> numbers(const Engine& eng) {
    std::vector<int> out;
    for (T* c : eng.componentsOfType<T>()) out.push_back(c->number);
    return out;
}
std::vector<int> marks(const Engine& eng) {
    std::vector<int> out;
    for (Marked* m : eng.componentsOfType<Marked>()) out.push_back(m->mark());
    return out;
}

TEST(ComponentsOfTypeTest, ListsFollowAddsAndRemovalsInCreationOrder) {
    Log::setStderr(false);
    Engine eng;
    std::vector<GameObject*> objects;
    std::vector<int> tagged, special, other;
    for (int i = 0; i < 300; ++i) {
        std::string name = std::to_string(i);
        name.insert(0, 1, 'o');
        GameObject* o = eng.createObject(name);
        objects.push_back(o);
        if (i % 3 == 0) {
            o->addComponent<Tagged>(i);
            tagged.push_back(i);
        } else if (i % 3 == 1) {
            o->addComponent<Special>(i);
            tagged.push_back(i);
            special.push_back(i);
        } else {
            o->addComponent<Other>(i);
            other.push_back(i);
        }
        // The lists are asked for part way, so later components join lists that exist.
        if (i == 100) {
            EXPECT_EQ(numbers<Tagged>(eng).size(), 68u);
            EXPECT_EQ(marks(eng).size(), 33u);
        }
    }
    EXPECT_EQ(numbers<Tagged>(eng), tagged);
    EXPECT_EQ(numbers<Special>(eng), special);
    EXPECT_EQ(numbers<Other>(eng), other);
    EXPECT_EQ(marks(eng), other);

    // A hidden object's component is still listed (as a scan listed it).
    objects[3]->setActive(false);
    EXPECT_EQ(numbers<Tagged>(eng), tagged);

    // Remove two thirds of the objects: gone at the end of the frame, and the engine's list
    // of components is compacted on the way (more than a quarter of it empty).
    auto keep = [](int i) { return i % 7 == 0 || i % 5 == 0 || i >= 250; };
    for (int i = 0; i < 300; ++i)
        if (!keep(i)) eng.destroy(objects[i]);
    EXPECT_EQ(numbers<Tagged>(eng), tagged); // not before the frame ends
    eng.runFrame(1.0 / 60.0);
    auto kept = [&](const std::vector<int>& v) {
        std::vector<int> out;
        for (int i : v)
            if (keep(i)) out.push_back(i);
        return out;
    };
    EXPECT_EQ(numbers<Tagged>(eng), kept(tagged));
    EXPECT_EQ(numbers<Special>(eng), kept(special));
    EXPECT_EQ(marks(eng), kept(other));

    // New components after the compaction join at the end.
    eng.createObject("late")->addComponent<Special>(1000);
    eng.createObject("late2")->addComponent<Other>(1001);
    std::vector<int> t = kept(tagged), s = kept(special), m = kept(other);
    t.push_back(1000);
    s.push_back(1000);
    m.push_back(1001);
    EXPECT_EQ(numbers<Tagged>(eng), t);
    EXPECT_EQ(numbers<Special>(eng), s);
    EXPECT_EQ(marks(eng), m);
    // A few removals without a compaction are skipped too.
    eng.destroy(eng.find("late"));
    eng.runFrame(1.0 / 60.0);
    s.pop_back();
    t.pop_back();
    EXPECT_EQ(numbers<Tagged>(eng), t);
    EXPECT_EQ(numbers<Special>(eng), s);
    Log::setStderr(true);
}

} // namespace
