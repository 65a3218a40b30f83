// The outfit in the run: every piece set from the saved selection alone, with the fallbacks,
// the third hero's wide cap, the fourth hero without sunglasses, and Escape re-dressing.
#include "OutfitTestSupport.h"

#include "game/menu/characterCustomization.h"

using namespace game;
using outfittest::shownPieces;
using Set = std::set<std::string>;

namespace {

// Builds a hero rig, writes selections into the preference store and compares the pieces shown
// with an expected set. SetUp finds the outfit in the rig, and start() hands it to the component
// before the frame that dresses it. Selections reach the component through the store alone, so a
// test must write its keys before start(), Customize() or an Escape frame.
class CharacterCustomizationTest : public outfittest::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        rig = buildHeroRig(eng, heroLooks(), "Hero");
        outfit = findHeroOutfit(rig);
    }
    // Adds the component and runs its start step.
    characterCustomization* start() {
        auto* c = rig->addComponent<characterCustomization>();
        // Must come before frame(): the start step runs in that frame and already dresses this
        // outfit.
        c->setRig(outfit);
        frame();
        return c;
    }
    engine::GameObject* rig = nullptr;
    HeroOutfit outfit;
};

// A key left out of the list stays unsaved, which is a different case from a saved 0.
struct Selection {
    const char* label;
    std::vector<std::pair<const SavedKey*, int>> keys;
    // Compared as a whole set, so an extra piece fails the case just as a missing one does.
    Set shown;
};

TEST_F(CharacterCustomizationTest, DressesFromTheSavedKeysWhateverTheRigShowedBefore) {
    // Saved numbers count from 1 and piece names from 0: in "everything", Helmet 3 gives cap2 and
    // Whinger 2 gives knife1. Hero 3 shows capChar3 for every cap value tried except 2, which
    // gives cap1. The worn flags count only when they are exactly 1.
    const std::vector<Selection> cases = {
        {"nothing saved", {}, {"hero0", "cap0"}},
        {"hero 1", {{&keys::Player, 1}}, {"hero0", "cap0"}},
        {"hero out of range", {{&keys::Player, 5}, {&keys::Helmet, 2}}, {"hero0", "cap1"}},
        {"Benu", {{&keys::Player, 2}}, {"hero1", "cap0", "bear", "jacket1", "belt0"}},
        {"Tovo, cap 1", {{&keys::Player, 3}, {&keys::Helmet, 1}}, {"hero2", "capChar3", "belt1"}},
        {"Tovo, no cap", {{&keys::Player, 3}}, {"hero2", "capChar3", "belt1"}},
        {"Tovo, cap 0", {{&keys::Player, 3}, {&keys::Helmet, 0}}, {"hero2", "capChar3", "belt1"}},
        {"Tovo, cap 5", {{&keys::Player, 3}, {&keys::Helmet, 5}}, {"hero2", "capChar3", "belt1"}},
        {"Tovo, cap 2", {{&keys::Player, 3}, {&keys::Helmet, 2}}, {"hero2", "cap1", "belt1"}},
        {"Kelso, cap 4", {{&keys::Helmet, 4}}, {"hero0", "cap3"}},
        {"Darvik with sunglasses", {{&keys::Player, 4}, {&keys::SpectatesStart, 1}},
         {"hero3", "cap0", "jacket0", "belt2", "mask"}},
        {"Tovo with sunglasses", {{&keys::Player, 3}, {&keys::SpectatesStart, 1}},
         {"hero2", "capChar3", "belt1", "ocular"}},
        {"knife 0", {{&keys::Whinger, 0}}, {"hero0", "cap0"}},
        {"knife 1", {{&keys::Whinger, 1}}, {"hero0", "cap0", "knife0"}},
        {"knife 5", {{&keys::Whinger, 5}}, {"hero0", "cap0", "knife4"}},
        {"knife 6", {{&keys::Whinger, 6}}, {"hero0", "cap0"}},
        {"worn flags 1", {{&keys::ClockStart, 1}, {&keys::AkStart, 1}}, {"hero0", "cap0", "clock", "ak47"}},
        {"worn flags 2", {{&keys::ClockStart, 2}, {&keys::AkStart, 2}, {&keys::SpectatesStart, 2}}, {"hero0", "cap0"}},
        {"everything", {{&keys::Player, 2}, {&keys::Helmet, 3}, {&keys::Whinger, 2}, {&keys::ClockStart, 1},
                        {&keys::AkStart, 1}, {&keys::SpectatesStart, 1}},
         {"hero1", "cap2", "bear", "jacket1", "belt0", "knife1", "clock", "ak47", "ocular"}},
    };
    characterCustomization* dress = start();
    for (const Selection& c : cases) {
        SCOPED_TRACE(c.label);
        // Without this, keys from the previous case would leak into the next.
        engine::PreferenceStore::instance().deleteAll();
        for (const auto& [key, value] : c.keys) setInt(*key, value);
        // Starting from all shown proves that unwanted pieces get hidden; starting from all hidden
        // proves that chosen ones get shown.
        for (bool before : {true, false}) {
            outfittest::showAll(outfit, before);
            dress->Customize();
            EXPECT_EQ(shownPieces(outfit), c.shown) << (before ? "from all shown" : "from all hidden");
        }
    }
}

TEST_F(CharacterCustomizationTest, DressesAtStartAndAgainInEveryFrameOfAnEscapeHold) {
    setInt(keys::Player, 4);
    start();
    EXPECT_EQ(shownPieces(outfit).count("hero3"), 1u);

    // A new selection reaches the rig only while Escape is held.
    setInt(keys::Player, 2);
    frames(2);
    EXPECT_EQ(shownPieces(outfit).count("hero3"), 1u);
    // Each hero differs from the one before, starting from hero3, so every held frame has to dress
    // again to pass.
    const int heroes[] = {2, 3, 1};
    for (int player : heroes) {
        setInt(keys::Player, player);
        escapeFrame();
        EXPECT_EQ(shownPieces(outfit).count("hero" + std::to_string(player - 1)), 1u) << player;
    }
    // Released before the new save, so hero0 from the last held frame must remain.
    eng.input().keyUp(engine::Key::Escape);
    setInt(keys::Player, 4);
    frame();
    EXPECT_EQ(shownPieces(outfit).count("hero0"), 1u);
}

// The run hangs its own volumes and props on the hero's root: dressing never touches them.
TEST_F(CharacterCustomizationTest, OnlyTheHeroModelsCountAsCharacters) {
    engine::GameObject* prop = eng.createObject("CoinRotation", rig);
    // Looked up again because the search in SetUp ran before the prop existed.
    outfit = findHeroOutfit(rig);
    // Stops the test on a size mismatch, before the loop indexes both lists together.
    ASSERT_EQ(outfit.characters.size(), heroModelNames().size());
    for (size_t i = 0; i < outfit.characters.size(); ++i) EXPECT_EQ(outfit.characters[i]->name(), heroModelNames()[i]);
    start();
    EXPECT_TRUE(prop->activeSelf());
}

TEST_F(CharacterCustomizationTest, OnlyReadsTheSavedData) {
    start();
    escapeFrame();
    // Writing back even a default value, at start or under Escape, would make this count nonzero.
    EXPECT_EQ(engine::PreferenceStore::instance().size(), 0u);
}

} // namespace
