/*
 * Tests the scene XML reader: each test builds scene text with the scenetest helpers, serves it by
 * name through a SceneWorld, loads it with AE::loadScene or a SceneXmlReader, then checks the node
 * tree, timelines, markers, dropped objects and the world's log. Timeline getters take a key
 * index, not a frame number: for frames 0 and 10, index 1 is frame 10. Roots from loadScene are
 * held in unique_ptr. Roots from loadFromMemory are deleted by hand. The world must exist while a
 * scene loads and must outlive the tree built from it.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include "animationeditor/marker.h"
#include "animationeditor/movie_camera.h"
#include "animationeditor/particle_scene_node.h"
#include "animationeditor/scene_registry.h"
#include "animationeditor/scene_xml_reader.h"
#include "animationeditor/sound_scene_node.h"
#include "animationeditor/sprite_scene_node.h"
#include "animationeditor/text_scene_node.h"
#include "animationeditor/vector_stream.h"
#include "scene_world.h"

namespace {

using AE::ISceneNode;
using scenetest::Obj;
using scenetest::sceneXml;

// AE::loadScene returns a raw root that the caller owns. Wrapping it frees each tree at the end of
// its test, and a failed load gives an empty pointer that tests compare with nullptr.
std::unique_ptr<ISceneNode> load(const std::string& name) { return std::unique_ptr<ISceneNode>(AE::loadScene(name)); }

// Loads one scene text through the file system.
struct OneScene {
    // Members initialise in declaration order, so the world is set up before load runs and finds
    // "test_xml". They are destroyed in reverse order, so the tree is freed before the world goes
    // away.
    explicit OneScene(const std::string& text) : world({{"test_xml", text}}), root(load("test_xml")) {}
    scenetest::SceneWorld world;
    std::unique_ptr<ISceneNode> root;
};

// Checks that the root takes the file's name and that an object of the unknown type "Unknown"
// becomes a plain node. It also checks that the "Other" element in the extra text adds no child,
// since the root keeps two. The marker's "/a" path resolves to the first child, with its "to" of
// 10.
TEST(SceneXmlReader, BuildsOneNodePerObjectWithChildsRuleAndSceneMarkers) {
    Obj first = scenetest::obj("", "a");
    first.childs = {scenetest::obj("", "a1")};
    // An element of another name after the first child object is read as an object too.
    std::string text = sceneXml({first, scenetest::obj("Unknown", "b")},
                                "<!-- note --><Other name=\"c\"/>" "<markers>" +
                                    scenetest::markerXml("show", {"path=\"/a\" from=\"0\" to=\"10\""}) + "</markers>");
    // This splice depends on sceneXml writing "a1" exactly as this text. If it does not, find
    // returns npos and replace throws std::out_of_range.
    const std::string childs = "<Object name=\"a1\" ></Object>";
    text.replace(text.find(childs), childs.size(), childs + "<Thing name=\"a2\"/>");
    OneScene scene(text);
    ASSERT_TRUE(scene.root);
    EXPECT_EQ(scene.root->mName, "test_xml");
    EXPECT_EQ(scene.root->mFileName, "test_xml");
    ASSERT_EQ(scene.root->mChildren.size(), 2u);
    EXPECT_EQ(scene.root->mChildren[0]->mName, "a");
    EXPECT_EQ(scene.root->mChildren[1]->mName, "b");
    EXPECT_EQ(scene.root->mChildren[1]->getType(), AE::kPlainNode);
    ASSERT_EQ(scene.root->mChildren[0]->mChildren.size(), 2u);
    EXPECT_EQ(scene.root->mChildren[0]->mChildren[1]->mName, "a2");
    AE::Marker* marker = scene.root->findMarker("show");
    ASSERT_NE(marker, nullptr);
    ASSERT_EQ(marker->mEntries.size(), 1u);
    EXPECT_EQ(marker->mEntries[0]->node, scene.root->mChildren[0]);
    EXPECT_EQ(marker->mEntries[0]->toFrame, 10);
}

// "bad_xml" leaves an Object unclosed and "nowhere_xml" is not served, so both loads give null.
// Two loads of the same good file build two separate roots, and each one is listed by
// AE::liveScenes.
TEST(SceneXmlReader, MissingOrMalformedFilesGiveNullAndTwoLoadsGiveTwoLiveTrees) {
    scenetest::SceneWorld world({{"good_xml", sceneXml({scenetest::obj("", "a")})}, {"bad_xml", "<Scene><Object></Scene>"}});
    EXPECT_EQ(load("bad_xml"), nullptr);
    EXPECT_EQ(load("nowhere_xml"), nullptr);
    std::unique_ptr<ISceneNode> one = load("good_xml");
    std::unique_ptr<ISceneNode> two = load("good_xml");
    ASSERT_TRUE(one && two);
    EXPECT_NE(one.get(), two.get());
    const std::vector<ISceneNode*> live = AE::liveScenes();
    EXPECT_NE(std::find(live.begin(), live.end(), one.get()), live.end());
    EXPECT_NE(std::find(live.begin(), live.end(), two.get()), live.end());
    // A file without a "Scene" element is a root without children.
    AE::SceneXmlReader reader;
    ISceneNode* root = nullptr;
    const std::string text = "<Other/>";
    ASSERT_TRUE(reader.loadFromMemory(root, "x_xml", text.data(), text.size()));
    EXPECT_TRUE(root->mChildren.empty());
    delete root;
}

// Every walk of a tree recurses: objects nested past the limit are skipped
// and reported once instead of exhausting the stack.
TEST(SceneXmlReader, ObjectsNestedTooDeeplyAreSkipped) {
    // The text opens depth Object/Childs pairs and then closes them all, which makes one chain
    // that is 50 objects deeper than the limit.
    std::string text = "<Scene>";
    const int depth = AE::SceneXmlReader::kMaxObjectDepth + 50;
    for (int i = 0; i < depth; ++i) text += "<Object name=\"n\"><Childs>";
    for (int i = 0; i < depth; ++i) text += "</Childs></Object>";
    text += "</Scene>";
    OneScene scene(text);
    ASSERT_TRUE(scene.root);
    int levels = 0;
    // Walks along first children starting at the root. With the limit at k, the root and objects 1
    // to k-1 each have a child and object k has none, so levels ends at k.
    for (ISceneNode* n = scene.root.get(); !n->mChildren.empty(); n = n->mChildren[0]) ++levels;
    EXPECT_EQ(levels, AE::SceneXmlReader::kMaxObjectDepth);
    // The expected text writes out 256, so changing kMaxObjectDepth means changing this string
    // too. The count of 1 shows that one warning covers all 50 skipped levels.
    EXPECT_EQ(scene.world.log().count("WARNING: Scene 'test_xml' nests objects deeper than 256 levels; the deeper "
                                      "ones are skipped"),
              1);
}

TEST(SceneXmlReader, ReadsFrameNumbersBoolsAndColoursAsTheAttributeConversionsDo) {
    struct Case {
        std::string startFrame;  // raw attribute text, "-" for none
        int frame;
    };
    // "0x18" giving 24 shows that hexadecimal is accepted, and " 12" shows that leading space is
    // skipped. "-" leaves out StartFrame, which then defaults to 0, and "7.9" is cut down to 7.
    for (const Case& c : std::vector<Case>{{"0x18", 24}, {" 12", 12}, {"-", 0}, {"7.9", 7}}) {
        Obj o = scenetest::obj("", "n");
        const std::string start = c.startFrame == "-" ? "" : "StartFrame=\"" + c.startFrame + "\"";
        o.frames = {start + "|" + scenetest::keyAttrs(1, 2)};
        OneScene scene(sceneXml({o}));
        ASSERT_TRUE(scene.root) << c.startFrame;
        EXPECT_EQ(scene.root->mChildren[0]->getKeyFrames(), std::vector<int32_t>{c.frame}) << c.startFrame;
    }
    struct BoolCase {
        std::string text;
        bool enabled;
    };
    // True, yes, 1 and Y read as enabled. False, 0, no and the empty string read as disabled.
    for (const BoolCase& c : std::vector<BoolCase>{{"True", true}, {"yes", true}, {"1", true}, {"Y", true},
                                                   {"false", false}, {"0", false}, {"no", false}, {"", false}}) {
        OneScene scene(sceneXml({scenetest::obj("", "n", "Enable=\"" + c.text + "\"")}));
        EXPECT_EQ(scene.root->mChildren[0]->mEnabled, c.enabled) << c.text;
    }
    // Channels are scaled by 255 and truncated: G 0.5 × 255 = 127.5 becomes 127.
    OneScene colour(sceneXml({scenetest::obj("", "n", "R=\"1\" G=\"0.5\" B=\"0\" A=\"1\" Enable=\"1\"")}));
    const QV::Color c = colour.root->mChildren[0]->mColor;
    EXPECT_EQ(c.r, 255);
    EXPECT_EQ(c.g, 127);
    EXPECT_EQ(c.b, 0);
    EXPECT_EQ(c.a, 255);
}

// A plain object with no "Enable" is disabled and has parallax on by default, while a camera has
// parallax off. A frame that leaves out scaleX keys it as 0. Shear is decided frame by frame here:
// frame 0 has no shear00 and keys the identity, while frame 10 has one and keys its given values,
// so shear10, which it leaves out, reads 0.
TEST(SceneXmlReader, PlainObjectDefaultsAndKeys) {
    Obj plain = scenetest::obj("", "plain", "X=\"5\"");
    // keyAttrs(x, y) supplies the position pair, and its second value lands on posY, as the
    // out-of-order test below relies on.
    plain.frames = {"StartFrame=\"0\"|X=\"3\" Y=\"4\" scaleY=\"1\"", "StartFrame=\"10\"|" + scenetest::keyAttrs(6, 8) +
                                                                          " shear00=\"1\" shear01=\"0.5\" shear11=\"1\""};
    Obj camera = scenetest::obj("MovieCamera", "cam", "Enable=\"1\"");
    OneScene scene(sceneXml({plain, camera}));
    ISceneNode* p = scene.root->findNode("plain");
    ISceneNode* cam = scene.root->findNode("cam");
    ASSERT_TRUE(p && cam);
    EXPECT_FALSE(p->mEnabled);  // no "Enable"
    EXPECT_TRUE(p->mParallax);  // no "ParallaxEnabled"
    EXPECT_FALSE(cam->mParallax);
    AE::NodeTimeline& t = *p->mTimeline;
    EXPECT_EQ(t.getFloatKey("scaleX", 0).value, 0.0f);  // the node vanishes at that frame
    EXPECT_EQ(t.getFloatKey("posX", 0).value, 3.0f);
    // Without "shear00" a frame keys the identity; with it, the four values.
    EXPECT_EQ(t.getFloatKey("shear00", 0).value, 1.0f);
    EXPECT_EQ(t.getFloatKey("shear01", 1).value, 0.5f);
    EXPECT_EQ(t.getFloatKey("shear10", 1).value, 0.0f);
}

// The entries, in order, are: empty path with name x (dropped), x from 2 (kept), x from 3 (dropped
// as a second entry for x), /y looped (kept), nobody (not found), twin (kept) and holder (kept).
// That leaves four entries.
TEST(SceneXmlReader, MarkerEntriesFindNodesByPathOrNameAndKeepTheFirstOfANode) {
    Obj holder = scenetest::obj("", "holder");
    Obj nest = scenetest::obj("", "nest");
    nest.childs = {scenetest::obj("", "twin")};
    holder.childs = {nest, scenetest::obj("", "x"), scenetest::obj("", "y"), scenetest::obj("", "twin")};
    holder.extra = "<markers>" +
                   scenetest::markerXml("m", {"path=\"\" name=\"x\" from=\"1\"", "name=\"x\" from=\"2\"",
                                              "name=\"x\" from=\"3\"", "path=\"/y\" looped=\"yes\"",
                                              "name=\"nobody\"", "name=\"twin\" from=\"4\"",
                                              "name=\"holder\" from=\"5\""}) +
                   "</markers>";
    OneScene scene(sceneXml({holder}));
    ISceneNode* h = scene.root->findNode("holder");
    AE::Marker* m = h->findMarker("m");
    ASSERT_NE(m, nullptr);
    // The empty path is looked up as a path (finding nothing), not by its
    // name "x"; "x" by name then keeps its first entry only.
    // A name held twice is the nearer node's, breadth first; the owner's own name is the owner.
    ASSERT_EQ(m->mEntries.size(), 4u);
    EXPECT_EQ(m->mEntries[0]->node, h->findNode("x"));
    EXPECT_EQ(m->mEntries[0]->fromFrame, 2);
    EXPECT_EQ(m->mEntries[1]->node, h->findNode("y"));
    EXPECT_TRUE(m->mEntries[1]->looped);
    // "twin" resolves to the holder's direct child at index 3, not to the deeper twin inside
    // "nest".
    EXPECT_EQ(m->mEntries[2]->node, h->mChildren[3]);
    EXPECT_EQ(m->mEntries[3]->node, h);
}

// Sprites whose picture or table fails to load are dropped from the tree together with their
// children. "pic" shows how clip and shear are keyed, and "strip" shows how a frame table is read.
TEST(SceneXmlReader, SpriteObjects) {
    Obj missing = scenetest::obj("Sprite", "gone", "Enable=\"1\"", {}, "", "filename=\"nothing_png\" tablename=\"default\"");
    missing.childs = {scenetest::obj("", "lost")};
    Obj picture = scenetest::obj("Sprite", "pic", "Enable=\"1\" clipEnabled=\"1\" clipRectL=\"1\" clipRectT=\"2\" clipRectR=\"30\" clipRectB=\"40\"",
                {"StartFrame=\"0\"|" + scenetest::keyAttrs(0, 0, "shear01=\"0.5\" shear00=\"1\" shear11=\"1\""),
                 "StartFrame=\"5\"|" + scenetest::keyAttrs(0, 0, "clipEnabled=\"0\" clipRectR=\"9\""),
                 "StartFrame=\"9\"|" + scenetest::keyAttrs(0, 0)},
                "", "filename=\"pic_png\" tablename=\"default\"");
    Obj strip = scenetest::obj("Sprite", "strip", "Enable=\"1\" shear00=\"1\" shear11=\"1\"",
              {"StartFrame=\"0\"|" + scenetest::keyAttrs(0, 0, "frameIndex=\"2\" shear01=\"0.25\" shear00=\"1\" shear11=\"1\""),
               "StartFrame=\"4\"|" + scenetest::keyAttrs(0, 0, "frameIndex=\"5\"")},
              "", "filename=\"frames_sprites\" tablename=\"strip\"");
    Obj badTable = scenetest::obj("Sprite", "bad", "", {}, "", "filename=\"frames_sprites\" tablename=\"nope\"");
    Obj holder = scenetest::obj("", "holder");
    holder.childs = {badTable};
    OneScene scene(sceneXml({missing, picture, strip, holder}));
    ASSERT_TRUE(scene.root);
    EXPECT_EQ(scene.root->findNode("gone"), nullptr);
    EXPECT_EQ(scene.root->findNode("lost"), nullptr);
    EXPECT_EQ(scene.root->findNode("bad"), nullptr);
    // One error line each, with why, however often the scene is loaded.
    EXPECT_TRUE(scene.world.log().has("ERROR: Failed to create sprite from nothing_png: no package lists it"));
    // The part of the message inside the parentheses is not checked, so the message is matched as
    // two substrings on either side of it.
    EXPECT_EQ(scene.world.log().countContaining("ERROR: Failed to load sprite frames_sprites nope: 'frames_sprites' ("), 1);
    EXPECT_EQ(scene.world.log().countContaining("): no table \"nope\""), 1);
    // The tree from this second load is freed at once. The load is there only to show that the
    // same failures do not log again.
    load("test_xml");
    EXPECT_EQ(scene.world.log().countContaining("nothing_png"), 1);
    EXPECT_EQ(scene.world.log().countContaining("nope"), 1);
    // For a caller to judge what it cannot go without: each object left out,
    // where it was, what it held and why.
    std::vector<AE::DroppedObject> dropped;
    // This overload also fills a list of dropped objects, one record for each dropped subtree. Its
    // ancestor names, dropped names and reason are checked below.
    const auto again = std::unique_ptr<ISceneNode>(AE::loadScene("test_xml", nullptr, &dropped));
    ASSERT_NE(again, nullptr);
    EXPECT_NE(again->findNode("holder"), nullptr);
    ASSERT_EQ(dropped.size(), 2u);
    EXPECT_TRUE(dropped[0].ancestors.empty());
    EXPECT_EQ(dropped[0].names, (std::vector<std::string>{"gone", "lost"}));
    EXPECT_EQ(dropped[0].why, "its picture 'nothing_png' does not load: no package lists it");
    EXPECT_EQ(dropped[1].ancestors, std::vector<std::string>{"holder"});
    EXPECT_EQ(dropped[1].names, std::vector<std::string>{"bad"});
    EXPECT_EQ(dropped[1].why.rfind("its sprite 'nope' does not load: 'frames_sprites' (", 0), 0u) << dropped[1].why;
    // findDropped matches a dropped name such as "lost" and also an ancestor name such as
    // "holder". It returns null for an object that loaded.
    EXPECT_EQ(AE::findDropped(dropped, "lost"), &dropped[0]);
    EXPECT_EQ(AE::findDropped(dropped, "holder"), &dropped[1]);
    EXPECT_EQ(AE::findDropped(dropped, "pic"), nullptr);
    EXPECT_EQ(scene.world.log().countContaining("nope"), 1);

    auto* pic = dynamic_cast<AE::SpriteSceneNode*>(scene.root->findNode("pic"));
    ASSERT_NE(pic, nullptr);
    EXPECT_EQ(pic->getSize().x, 64.0f);
    EXPECT_EQ(pic->mFileName, "pic_png");
    AE::NodeTimeline& t = *pic->mTimeline;
    // "Parameters" has no "shear00": the frames key the identity whatever they carry.
    EXPECT_EQ(t.getFloatKey("shear01", 0).value, 0.0f);
    // The first frame takes the clip of "Parameters", the third repeats the second's.
    EXPECT_TRUE(t.getBoolKey("clipEnabled", 0).value);
    EXPECT_EQ(t.getFloatKey("clipRectB", 0).value, 40.0f);
    // Index 2 is frame 9, which has no clip attributes, so it repeats frame 5's disabled clip with
    // its right edge of 9.
    EXPECT_FALSE(t.getBoolKey("clipEnabled", 2).value);
    EXPECT_EQ(t.getFloatKey("clipRectR", 2).value, 9.0f);

    auto* s = dynamic_cast<AE::SpriteSceneNode*>(scene.root->findNode("strip"));
    ASSERT_NE(s, nullptr);
    // The "strip" table yields three frames, with sources 0, 1 and 2, and frame 1 starts at x 16.
    ASSERT_EQ(s->frameCount(), 3u);
    EXPECT_EQ(s->mFrameSources, (std::vector<int32_t>{0, 1, 2}));
    EXPECT_EQ(s->frameRect(1).left, 16.0f);
    EXPECT_EQ(s->mTimeline->getIntKey("frameIndex", 0).value, 2);
    // A frameIndex outside 0 to 2 is keyed as 0.
    EXPECT_EQ(s->mTimeline->getIntKey("frameIndex", 1).value, 0);  // 5 is past the three frames
    EXPECT_EQ(s->mTimeline->getFloatKey("shear01", 0).value, 0.25f);
}

// Records the name of each effect that a reader reports it could not make, so the test can check
// exactly which names came through the listener.
struct EffectListener : AE::MissingEffectListener {
    void onMissingEffect(AE::SceneXmlReader&, const std::string& name) override { names.push_back(name); }
    std::vector<std::string> names;
};

// Covers particle, sound, camera and text objects. Unlike a sprite, a particle object whose effect
// is missing stays in the tree with a null effect, and the reader's listeners are told its file
// name.
TEST(SceneXmlReader, ParticleCameraSoundAndTextObjects) {
    Obj gray = scenetest::obj("ParticleFX", "gray", "Enable=\"1\" color=\"128\"", {}, "", "filename=\"particle_burst_fx\"");
    Obj quiet = scenetest::obj("Sound", "quiet", "R=\"0.5\" G=\"0.5\" B=\"0.5\" A=\"0.5\"", {}, "", "filename=\"tone_sound\"");
    Obj fx = scenetest::obj("ParticleFX", "fx", "Enable=\"1\" color=\"128\" emitCoef=\"2\"",
           {"StartFrame=\"0\"|" + scenetest::keyAttrs(1, 2, "emitCoef=\"3\" play=\"1\"")}, "",
           "filename=\"particle_burst_fx\"");
    Obj white = scenetest::obj("ParticleFX", "white", "Enable=\"1\"", {}, "", "filename=\"particle_burst_fx\"");
    Obj camera = scenetest::obj("MovieCamera", "cam", "Enable=\"1\" ParallaxEnabled=\"0\" parallaxEnable=\"1\"",
               {"StartFrame=\"0\"|X=\"1\" scaleX=\"1\" scaleY=\"1\"", "StartFrame=\"10\"|X=\"2\" scaleX=\"1\" scaleY=\"1\""},
               "", "", {}, "<Activationframes><Attribute startFrame=\"10\"/><Attribute startFrame=\"7\"/></Activationframes>");
    Obj sound = scenetest::obj("Sound", "snd", "Enable=\"1\" Volume=\"0.5\" R=\"0.5\" G=\"0.5\" B=\"0.5\" A=\"0.5\"",
              {"StartFrame=\"0\"|R=\"1\" G=\"1\" B=\"1\" A=\"1\" playSound=\"1\" Volume=\"0.25\""}, "",
              "filename=\"tone_sound\"");
    Obj text = scenetest::obj("Text", "txt", "Enable=\"1\" Text=\"Hello\" TextAreaX=\"90\" TextAreaY=\"20\" MaxChar=\"4\"",
             {"StartFrame=\"0\"|" + scenetest::keyAttrs(0, 0, "bezierCoeffScaleX=\"0.3\" bezierCoeffScaleY=\"0.6\" XCoeff=\"0.5\" HAlign=\"2\" TextAreaX=\"90\" TextAreaY=\"20\"")});
    std::string xml = sceneXml({fx, white, gray, camera, sound, quiet, text});
    scenetest::SceneWorld world({{"test_xml", xml}});
    // A reader with a listener hears of the effect that cannot be made.
    std::string missingText = sceneXml({scenetest::obj("ParticleFX", "none", "", {}, "", "filename=\"no_fx\"")});
    AE::SceneXmlReader reader;
    EffectListener listener;
    reader.mMissingEffectListeners.push_back(&listener);
    ISceneNode* missingRoot = nullptr;
    ASSERT_TRUE(reader.loadFromMemory(missingRoot, "m_xml", missingText.data(), missingText.size()));
    EXPECT_EQ(listener.names, std::vector<std::string>{"no_fx"});
    EXPECT_EQ(static_cast<AE::ParticleSceneNode*>(missingRoot->mChildren[0])->mParticleFX, nullptr);
    delete missingRoot;

    std::unique_ptr<ISceneNode> root = load("test_xml");
    ASSERT_TRUE(root);
    auto* p = dynamic_cast<AE::ParticleSceneNode*>(root->findNode("fx"));
    ASSERT_TRUE(p && p->mParticleFX);
    // A single "color" of 128 sets all four bytes, alpha included. With no colour given, every
    // byte defaults to 255.
    EXPECT_EQ(root->findNode("gray")->mColor, QV::Color::fromBytes(128, 128, 128, 128));
    EXPECT_EQ(root->findNode("white")->mColor, QV::Color::fromBytes(255, 255, 255, 255));
    // The frame's emitCoef of 3 is keyed in place of the 2 given in "Parameters".
    EXPECT_EQ(p->mTimeline->getFloatKey("emitCoef", 0).value, 3.0f);
    EXPECT_EQ(p->mTimeline->getFloatKey("scaleX", 0).value, 1.0f);

    auto* cam = dynamic_cast<AE::MovieCamera*>(root->findNode("cam"));
    ASSERT_NE(cam, nullptr);
    EXPECT_FALSE(cam->mParallax);  // "ParallaxEnabled" wins over "parallaxEnable"
    // Activation frame 7 is left out because the camera's key frames are 0 and 10 only.
    EXPECT_EQ(cam->getActivationFrames(), std::vector<int32_t>{10});

    auto* snd = dynamic_cast<AE::SoundSceneNode*>(root->findNode("snd"));
    ASSERT_NE(snd, nullptr);
    // The sound's frame colour of 1,1,1,1 becomes the "color" key. playSound and Volume become the
    // "play" and "volume" keys.
    EXPECT_EQ(snd->mTimeline->getColorKey("color", 0).value, QV::Color::fromBytes(255, 255, 255, 255));
    EXPECT_EQ(root->findNode("quiet")->mColor, QV::Color(0.5f, 0.5f, 0.5f, 0.5f));
    EXPECT_EQ(snd->mTimeline->getIntKey("play", 0).value, 1);
    EXPECT_EQ(snd->mTimeline->getFloatKey("volume", 0).value, 0.25f);

    auto* txt = dynamic_cast<AE::TextSceneNode*>(root->findNode("txt"));
    ASSERT_NE(txt, nullptr);
    // Text is held as UTF-16. TextAreaX and TextAreaY give the size, and bezierCoeffScaleX and
    // bezierCoeffScaleY set the bezier coefficients of the scale keys.
    EXPECT_EQ(txt->mText, u"Hello");
    EXPECT_EQ(txt->getSize(), QV::Vector2<float>(90.0f, 20.0f));
    EXPECT_EQ(txt->mTimeline->getFloatKey("scaleX", 0).bezierCoeff, 0.3f);
    EXPECT_EQ(txt->mTimeline->getFloatKey("scaleY", 0).bezierCoeff, 0.6f);
    EXPECT_EQ(txt->mTimeline->getIntKey("halign", 0).value, 2);
    EXPECT_EQ(txt->mTimeline->getFloatKey("xcoeff", 0).value, 0.5f);
}

// Many sprites naming a table that does not load, or a script that is not
// there, among sprites of a table that loads from the same script: each bad
// one dropped with its reason, the rest of the tree as it would be without
// them, one line a reason, on the first load and on the next.
TEST(SceneXmlReader, ManySpritesOfTablesThatDoNotLoadAreEachDroppedWithOneLine) {
    // Even holders name an unlisted script and odd holders name a missing table, each beside a
    // good sprite from "frames_sprites".
    const int kHolders = 60;
    std::vector<Obj> objects;
    for (int i = 0; i < kHolders; ++i) {
        const std::string n = std::to_string(i);
        Obj holder = scenetest::obj("", "h" + n);
        const std::string bad =
            i % 2 ? "filename=\"frames_sprites\" tablename=\"nope\"" : "filename=\"none_sprites\" tablename=\"strip\"";
        holder.childs = {
            scenetest::obj("Sprite", "bad" + n, "", {}, "", bad),
            scenetest::obj("Sprite", "ok" + n, "", {}, "", "filename=\"frames_sprites\" tablename=\"strip\"")};
        objects.push_back(holder);
    }
    OneScene scene(sceneXml(objects));
    // Two passes show that a second load drops the same objects, with the same reasons, and adds
    // no log lines.
    for (int pass = 0; pass < 2; ++pass) {
        SCOPED_TRACE(pass);
        std::vector<AE::DroppedObject> dropped;
        std::unique_ptr<ISceneNode> root(AE::loadScene("test_xml", nullptr, &dropped));
        ASSERT_NE(root, nullptr);
        ASSERT_EQ(root->mChildren.size(), size_t(kHolders));
        ASSERT_EQ(dropped.size(), size_t(kHolders));
        for (int i = 0; i < kHolders; ++i) {
            const std::string n = std::to_string(i);
            const ISceneNode* holder = root->mChildren[i];
            EXPECT_EQ(holder->mName, "h" + n);
            ASSERT_EQ(holder->mChildren.size(), 1u);
            EXPECT_EQ(holder->mChildren[0]->mName, "ok" + n);
            EXPECT_EQ(holder->mChildren[0]->getType(), AE::kSpriteNode);
            EXPECT_EQ(dropped[i].names, std::vector<std::string>{"bad" + n});
            EXPECT_EQ(dropped[i].ancestors, std::vector<std::string>{"h" + n});
            // Every even index shares the reason of index 0 and every odd index shares that of
            // index 1.
            EXPECT_EQ(dropped[i].why, dropped[i % 2].why);
        }
        EXPECT_EQ(dropped[0].why, "its sprite 'strip' does not load: 'none_sprites' (not listed): missing");
        EXPECT_EQ(dropped[1].why.rfind("its sprite 'nope' does not load: 'frames_sprites' (", 0), 0u) << dropped[1].why;
        EXPECT_EQ(
            scene.world.log().count("ERROR: Failed to load sprite none_sprites strip: 'none_sprites' (not listed): "
                                    "missing"),
            1);
        EXPECT_EQ(
            scene.world.log().countContaining("ERROR: Failed to load sprite frames_sprites nope: 'frames_sprites' ("),
            1);
        // Sixty failures over two passes produce only two log lines, one for each distinct reason.
        EXPECT_EQ(scene.world.log().countContaining("ERROR: Failed to load sprite"), 2);
    }
}

// Frames in any order, with repeats, load as the same frames given once each
// in order: keys sorted as frame numbers without sign (-1 last), a repeated
// frame holding the values of its last "frame" element; activation frames
// sorted, once each, key frames only. Every kind, compared by its snapshot.
TEST(SceneXmlReader, FramesOutOfOrderLoadAsInOrderAndARepeatedFrameKeepsItsLast) {
    struct Kind {
        std::string type, attrs, params, more;  // `more`: per-frame attributes of the kind
    };
    const std::vector<Kind> kinds = {
        {"", "", "", ""},
        {"Sprite", "filename=\"pic_png\" tablename=\"default\"", "Enable=\"1\"",
         "BlendMode=\"1\" texX=\"3\" clipEnabled=\"1\" clipRectR=\"7\" animFrameIndex=\"1\""},
        {"ParticleFX", "filename=\"particle_burst_fx\"", "Enable=\"1\"", "emitCoef=\"2\" play=\"1\""},
        {"Sound", "filename=\"tone_sound\"", "Enable=\"1\"", "playSound=\"1\" Volume=\"0.5\""},
        {"MovieCamera", "", "Enable=\"1\"", ""},
        {"Text", "", "Enable=\"1\" Text=\"Hi\"", "XCoeff=\"0.5\" HAlign=\"2\" TextAreaX=\"90\" MaxChar=\"3\""},
    };
    // Each frame's values differ with its number and, for the repeat, with its place.
    auto frame = [](int number, float x, const Kind& kind) {
        return "StartFrame=\"" + std::to_string(number) + "\"|" +
               scenetest::keyAttrs(x, x + 1, "angle=\"" + std::to_string(x * 2) +
                                                 "\" bezierPosEnabled=\"1\" bezierX=\"" + std::to_string(x) +
                                                 "\" shear00=\"1\" shear11=\"1\" " + kind.more);
    };
    // These should come out as {-1, 0, 5, 15}: 7 is not a key frame, the second 15 is a repeat,
    // and the frames sort as signed numbers, unlike the key frames.
    const std::string activations =
        "<Activationframes><Attribute startFrame=\"15\"/><Attribute startFrame=\"5\"/>"
        "<Attribute startFrame=\"7\"/><Attribute startFrame=\"15\"/><Attribute startFrame=\"-1\"/>"
        "<Attribute startFrame=\"0\"/></Activationframes>";
    for (const Kind& kind : kinds) {
        SCOPED_TRACE(kind.type);
        const std::string extra = kind.type == "MovieCamera" ? activations : "";
        const Obj shuffled = scenetest::obj(kind.type, "n", kind.params,
                                            {frame(20, 20, kind), frame(5, 5, kind), frame(10, 1, kind),
                                             frame(-1, 30, kind), frame(0, 0, kind), frame(10, 10, kind),
                                             frame(15, 15, kind)},
                                            "", kind.attrs, {}, extra);
        const Obj ordered = scenetest::obj(kind.type, "n", kind.params,
                                           {frame(0, 0, kind), frame(5, 5, kind), frame(10, 10, kind),
                                            frame(15, 15, kind), frame(20, 20, kind), frame(-1, 30, kind)},
                                           "", kind.attrs, {}, extra);
        // A fresh world is built for each kind. a and b are declared after it, so they are freed
        // first.
        scenetest::SceneWorld world({{"shuffled_xml", sceneXml({shuffled})}, {"ordered_xml", sceneXml({ordered})}});
        std::unique_ptr<ISceneNode> a = load("shuffled_xml");
        std::unique_ptr<ISceneNode> b = load("ordered_xml");
        ASSERT_TRUE(a && b && a->mChildren.size() == 1 && b->mChildren.size() == 1);
        ISceneNode* n = a->mChildren[0];
        EXPECT_EQ(n->getKeyFrames(), (std::vector<int32_t>{0, 5, 10, 15, 20, -1}));
        // Index 2 is frame 10, and the later copy (x 10) gives posY 10 + 1 = 11. Index 5 is frame
        // -1, with x 30, which gives 31.
        EXPECT_EQ(n->mTimeline->getFloatKey("posY", 2).value, 11.0f);
        EXPECT_EQ(n->mTimeline->getFloatKey("posY", 5).value, 31.0f);
        EXPECT_EQ(n->mTimeline->getFloatKey("posX", 2).bezierOffset, 10.0f);
        // Every container holds six keys, which shows that the repeated frame 10 did not add a
        // seventh.
        for (const AE::SceneNodeAnimation::IContainer* c : n->mTimeline->mContainers)
            EXPECT_EQ(c->keyCount(), 6u) << c->name();
        if (auto* camera = dynamic_cast<AE::MovieCamera*>(n))
            EXPECT_EQ(camera->getActivationFrames(), (std::vector<int32_t>{-1, 0, 5, 15}));
        // Writing both nodes out and comparing the bytes checks every stored value at once, not
        // only the keys asserted above.
        std::vector<uint8_t> bytesA, bytesB;
        AE::VectorStream outA(&bytesA), outB(&bytesB);
        n->write(outA, false);
        b->mChildren[0]->write(outB, false);
        EXPECT_EQ(bytesA, bytesB);
    }
}

}  // namespace
