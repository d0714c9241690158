/*
 * Tests the board's drawables built from Lua lists and marker schedules. Each test builds a
 * drawable directly or through DrawablesGroup, drives it with update, setActive, draw and clone,
 * and compares its sprite frame, animation, scene markers or particle state with fixed values. The
 * Drawables fixture owns a BoardWorld, and drawing checks run inside world.world.frame so the
 * sprite is inspected while a frame is open. A suffix handed to a list or schedule takes the place
 * of the first %s in names. Missing sheets, tables, scenes, markers and nodes are expected to
 * throw BoardFatalError with descriptions naming what is missing.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

extern "C" {
#include <lauxlib.h>
#include <lua.h>
}

#include "animation.h"
#include "animationeditor/marker.h"
#include "animationeditor/scene_node.h"
#include "animationeditor/scene_registry.h"
#include "board_world.h"
#include "board/drawable_factory.h"
#include "board/view/drawable_kinds.h"
#include "board/view/scene_effect.h"
#include "board/view/scene_flying_effect.h"
#include "lua_script2.h"
#include "board/objects_group.h"
#include "particle_emitter.h"
#include "particle_fx.h"
#include "render_data.h"
#include "render_system.h"
#include "sprite.h"

namespace {

using boardtest::BoardWorld;

class Drawables : public testing::Test {
protected:
    // Installs a fresh ChipManager in the world for each test, since no test here loads a level.
    Drawables() { world.chips = std::make_unique<ChipManager>(); }

    // A drawable list read from Lua text, with the suffix.
    void loadList(const std::string& lua, const std::string& suffix, DrawablesGroup& group) {
        QV::LuaScript2 script(QV::createLuaState());
        lua_State* L = script.state();
        // Prefixing "return " turns the table text into a chunk whose single result is left on top
        // of the stack for group.load to read; a syntax or runtime error stops the test at one of
        // these asserts.
        ASSERT_EQ(luaL_loadstring(L, ("return " + lua).c_str()), 0);
        ASSERT_EQ(lua_pcall(L, 0, 1, 0), 0);
        group.load(script, suffix);
        // Pops the table the pcall left, so the stack is back to empty before the script goes out
        // of scope.
        lua_pop(L, 1);
    }

    BoardWorld world;
};

// Tells which picture a sprite drawable shows by the left and top of its first frame in the sheet,
// as "left,top"; a drawable that is not a SpriteDrawable gives an empty string, so a wrong kind
// fails the comparison.
std::string tableOf(Drawable* drawable) {
    auto* sprite = dynamic_cast<SpriteDrawable*>(drawable);
    return sprite ? std::to_string(int(sprite->getSprite()->mFrames[0].left)) + "," +
                        std::to_string(int(sprite->getSprite()->mFrames[0].top))
                  : "";
}

TEST_F(Drawables, ListEntriesBuildTheirKindsWithSuffixesAndSkipUnknownTypes) {
    DrawablesGroup group;
    // Seven entries, of which the lowercase "sprite" type and the empty table are expected to be
    // skipped; the ParticleFX layer is given as the string "3".
    loadList(R"lua({
        { "Sprite", "chips_sprites", "s_chip", 4 },
        { "Sprite", "chips_sprites", "s_star", -2, 1 },
        { "sprite", "chips_sprites", "s_chip", 1 },
        {},
        { "AnimSprite", "chips_sprites", "s_detonate", 7, 1 },
        { "ParticleFX", "chip_destroy_fx", "ignored", "3" },
        { "Scene", "schedule_scene_xml", "idle;shine_%s(1)", 9 },
    })lua",
             "_B", group);
    // Five survive, in list order: two sprites, the animated sprite, the particle effect and the
    // scene.
    ASSERT_EQ(group.size(), 5u);
    std::vector<Drawable*> items(group.begin(), group.end());
    // "s_chip_B": blue is the third colour row of the sheet.
    EXPECT_EQ(tableOf(items[0]), "0,128");
    EXPECT_EQ(items[0]->layer, 4);
    // The fifth value refuses the suffix: the colourless star.
    EXPECT_EQ(tableOf(items[1]), "64,384");
    EXPECT_EQ(items[1]->layer, -2);
    EXPECT_NE(dynamic_cast<AnimSpriteDrawable*>(items[2]), nullptr);
    auto* effect = dynamic_cast<ParticleFXDrawable*>(items[3]);
    ASSERT_NE(effect, nullptr);
    // The ParticleFX entry's third value is not used in its file name.
    EXPECT_EQ(effect->getFileName(), "chip_destroy_fx");
    EXPECT_EQ(effect->layer, 3);
    auto* scene = dynamic_cast<SceneDrawable*>(items[4]);
    ASSERT_NE(scene, nullptr);
    ASSERT_EQ(scene->getSchedule().size(), 2u);
    // In the Scene entry the %s of "shine_%s(1)" takes the suffix "_B", giving "shine__B" as the
    // second of its two markers.
    EXPECT_EQ(scene->getSchedule()[1].name, "shine__B");
}

TEST(MarkerSchedule, ItemsTimesAndTheSuffix) {
    const struct {
        const char* text;
        const char* suffix;
        std::vector<std::pair<std::string, float>> expected;
    } cases[] = {
        {"idle;blink(0.5);shine_%s(1.25)", "_G", {{"idle", 0.0f}, {"blink", 0.5f}, {"shine__G", 1.25f}}},
        {"a(2)b", "", {{"a", 2.0f}, {"b", 0.0f}}},
        {"", "_R", {}},
        {"one;", "_R", {{"one", 0.0f}}},
        // Only the first conversion takes the suffix; other percent signs stay.
        {"x%s_%d_%s(1)", "_O", {{"x_O_%d_%s", 1.0f}}},
        {"100%", "", {{"100%", 0.0f}}},
        {"open(0.75", "", {{"open", 0.75f}}},
    };
    // Items are split at ';', a parenthesised number gives the time and defaults to 0, and text
    // after ')' starts a new item, as "a(2)b" shows. An empty text gives no items, a trailing ';'
    // adds none, an unclosed "(0.75" still yields its time, and no freshly parsed item is fired.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const std::vector<ScheduledMarker> got = parseMarkerSchedule(c.text, c.suffix);
        // Asserting the count first keeps the loop below from indexing past either vector.
        ASSERT_EQ(got.size(), c.expected.size());
        for (size_t i = 0; i < got.size(); ++i) {
            EXPECT_EQ(got[i].name, c.expected[i].first);
            EXPECT_FLOAT_EQ(got[i].time, c.expected[i].second);
            EXPECT_FALSE(got[i].fired);
        }
    }
}

TEST_F(Drawables, SceneSchedulePlaysEachMarkerOnceAtItsTime) {
    // Markers at 0, 0.5 and 1.25 s; the suffix "_G" turns shine%s into shine_G, and the latest
    // time is that of the last marker.
    SceneDrawable scene("schedule_scene_xml", 0, "idle;blink(0.5);shine%s(1.25)", "_G");
    AE::ISceneNode* root = scene.getScene();
    auto playing = [&](const char* name) { return root->findMarker(name)->getState() == AE::Marker::kPlaying; };
    EXPECT_FLOAT_EQ(scene.getLatestTime(), 1.25f);
    // At 0.1 s only the time-0 marker has started.
    scene.update(0.1f);
    EXPECT_TRUE(playing("idle"));
    EXPECT_FALSE(playing("blink"));
    // Four more steps bring the total to 0.5 s, blink's time, but not yet shine's 1.25 s.
    for (int i = 0; i < 4; ++i) scene.update(0.1f);
    EXPECT_TRUE(playing("blink"));
    EXPECT_FALSE(playing("shine_G"));
    // Eight more steps reach about 1.3 s, past 1.25, so shine_G plays; after that the elapsed time
    // stays where it stopped even through ten more updates.
    for (int i = 0; i < 8; ++i) scene.update(0.1f);
    EXPECT_TRUE(playing("shine_G"));
    const float stopped = scene.getElapsed();
    EXPECT_GT(stopped, 1.25f);
    for (int i = 0; i < 10; ++i) scene.update(0.1f);
    EXPECT_FLOAT_EQ(scene.getElapsed(), stopped);

    // A clone starts over and plays its time-0 markers while it is made.
    root->findMarker("idle")->stop(false);
    // idle was just stopped on the original, so finding it playing on the clone shows the clone
    // started its time-0 marker itself, with its clock back at 0.
    std::unique_ptr<Drawable> copy(scene.clone());
    auto* cloned = static_cast<SceneDrawable*>(copy.get());
    EXPECT_FLOAT_EQ(cloned->getElapsed(), 0.0f);
    EXPECT_EQ(cloned->getScene()->findMarker("idle")->getState(), AE::Marker::kPlaying);
    EXPECT_NE(cloned->getScene()->findMarker("blink")->getState(), AE::Marker::kPlaying);
}

TEST_F(Drawables, OpacityActivationAndParticleLife) {
    ParticleFXDrawable fx("chip_destroy_fx", 0);
    // Opacity above 1 is clamped to 1, while the negative value below is kept as given.
    fx.setOpacity(3.0f);
    EXPECT_FLOAT_EQ(fx.opacity, 1.0f);
    fx.setOpacity(-1.0f);
    EXPECT_FLOAT_EQ(fx.opacity, -1.0f);

    // Inactive, the effect stands still; active, it runs and ends.
    EXPECT_TRUE(fx.isAlive());
    // Five seconds pass while the effect is inactive and it stays alive.
    fx.update(5.0f);
    EXPECT_TRUE(fx.isAlive());
    fx.setActive(true);
    fx.update(0.016f);
    // The second activation finds the first already recorded in previousActive.
    fx.setActive(true);
    EXPECT_TRUE(fx.previousActive);
    // Two seconds of 60 Hz steps are enough for the active effect to end.
    for (int i = 0; i < 120; ++i) fx.update(1.0f / 60.0f);
    EXPECT_FALSE(fx.isAlive());

    // An effect file with no emitters is not alive from the start.
    ParticleFXDrawable empty("no_emitters_fx", 0);
    EXPECT_FALSE(empty.isAlive());

    // A copy takes its effect only when first used.
    std::unique_ptr<Drawable> copy(fx.clone());
    // The clone holds no effect until isAlive is asked, which creates it.
    EXPECT_EQ(static_cast<ParticleFXDrawable*>(copy.get())->getEffect(), nullptr);
    EXPECT_TRUE(copy->isAlive());
    EXPECT_NE(static_cast<ParticleFXDrawable*>(copy.get())->getEffect(), nullptr);
}

TEST_F(Drawables, MissingPiecesAreFatalWithTheirNames) {
    // Sheet tables that do not exist throw BoardFatalError from both sprite kinds.
    EXPECT_THROW(SpriteDrawable("chips_sprites", "s_no_such_table", 0), BoardFatalError);
    EXPECT_THROW(AnimSpriteDrawable("chips_sprites", "s_no_such_table", 0), BoardFatalError);
    // Whether the scene is loaded by name or handed over by a caller that
    // loaded it, the report names the scene's file and why.
    const std::string scene = "no_such_scene_xml";
    const QV::Vector2<float> at(0.0f, 0.0f);
    // Every way of making a scene drawable or effect is given the same missing scene, either to
    // load by name or as a null scene with that name, and all must report it alike.
    const std::vector<std::pair<const char*, std::function<void()>>> loads = {
        {"a scene drawable", [&] { SceneDrawable(scene, 0, "", ""); }},
        {"an effect by name", [&] { SceneEffect(scene, 0, at, 0.0f, "init"); }},
        {"an effect handed no scene", [&] { SceneEffect(nullptr, scene, 0, at, 0.0f, "init"); }},
        {"a flight by name", [&] { SceneFlyingEffect(scene, 0, at, at, "init"); }},
        {"a flight handed no scene", [&] { SceneFlyingEffect(nullptr, scene, 0, at, at, "init"); }},
    };
    for (const auto& [what, load] : loads) {
        SCOPED_TRACE(what);
        try {
            load();
            ADD_FAILURE() << "no fatal report";
        } catch (const BoardFatalError& e) {
            // The description is compared in full: the scene's name, "not listed" and "missing".
            EXPECT_EQ(e.description, "Failed to load scene 'no_such_scene_xml' (not listed): missing");
        }
    }
    // A scene that loads but lacks what the effect looks up in it: named with its path too.
    const std::string loaded = "schedule_scene_xml";
    // Here the scene loads but lacks the marker or the "#time:" node the effect looks up.
    const struct {
        const char* what;
        std::function<void()> load;
        std::string lack;
    } lacks[] = {
        {"an effect's marker", [&] { SceneEffect(loaded, 0, at, 0.0f, "init"); }, "marker 'init'"},
        {"an effect handed its scene",
         [&] { SceneEffect(AE::loadScene(loaded), loaded, 0, at, 0.0f, "no_such_marker"); }, "marker 'no_such_marker'"},
        {"a flight's time", [&] { SceneFlyingEffect(loaded, 0, at, at, "idle"); }, "\"#time:\" node"},
    };
    for (const auto& c : lacks) {
        SCOPED_TRACE(c.what);
        try {
            c.load();
            ADD_FAILURE() << "no fatal report";
        } catch (const BoardFatalError& e) {
            // The message must begin with the scene's name and an opening parenthesis before an
            // absolute path; only its start and end are compared, leaving the directories between
            // them free.
            EXPECT_EQ(e.description.rfind("Scene 'schedule_scene_xml' (/", 0), 0u) << e.description;
            const std::string tail = "/test/schedule_scene.xml) has no " + c.lack;
            // The size check keeps the start position handed to compare inside the string.
            EXPECT_TRUE(e.description.size() > tail.size() &&
                        e.description.compare(e.description.size() - tail.size(), tail.size(), tail) == 0)
                << e.description;
        }
    }
}

TEST_F(Drawables, SpriteDrawsCellSizedWithCornerAlphasAndClip) {
    // Cell size 40 makes the sprite draw at 40x40; the test sets it back to 0 at its end so later
    // tests see the earlier value.
    setDrawableCellSize(40);
    SpriteDrawable chip("chips_sprites", "s_chip_R", 0);
    chip.cornerAlpha[1] = 0.5f;
    chip.cornerAlpha[3] = 0.0f;
    chip.setOpacity(0.5f);
    chip.clipEnabled = true;
    chip.clipRect = QV::Rect(0, 0, 30, 30);
    world.world.frame([&] {
        chip.draw(100, 60);
        QV::Sprite* s = chip.getSprite();
        EXPECT_EQ(s->getSize(), QV::Vector2<float>(40.0f, 40.0f));
        EXPECT_EQ(s->getPosition(), QV::Vector2<float>(100.0f, 60.0f));
        EXPECT_TRUE(s->mClip);
        // Opacity 0.5 gives alpha 127 on vertex 0; corner 1 at 0.5 gives 63 (0.5 x 0.5 x 255,
        // truncated); vertex mSizeX + 2 is expected to carry corner 3's alpha of 0.
        EXPECT_EQ(s->vertexColor(0).a, 127);
        EXPECT_EQ(s->vertexColor(1).a, 63);
        EXPECT_EQ(s->vertexColor(s->mSizeX + 2).a, 0);
    });
    // Copies keep the layer and the restart flag, nothing else.
    chip.layer = 6;
    chip.setRestartOnActivation(false);
    std::unique_ptr<Drawable> copy(chip.clone());
    EXPECT_EQ(copy->layer, 6);
    EXPECT_FALSE(copy->restartOnActivation);
    // The copy has opacity back at 1 and clipping off, even though the original set both.
    EXPECT_FLOAT_EQ(copy->opacity, 1.0f);
    EXPECT_FALSE(copy->clipEnabled);
    setDrawableCellSize(0);
}

TEST_F(Drawables, AnimatedSpriteRewindsOnActivationChangesOnlyWithItsFlag) {
    AnimSpriteDrawable glint("chips_sprites", "s_glint", 0);
    QV::Animation* animation = glint.getAnimation();
    EXPECT_TRUE(animation->mLoop);
    // Time spent while inactive; activating inside the frame rewinds the animation to 0 and starts
    // it.
    glint.update(0.2f);
    world.world.frame([&] {
        glint.setActive(true);
        glint.draw(0, 0);
        EXPECT_FLOAT_EQ(animation->mTime, 0.0f);
        EXPECT_TRUE(animation->mPlaying);
        glint.update(0.2f);
        // Deactivating rewinds again and stops the animation.
        glint.setActive(false);
        glint.draw(0, 0);
        EXPECT_FLOAT_EQ(animation->mTime, 0.0f);
        EXPECT_FALSE(animation->mPlaying);
    });
    AnimSpriteDrawable steady("chips_sprites", "s_glint", 0);
    // With the flag off, activation keeps the 0.2 s already played.
    steady.setRestartOnActivation(false);
    steady.update(0.2f);
    world.world.frame([&] {
        steady.setActive(true);
        steady.draw(0, 0);
    });
    EXPECT_FLOAT_EQ(steady.getAnimation()->mTime, 0.2f);
    // A copy runs its own animation on its own sprite.
    std::unique_ptr<Drawable> copy(steady.clone());
    auto* copied = static_cast<AnimSpriteDrawable*>(copy.get());
    EXPECT_NE(copied->getSprite(), steady.getSprite());
    // Only the copy advances 0.14 s, and its first frame moves while the original's does not, so
    // the two do not share a sprite.
    copied->update(0.14f);
    EXPECT_NE(copied->getSprite()->mFrames[0].left, steady.getSprite()->mFrames[0].left);
}

}  // namespace
