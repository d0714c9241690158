/*
 * Loads the scenes listed in shippedScenes and checks their nodes, pictures and marker runs. For
 * each test the fixture builds a qvtest::SpriteWorld from those files' bytes and a
 * qvtest::ParticleEngine, and scenes are then loaded by name with AE::loadScene. runMarker plays a
 * marker in 1/24 s steps and uses a listener to learn when it ends, so each test can check node
 * state after a marker has finished. Loading, window, effect and cutscene scenes each get one
 * test.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "animationeditor/marker.h"
#include "animationeditor/movie_camera.h"
#include "animationeditor/particle_scene_node.h"
#include "animationeditor/sound_scene_node.h"
#include "animationeditor/sprite_scene_node.h"
#include "animationeditor/text_scene_node.h"
#include "scene_world.h"
#include "support/particle_fixtures.h"
#include "support/temp_dir.h"

namespace {

using AE::ISceneNode;

// Our scenes and what they use, as package "default" lists them.
std::vector<qvtest::SpriteMediaFile> shippedScenes() {
    // QV_SOURCE_DIR is joined to the literal at compile time, and each entry's location is
    // appended to it.
    const std::string media = QV_SOURCE_DIR "/media";
    std::vector<qvtest::SpriteMediaFile> files = {
        {"loading_scene_xml", "/scenes/loading_scene.xml", ""},
        {"window_scene_xml", "/scenes/window_scene.xml", ""},
        {"effect_scene_xml", "/scenes/effect_scene.xml", ""},
        {"cutscene_scene_xml", "/scenes/cutscene_scene.xml", ""},
        {"loading_backdrop_png", "/images/loading_backdrop.png", ""},
        {"loading_panel_png", "/images/loading_panel.png", ""},
        {"chips_png", "/images/board/chips.png", ""},
        {"chips_sprites", "/sprites/chips.lua", ""},
        {"scene_panel_png", "/images/scene_panel.png", ""},
        {"scene_spinner_png", "/images/scene_spinner.png", ""},
        {"scene_dots_png", "/images/scene_dots.png", ""},
        {"scene_sprites", "/sprites/scene_sprites.lua", ""},
        {"scene_sxml", "/sprites/scene_sprites.xml", ""},
        {"demo_badge_png", "/images/demo_badge.png", ""},
        {"demo_banner_png", "/images/demo_banner.png", ""},
        {"particle_burst_fx", "/particles/burst.xml", ""},
        {"particles_sxml", "/particles/particles.xml", ""},
        {"particles_image", "/particles/particles.png", ""},
        {"button_clicked_sound", "/sounds/button_clicked.ogg", ""},
    };
    // Fills each entry's bytes from disk before the list reaches the world.
    for (qvtest::SpriteMediaFile& f : files) f.bytes = qvtest::readFile(media + f.location);
    return files;
}

// Records finished marker names in order, so runMarker can check that exactly one finish, of its
// own marker, occurred.
struct Finished : AE::MarkerListener {
    void onMarkerFinished(AE::Marker* marker) override { names.push_back(marker->getName()); }
    std::vector<std::string> names;
};

class SceneContent : public testing::Test {
protected:
    // EXPECT rather than ASSERT, because gtest's ASSERT cannot return a value. The caller's own
    // ASSERT_TRUE stops the test on null.
    std::unique_ptr<ISceneNode> load(const std::string& name) {
        std::unique_ptr<ISceneNode> root(AE::loadScene(name));
        EXPECT_TRUE(root) << name;
        return root;
    }
    // Runs a marker to its end in steps of 1/24 s; false when it never ends.
    bool runMarker(ISceneNode* root, const std::string& name, int maxSteps = 200) {
        AE::Marker* marker = root->findMarker(name);
        if (!marker) return false;
        Finished finished;
        marker->addListener(&finished);
        root->playMarker(name);
        for (int i = 0; i < maxSteps && finished.names.empty(); ++i) root->update(1.0f / 24.0f);
        // The listener is removed before the local finished goes out of scope.
        marker->removeListener(&finished);
        return finished.names == std::vector<std::string>{name};
    }

    // Built when the fixture is constructed, so the media exists before any test body loads a
    // scene.
    qvtest::SpriteWorld world{shippedScenes()};
    qvtest::ParticleEngine particles;
};

// The board's six chips hop one after another, three frames apart, over and over.
TEST_F(SceneContent, LoadingSceneLoopsWithItsPictures) {
    std::unique_ptr<ISceneNode> root = load("loading_scene_xml");
    ASSERT_TRUE(root);
    for (const char* name : {"backdrop", "panel"}) {
        auto* sprite = dynamic_cast<AE::SpriteSceneNode*>(root->findNode(name));
        ASSERT_NE(sprite, nullptr) << name;
        EXPECT_NE(sprite->mSprite, nullptr) << name;
    }
    EXPECT_NE(dynamic_cast<AE::TextSceneNode*>(root->findNode("#title")), nullptr);
    std::vector<ISceneNode*> chips;
    for (int i = 1; i <= 6; ++i) {
        auto* chip = dynamic_cast<AE::SpriteSceneNode*>(root->findNode("chip" + std::to_string(i)));
        ASSERT_NE(chip, nullptr) << i;
        ASSERT_NE(chip->mSprite, nullptr) << i;
        chips.push_back(chip);
    }
    root->play(true);
    for (int i = 0; i < 36; ++i) root->update(1.0f / 24.0f);  // a loop and a half: frame 12
    // Every chip is still playing after the loop has wrapped once.
    for (ISceneNode* chip : chips) EXPECT_TRUE(chip->mPlaying) << chip->mName;
    EXPECT_FLOAT_EQ(chips[0]->getPosition().y, 8.0f);  // hopped at frame 4, back at rest
    EXPECT_LT(chips[2]->getPosition().y, 8.0f);        // landing
    EXPECT_LT(chips[3]->getPosition().y, chips[2]->getPosition().y);  // in the air
    EXPECT_FLOAT_EQ(chips[5]->getPosition().y, 8.0f);  // waiting for frame 15
}

// The markers run one after another on the same root, each to its end. init leaves alpha 0, show
// brings alpha 255 at scale 1, and hide returns alpha to 0.
TEST_F(SceneContent, WindowSceneShowsAndHidesThroughItsMarkers) {
    std::unique_ptr<ISceneNode> root = load("window_scene_xml");
    ASSERT_TRUE(root);
    ISceneNode* window = root->findNode("window");
    ASSERT_NE(window, nullptr);
    EXPECT_NE(root->findNode("#btnClose"), nullptr);
    ASSERT_TRUE(runMarker(root.get(), "init"));
    EXPECT_EQ(window->mWorldColor.a, 0);
    ASSERT_TRUE(runMarker(root.get(), "show"));
    EXPECT_EQ(window->mWorldColor.a, 255);
    EXPECT_FLOAT_EQ(window->mScale.x, 1.0f);
    ASSERT_TRUE(runMarker(root.get(), "hide"));
    EXPECT_EQ(window->mWorldColor.a, 0);
}

TEST_F(SceneContent, EffectSceneInitPlaysItsSpriteParticlesAndSound) {
    std::unique_ptr<ISceneNode> root = load("effect_scene_xml");
    ASSERT_TRUE(root);
    AE::Marker* init = root->findMarker("init");
    ASSERT_NE(init, nullptr);
    // The init marker must hold three entries, in the order sprite, particle node, sound node.
    ASSERT_EQ(init->getEntries().size(), 3u);
    EXPECT_EQ(init->getEntries()[0]->node->getType(), AE::kSpriteNode);
    EXPECT_EQ(init->getEntries()[1]->node->getType(), AE::kParticleNode);
    EXPECT_EQ(init->getEntries()[2]->node->getType(), AE::kSoundNode);
    auto* burst = static_cast<AE::ParticleSceneNode*>(root->findNode("burst"));
    ASSERT_NE(burst->mParticleFX, nullptr);
    // The marker that starts particles and a sound must still end within runMarker's 200 steps.
    EXPECT_TRUE(runMarker(root.get(), "init"));
}

// The camera is activated only at frame 0. Part 1 ends with it near (200, 0), and part 2 moves its
// y near 100, within half a unit.
TEST_F(SceneContent, CutscenePlaysItsTwoPartsUnderItsCamera) {
    std::unique_ptr<ISceneNode> root = load("cutscene_scene_xml");
    ASSERT_TRUE(root);
    auto* camera = dynamic_cast<AE::MovieCamera*>(root->findNode("camera"));
    ASSERT_NE(camera, nullptr);
    EXPECT_EQ(camera->getActivationFrames(), std::vector<int32_t>{0});
    ASSERT_TRUE(runMarker(root.get(), "#part:1"));
    EXPECT_NEAR(camera->mPosition.x, 200.0f, 0.5f);
    EXPECT_NEAR(camera->mPosition.y, 0.0f, 0.5f);
    ASSERT_TRUE(runMarker(root.get(), "#part:2"));
    EXPECT_NEAR(camera->mPosition.y, 100.0f, 0.5f);
    // While a part plays, its nodes view the world through the camera.
    root->playMarker("#part:1");
    // One step into part 1 is enough for its node to report the movie camera.
    root->update(1.0f / 24.0f);
    EXPECT_EQ(root->findNode("near")->getSceneCamera(), camera);
}

}  // namespace
