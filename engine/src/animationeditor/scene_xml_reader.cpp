/*
 * Builds a scene node tree from scene XML, read through the file system's "default" package or,
 * when that cannot open it, from `name` as a file path. load and loadFromMemory parse into
 * mDocument, then build walks the "Scene" element's "Object" elements depth first. readObject
 * picks a node kind by the "type" attribute, attaches the node to its parent, recurses into
 * "Childs" and then reads that node's markers. Each kind reader fills the node from "Parameters"
 * and, through forEachFrame, adds its key frames from "frames". Objects whose sprite cannot load
 * are left out and recorded in mDropped, and nesting beyond kMaxObjectDepth is cut off and logged
 * once per build.
 */
#include "animationeditor/scene_xml_reader.h"

#include <memory>
#include <utility>
#include <vector>

#include "animationeditor/frame_data.h"
#include "animationeditor/marker.h"
#include "animationeditor/movie_camera.h"
#include "animationeditor/node_paths.h"
#include "animationeditor/particle_scene_node.h"
#include "animationeditor/scene_registry.h"
#include "animationeditor/sound_scene_node.h"
#include "animationeditor/sprite_scene_node.h"
#include "animationeditor/text_scene_node.h"
#include "file.h"
#include "file_system.h"
#include "format_string.h"
#include "log_system.h"
#include "name_index.h"
#include "sprite_manager.h"
#include "ui/wide_string.h"

namespace AE {

namespace {

// An absent or unparsable attribute reads as 0, 0 or false, so a missing value cannot be told from
// an explicit zero without has.
float attrFloat(pugi::xml_node e, const char* name) { return e.attribute(name).as_float(0.0f); }
int attrInt(pugi::xml_node e, const char* name) { return e.attribute(name).as_int(0); }
bool attrBool(pugi::xml_node e, const char* name) { return e.attribute(name).as_bool(false); }
// True whenever the attribute is present, even with an empty value; readers use it where absence
// must mean something other than 0 or false.
bool has(pugi::xml_node e, const char* name) { return static_cast<bool>(e.attribute(name)); }

// The names of an object and of every object under it, as the reader would
// have met them; without recursion, however deep a damaged file nests.
std::vector<std::string> objectNames(pugi::xml_node object) {
    std::vector<std::string> names;
    // A stack instead of recursion; popping the last entry yields names depth first, with later
    // siblings before earlier ones.
    std::vector<pugi::xml_node> pending{object};
    while (!pending.empty()) {
        const pugi::xml_node next = pending.back();
        pending.pop_back();
        names.push_back(next.attribute("name").as_string());
        // Children are taken from the first "Object" under "Childs" through every later element
        // sibling, the same rule readObject uses, so the list matches what would have been read.
        for (pugi::xml_node child = next.child("Childs").child("Object"); child; child = child.next_sibling())
            if (child.type() == pugi::node_element) pending.push_back(child);
    }
    return names;
}

// Each channel reads 0 when its attribute is absent, so an element without colour attributes gives
// all-zero channels, alpha included.
QV::Color attrColor(pugi::xml_node e) {
    return QV::Color(attrFloat(e, "R"), attrFloat(e, "G"), attrFloat(e, "B"), attrFloat(e, "A"));
}

// The four shear entries; each absent one reads 0.
QV::Matrix3 attrShear(pugi::xml_node e) {
    // Only the four shear entries are overwritten; the rest of the matrix keeps its
    // default-constructed values.
    QV::Matrix3 shear;
    shear.m00 = attrFloat(e, "shear00");
    shear.m01 = attrFloat(e, "shear01");
    shear.m10 = attrFloat(e, "shear10");
    shear.m11 = attrFloat(e, "shear11");
    return shear;
}

// Identity when "shear00" is absent.
QV::Matrix3 shearOrIdentity(pugi::xml_node e) { return has(e, "shear00") ? attrShear(e) : QV::Matrix3(); }

// When no log system exists the text is simply dropped.
void logText(const std::string& text) {
    if (QV::LogSystem* log = QV::Singleton<QV::LogSystem>::instancePointer()) log->write(text);
}

// Parameters shared by plain, sprite and text objects, in file order.
void readCommonParameters(ISceneNode* node, pugi::xml_node p) {
    // The node has no parent yet, because readObject attaches it only after the kind reader
    // returns, so these coordinates are set before any parent transform applies.
    node->setWorldX(attrFloat(p, "X"));
    node->setWorldY(attrFloat(p, "Y"));
    node->mPosZ = attrFloat(p, "Z");
    node->setRotation(attrFloat(p, "angle"));
    node->setScaleX(attrFloat(p, "scaleX"));
    node->setScaleY(attrFloat(p, "scaleY"));
    node->mColor = attrColor(p);
    node->mPivotPoint = QV::Vector2<float>(attrFloat(p, "PivotPointX"), attrFloat(p, "PivotPointY"));
    // An absent "Enable" reads false, so the node is disabled.
    node->setEnabled(attrBool(p, "Enable"));
    // Unlike the other flags, parallax defaults to on when the attribute is absent.
    node->mParallax = has(p, "ParallaxEnabled") ? attrBool(p, "ParallaxEnabled") : true;
    node->mShear = shearOrIdentity(p);
}

void readFramesLoop(ISceneNode* node, pugi::xml_node frames) {
    // The flag goes to both the node and its timeline so the two agree on looping.
    const bool loop = attrBool(frames, "loop");
    node->mLoop = loop;
    node->mTimeline->mLoop = loop;
}

// Calls `each(frame number, Attributes element)` for every "frame" in order,
// once every frame number is a key frame of the node: the keys are sorted
// once, not once a frame.
template <class Each>
void forEachFrame(ISceneNode* node, pugi::xml_node object, Each each) {
    // Without a "frames" element both loops run zero times and an empty list is handed to the
    // timeline.
    pugi::xml_node frames = object.child("frames");
    std::vector<int32_t> numbers;
    for (pugi::xml_node frame = frames.child("frame"); frame; frame = frame.next_sibling("frame"))
        numbers.push_back(attrInt(frame, "StartFrame"));
    // All key frames are added in one call before `each` runs; for StartFrames 0, 10 and 5 all
    // three are keys before the callback sees 0, then 10, then 5 in file order.
    node->mTimeline->addKeyFrames(std::move(numbers));
    for (pugi::xml_node frame = frames.child("frame"); frame; frame = frame.next_sibling("frame"))
        each(attrInt(frame, "StartFrame"), frame.child("Attributes"));
}

}  // namespace

// Loading.

namespace {

// Gives the parser's description followed by the byte offset where parsing stopped.
std::string parseError(const pugi::xml_parse_result& result) {
    return QV::formatString("%s at byte %lld", result.description(), static_cast<long long>(result.offset));
}

}  // namespace

bool SceneXmlReader::load(ISceneNode*& root, const std::string& name) {
    // A missing file system or an unopened resource falls through to reading `name` as a path.
    QV::FileSystem* files = QV::Singleton<QV::FileSystem>::instancePointer();
    std::unique_ptr<QV::File> file(files ? files->open("default", name) : nullptr);
    if (file) {
        std::vector<char> bytes;
        // The count returned by readWholeFile, not the vector's size, is passed as the length to
        // parse.
        const uint32_t count = QV::readWholeFile(*file, bytes);
        return loadFromMemory(root, name, bytes.data(), count);
    }
    // Clears any previous document so a reader can be used again.
    mDocument.reset();
    const pugi::xml_parse_result parsed = mDocument.load_file(name.c_str());
    if (!parsed) {
        // "missing" is the reason text the registry's reportLoadFailure checks before logging; any
        // other parse failure reports its description and offset.
        mError = parsed.status == pugi::status_file_not_found ? "missing" : parseError(parsed);
        return false;
    }
    return build(root, name);
}

bool SceneXmlReader::loadFromMemory(ISceneNode*& root, const std::string& name, const void* data, size_t size) {
    // Resets the document for the same reason as in load; a parse failure here never reports
    // "missing".
    mDocument.reset();
    const pugi::xml_parse_result parsed = mDocument.load_buffer(data, size);
    if (!parsed) {
        mError = parseError(parsed);
        return false;
    }
    return build(root, name);
}

// Clears all per-build state, so a reader can build several scenes one after another.
bool SceneXmlReader::build(ISceneNode*& root, const std::string& name) {
    mName = name;
    mDropped.clear();
    mPath.clear();
    mDepth = 0;
    mDepthReported = false;
    // A caller-supplied root keeps its own name; only a root made here is named after the file.
    if (!root) {
        root = new ISceneNode();
        root->mName = name;
    }
    root->mFileName = name;
    pugi::xml_node scene = mDocument.child("Scene");
    for (pugi::xml_node object = scene.child("Object"); object; object = object.next_sibling("Object"))
        readObject(root, object);
    readMarkers(scene, root);
    // One update with no elapsed time, so the tree's derived state follows the values just loaded
    // before anyone uses it.
    root->update(0.0f);
    // The parsed document is released once the tree is built.
    mDocument.reset();
    // Every root built here is added to the live-scene list, including a root the caller passed
    // in.
    registerLiveScene(root);
    return true;
}

ISceneNode* SceneXmlReader::readObject(ISceneNode* parent, pugi::xml_node object) {
    // mDepth counts levels below the scene's top objects, which are read at depth 0; an object at
    // kMaxObjectDepth is skipped with its whole subtree and is not added to mDropped.
    if (mDepth >= kMaxObjectDepth) {
        if (!mDepthReported)
            logText(QV::formatString("WARNING: Scene '%s' nests objects deeper than %d levels; the deeper ones are skipped",
                                     mName.c_str(), kMaxObjectDepth));
        mDepthReported = true;
        return nullptr;
    }
    // A missing or unrecognised type yields a plain node.
    const std::string type = object.attribute("type").as_string();
    ISceneNode* node = nullptr;
    if (type == "Sprite") {
        node = readSpriteObject(object);
    } else if (type == "ParticleFX") {
        node = readParticleObject(object);
    } else if (type == "Sound") {
        node = readSoundObject(object);
    } else if (type == "MovieCamera") {
        node = readCameraObject(object);
    } else if (type == "Text") {
        node = readTextObject(object);
    } else {
        node = readPlainObject(object);
    }
    // Of the kind readers here only the sprite reader returns null; its children are then never
    // read.
    if (!node) return nullptr;
    // Local keeps the values just read as the node's local parameters, so file coordinates are
    // relative to the parent object.
    if (parent) parent->addChild(node, KeepTransform::Local);
    pugi::xml_node childs = object.child("Childs");
    // From the first "Object" on, every later element is read as an object.
    ++mDepth;
    // mPath holds the names from the top object down to this one and is copied into DroppedObject
    // records for anything dropped beneath it.
    mPath.push_back(node->mName);
    for (pugi::xml_node child = childs.child("Object"); child; child = child.next_sibling()) {
        if (child.type() == pugi::node_element) readObject(node, child);
    }
    mPath.pop_back();
    --mDepth;
    // Markers are read after the children so their entries can name nodes of this subtree.
    readMarkers(object, node);
    return node;
}

// Fills every shared key field except shear, which callers add per kind.
void SceneXmlReader::readCommonFrameKeys(pugi::xml_node a, IFrameData& data) {
    data.x = attrFloat(a, "X");
    data.y = attrFloat(a, "Y");
    data.bezierX = attrFloat(a, "bezierX");
    data.bezierY = attrFloat(a, "bezierY");
    data.bezierCoeffX = attrFloat(a, "bezierCoeffX");
    data.bezierCoeffY = attrFloat(a, "bezierCoeffY");
    data.positionBezier = attrBool(a, "bezierPosEnabled");
    data.z = attrFloat(a, "Z");
    data.pivotX = attrFloat(a, "PivotPointX");
    data.pivotY = attrFloat(a, "PivotPointY");
    data.angle = attrFloat(a, "angle");
    data.bezierAngle = attrFloat(a, "bezierAngle");
    data.bezierCoeffAngle = attrFloat(a, "bezierCoeffAngle");
    data.angleBezier = attrBool(a, "bezierAngleEnabled");
    data.scaleX = attrFloat(a, "scaleX");
    data.scaleY = attrFloat(a, "scaleY");
    data.bezierScaleX = attrFloat(a, "bezierScaleX");
    data.bezierScaleY = attrFloat(a, "bezierScaleY");
    data.bezierCoeffScaleX = attrFloat(a, "bezierCoeffScaleX");
    data.bezierCoeffScaleY = attrFloat(a, "bezierCoeffScaleY");
    data.scaleBezier = attrBool(a, "bezierScaleEnabled");
    data.color = attrColor(a);
}

// Shear always comes from attrShear here, so a key without shear attributes stores zero entries
// rather than identity.
void SceneXmlReader::readFrameKeys(pugi::xml_node a, ISceneNode* node, int frame) {
    IFrameData data;
    readCommonFrameKeys(a, data);
    data.shear = attrShear(a);
    node->storeKeyFrame(frame, data);
}

namespace {

// The nodes of an owner's tree by name, each name's first in breadth-first
// order as findNode finds it; built at the first entry that names a node, so
// that many entries do not each search the tree.
class TreeNames {
public:
    // The index is built lazily, so owners whose markers never use names pay nothing.
    explicit TreeNames(ISceneNode* owner) : mOwner(owner) {}

    ISceneNode* find(const char* name) {
        if (!mBuilt) {
            mBuilt = true;
            std::vector<ISceneNode*> work{mOwner};
            // Indexing by position rather than with an iterator is needed because insert can
            // reallocate `work`; appending children as they are met gives breadth-first order.
            for (size_t i = 0; i < work.size(); ++i) {
                mIndex.add(work[i]);
                work.insert(work.end(), work[i]->mChildren.begin(), work[i]->mChildren.end());
            }
        }
        return mIndex.find(name);
    }

private:
    ISceneNode* mOwner;
    bool mBuilt = false;
    QV::NameIndex<ISceneNode> mIndex;
};

void readMarker(pugi::xml_node element, ISceneNode* owner, TreeNames& names, NodePaths& paths) {
    // The marker's name is the text of a child element "name", not an attribute.
    Marker* marker = new Marker(element.child("name").child_value());
    pugi::xml_node playList = element.child("playList");
    for (pugi::xml_node entry = playList.first_child(); entry; entry = entry.next_sibling()) {
        if (entry.type() != pugi::node_element) continue;
        pugi::xml_attribute path = entry.attribute("path");
        // A "path" attribute takes precedence over "name"; the entry is added with whatever the
        // lookup returned, even when it found nothing.
        ISceneNode* node = path ? paths.find(owner, path.as_string()) : names.find(entry.attribute("name").as_string());
        marker->addEntry(node, attrInt(entry, "from"), attrInt(entry, "to"), attrBool(entry, "recursive"),
                         attrBool(entry, "looped"));
    }
    owner->addMarker(marker);
}

}  // namespace

// Each owner gets its own name index and path resolver, so a name index is built at most once per
// owner.
void SceneXmlReader::readMarkers(pugi::xml_node element, ISceneNode* owner) {
    pugi::xml_node markers = element.child("markers");
    TreeNames names(owner);
    NodePaths paths;
    for (pugi::xml_node marker = markers.first_child(); marker; marker = marker.next_sibling()) {
        if (marker.type() == pugi::node_element) readMarker(marker, owner, names, paths);
    }
}

// Object kinds.

ISceneNode* SceneXmlReader::readPlainObject(pugi::xml_node object) {
    // Plain objects store each key twice: as frame data through readFrameKeys and as direct values
    // through setKeyValues.
    ISceneNode* node = new ISceneNode();
    node->mName = object.attribute("name").as_string();
    readCommonParameters(node, object.child("Parameters"));
    readFramesLoop(node, object.child("frames"));
    forEachFrame(node, object, [&](int frame, pugi::xml_node a) {
        readFrameKeys(a, node, frame);
        node->setKeyValues(frame, attrFloat(a, "X"), attrFloat(a, "Y"), attrFloat(a, "Z"), attrFloat(a, "angle"),
                           attrFloat(a, "scaleX"), attrFloat(a, "scaleY"), attrColor(a), shearOrIdentity(a),
                           QV::Vector2<float>(attrFloat(a, "PivotPointX"), attrFloat(a, "PivotPointY")));
    });
    return node;
}

ISceneNode* SceneXmlReader::readSpriteObject(pugi::xml_node object) {
    // A table name of "default" means a single picture; any other table name loads a named sprite
    // from that table.
    SpriteSceneNode* node = new SpriteSceneNode();
    const std::string fileName = object.attribute("filename").as_string();
    const std::string tableName = object.attribute("tablename").as_string();
    std::string why;
    if (tableName == "default") {
        node->loadImage(fileName);
    } else {
        node->loadSprite(fileName, tableName, &why);
    }
    // The node is discarded when no sprite was created, so the object and its whole subtree vanish
    // from the tree.
    if (!node->mSprite) {
        delete node;
        // A sprite table's failure was logged, once, by the sprite manager;
        // a picture's is logged here, once too: every copy of a scene asks again.
        if (tableName == "default") {
            // The picture's failure message is passed to the sprite manager under a "picture" key,
            // which the comment above says is logged only once.
            why = "no package lists it";
            QV::SpriteManager<QV::Sprite>::instance()->sayLoadFailure(
                "picture " + fileName, QV::formatString("ERROR: Failed to create sprite from %s: ", fileName.c_str()) + why);
            why = "its picture '" + fileName + "' does not load: " + why;
        } else {
            why = "its sprite '" + tableName + "' does not load: " + why;
        }
        // Records the ancestors' path, the names of the object and of every descendant, and the
        // reason, since none of them is read.
        mDropped.push_back(DroppedObject{mPath, objectNames(object), why});
        return nullptr;
    }
    node->mName = object.attribute("name").as_string();
    pugi::xml_node p = object.child("Parameters");
    readCommonParameters(node, p);
    node->mBlendMode = attrInt(p, "BlendMode");
    node->mUseStencil = attrInt(p, "UseStencil");
    node->mDistortion = attrBool(p, "Distortion");
    if (has(p, "clipEnabled")) {
        node->mClipEnabled = attrBool(p, "clipEnabled");
        node->mClipRect = QV::Rect(attrFloat(p, "clipRectL"), attrFloat(p, "clipRectT"), attrFloat(p, "clipRectR"),
                                   attrFloat(p, "clipRectB"));
    }
    readFramesLoop(node, object.child("frames"));
    // Frames of a table sprite are loaded before the keys so that frameCount is known when
    // frameIndex is clamped.
    if (tableName != "default") node->loadFrames(FrameRange(), tableName);
    // Whether keys carry shear is decided once from Parameters; when absent, every key gets
    // identity shear.
    const bool keyedShear = has(p, "shear00");
    // Clip state carries forward: a frame without "clipEnabled" reuses the previous frame's clip,
    // or the Parameters clip for the first.
    bool clipEnabled = node->mClipEnabled;
    QV::Rect clipRect = node->mClipRect;
    forEachFrame(node, object, [&](int frame, pugi::xml_node a) {
        readFrameKeys(a, node, frame);
        int frameIndex = attrInt(a, "frameIndex");
        // An out-of-range index becomes 0; with four frames, index 7 or -1 gives 0.
        if (frameIndex < 0 || static_cast<size_t>(frameIndex) >= node->frameCount()) frameIndex = 0;
        const QV::Matrix3 shear = keyedShear ? attrShear(a) : QV::Matrix3();
        if (has(a, "clipEnabled")) {
            clipEnabled = attrBool(a, "clipEnabled");
            clipRect = QV::Rect(attrFloat(a, "clipRectL"), attrFloat(a, "clipRectT"), attrFloat(a, "clipRectR"),
                                attrFloat(a, "clipRectB"));
        }
        node->setKeyValues(attrFloat(a, "X"), attrFloat(a, "Y"), attrFloat(a, "Z"), attrFloat(a, "angle"),
                           attrFloat(a, "scaleX"), attrFloat(a, "scaleY"), attrColor(a), attrInt(a, "BlendMode"),
                           attrFloat(a, "PivotPointX"), attrFloat(a, "PivotPointY"), frameIndex, attrFloat(a, "texX"),
                           attrFloat(a, "texY"), shear, attrBool(a, "animFrameIndex"), clipEnabled, clipRect, frame);
    });
    return node;
}

ISceneNode* SceneXmlReader::readTextObject(pugi::xml_node object) {
    // The node starts with empty text; the real text is set from Parameters below.
    TextSceneNode* node = new TextSceneNode(object.attribute("filename").as_string(), std::u16string());
    node->mName = object.attribute("name").as_string();
    pugi::xml_node p = object.child("Parameters");
    readCommonParameters(node, p);
    if (has(p, "AutoScale")) node->mAutoScale = attrBool(p, "AutoScale");
    node->setText(QV::toWide(p.attribute("Text").as_string()));
    node->mWordWrap = attrBool(p, "WordWrap");
    node->mClipping = attrBool(p, "Clipping");
    node->mTranslate = attrBool(p, "LocaleEnable");
    // Runs after the text and its flags are set, so it uses them.
    node->refreshText();
    node->mXCoeff = attrFloat(p, "XCoeff");
    node->mVAlign = static_cast<int32_t>(p.attribute("VAlign").as_uint(0));
    node->mYCoeff = attrFloat(p, "YCoeff");
    node->mHAlign = static_cast<int32_t>(p.attribute("HAlign").as_uint(0));
    node->mPixelPrecise = attrBool(p, "PixelPrec");
    node->setSize(QV::Vector2<float>(attrFloat(p, "TextAreaX"), attrFloat(p, "TextAreaY")));
    node->mClipLT = QV::Vector2<float>(attrFloat(p, "ClipRect0"), attrFloat(p, "ClipRect1"));
    node->mClipRB = QV::Vector2<float>(attrFloat(p, "ClipRect2"), attrFloat(p, "ClipRect3"));
    node->mMaxChar = attrInt(p, "MaxChar");
    node->mPresetName = p.attribute("Preset").as_string();
    node->setPresetMode(node->mUsePreset);
    node->setPresetMode(attrBool(p, "UsePreset"));
    node->mStencil = attrBool(p, "Stencil");
    node->mDistortion = attrBool(p, "Distortion");
    readFramesLoop(node, object.child("frames"));
    const bool keyedShear = has(p, "shear00");
    // One record is reused for all frames, so a field a frame does not write keeps the previous
    // frame's value; shear is never written when keyedShear is false.
    TextFrameData data;
    forEachFrame(node, object, [&](int frame, pugi::xml_node a) {
        readCommonFrameKeys(a, data);
        data.xcoeff = attrFloat(a, "XCoeff");
        data.ycoeff = attrFloat(a, "YCoeff");
        data.valign = static_cast<int32_t>(a.attribute("VAlign").as_uint(0));
        data.halign = static_cast<int32_t>(a.attribute("HAlign").as_uint(0));
        data.maxChar = attrInt(a, "MaxChar");
        data.textArea = QV::Vector2<float>(attrFloat(a, "TextAreaX"), attrFloat(a, "TextAreaY"));
        data.clipLT = QV::Vector2<float>(attrFloat(a, "ClipRect0"), attrFloat(a, "ClipRect1"));
        data.clipRB = QV::Vector2<float>(attrFloat(a, "ClipRect2"), attrFloat(a, "ClipRect3"));
        if (keyedShear) data.shear = attrShear(a);
        node->storeKeyFrame(frame, data);
    });
    return node;
}

ISceneNode* SceneXmlReader::readParticleObject(pugi::xml_node object) {
    // An effect that fails to load is reported to the listeners, but the node is still built and
    // returned.
    ParticleSceneNode* node = new ParticleSceneNode();
    const std::string effect = object.attribute("filename").as_string();
    if (!node->createEffect(effect)) {
        for (MissingEffectListener* listener : mMissingEffectListeners) listener->onMissingEffect(*this, effect);
    }
    node->mName = object.attribute("name").as_string();
    pugi::xml_node p = object.child("Parameters");
    node->setWorldX(attrFloat(p, "X"));
    node->setWorldY(attrFloat(p, "Y"));
    node->mPosZ = attrFloat(p, "Z");
    node->mEmitCoef = attrFloat(p, "emitCoef");
    node->setEnabled(attrBool(p, "Enable"));
    node->mUseStencil = attrBool(p, "Stencil");
    node->mDistortion = attrBool(p, "Distortion");
    QV::Color color = QV::Color::fromBytes(255, 255, 255, 255);
    if (has(p, "color")) {
        // One integer gives all four channels from its low byte; "color" 300 gives 300 & 0xFF = 44
        // for R, G, B and A.
        const uint8_t v = static_cast<uint8_t>(attrInt(p, "color") & 0xFF);
        color = QV::Color::fromBytes(v, v, v, v);
    }
    node->mColor = color;
    node->mParallax = has(p, "ParallaxEnabled") ? attrBool(p, "ParallaxEnabled") : true;
    node->mPivotPoint = QV::Vector2<float>(0.0f, 0.0f);
    readFramesLoop(node, object.child("frames"));
    forEachFrame(node, object, [&](int frame, pugi::xml_node a) {
        readFrameKeys(a, node, frame);
        node->setKeyValues(attrFloat(a, "X"), attrFloat(a, "Y"), attrFloat(a, "Z"), attrFloat(a, "emitCoef"),
                           attrFloat(a, "PivotPointX"), attrFloat(a, "PivotPointY"), attrInt(a, "play"), frame);
    });
    // Set again after the keys are read so the node ends with the Parameters colour whatever the
    // key calls left in mColor.
    node->mColor = color;
    node->mWorldColor = color;
    return node;
}

ISceneNode* SceneXmlReader::readCameraObject(pugi::xml_node object) {
    MovieCamera* node = new MovieCamera();
    node->mName = object.attribute("name").as_string();
    pugi::xml_node p = object.child("Parameters");
    node->setWorldX(attrFloat(p, "X"));
    node->setWorldY(attrFloat(p, "Y"));
    node->mPosZ = attrFloat(p, "Z");
    node->setRotation(attrFloat(p, "angle"));
    node->mPivotPoint = QV::Vector2<float>(attrFloat(p, "PivotPointX"), attrFloat(p, "PivotPoint.y"));
    node->setEnabled(attrBool(p, "Enable"));
    node->mParallaxCoef = attrFloat(p, "parallaxCoef");
    node->setScaleX(attrFloat(p, "scaleX"));
    node->setScaleY(attrFloat(p, "scaleY"));
    // Without "ParallaxEnabled" the older "parallaxEnable" attribute is used, and parallax is off
    // when both are absent.
    node->mParallax = has(p, "ParallaxEnabled") ? attrBool(p, "ParallaxEnabled") : attrBool(p, "parallaxEnable");
    readFramesLoop(node, object.child("frames"));
    forEachFrame(node, object, [&](int frame, pugi::xml_node a) {
        readFrameKeys(a, node, frame);
        node->setKeyValues(frame, attrFloat(a, "angle"), attrFloat(a, "X"), attrFloat(a, "Y"), attrFloat(a, "scaleX"),
                           attrFloat(a, "scaleY"));
    });
    pugi::xml_node activation = object.child("Activationframes");
    // Activation frames are collected and passed in one call.
    std::vector<int32_t> activations;
    for (pugi::xml_node a = activation.child("Attribute"); a; a = a.next_sibling("Attribute"))
        activations.push_back(attrInt(a, "startFrame"));
    node->addActivationFrames(std::move(activations));
    return node;
}

ISceneNode* SceneXmlReader::readSoundObject(pugi::xml_node object) {
    SoundSceneNode* node = new SoundSceneNode();
    node->mName = object.attribute("name").as_string();
    // The position is zeroed first and then set again from X and Y below.
    node->setPosition(QV::Vector2<float>(0.0f, 0.0f));
    pugi::xml_node p = object.child("Parameters");
    node->setSound(object.attribute("filename").as_string(), attrInt(p, "SoundGroup"));
    const bool enabled = attrBool(p, "Enable");
    // The boolean "Playing" is stored as 1 or 0.
    node->mPlay = attrBool(p, "Playing") ? 1 : 0;
    node->setEnabled(enabled);
    node->mVolume = attrFloat(p, "Volume");
    node->setWorldX(attrFloat(p, "X"));
    node->setWorldY(attrFloat(p, "Y"));
    node->mPosZ = attrFloat(p, "Z");
    node->setRotation(attrFloat(p, "Angle"));
    node->mPivotPoint = QV::Vector2<float>(attrFloat(p, "PivotPointX"), attrFloat(p, "PivotPoint.y"));
    node->setEnabled(enabled);
    node->mFading = attrBool(p, "fading");
    node->setPriority(attrInt(p, "priority"));
    node->mParallax = has(p, "ParallaxEnabled") ? attrBool(p, "ParallaxEnabled") : true;
    const QV::Color color = attrColor(p);
    node->mColor = color;
    readFramesLoop(node, object.child("frames"));
    forEachFrame(node, object, [&](int frame, pugi::xml_node a) {
        readFrameKeys(a, node, frame);
        // The key's colour is put on the node before its values are set; Parameters' colour is
        // restored once all keys are read.
        node->mColor = attrColor(a);
        node->mWorldColor = node->mColor;
        node->setKeyValues(frame, attrInt(a, "playSound"), attrFloat(a, "Volume"));
    });
    node->mColor = color;
    node->mWorldColor = color;
    return node;
}

// A fresh reader per call; on failure `dropped` is left untouched and only `why` is set.
ISceneNode* loadSceneXml(const std::string& name, std::string* why, std::vector<DroppedObject>* dropped) {
    SceneXmlReader reader;
    ISceneNode* root = nullptr;
    if (!reader.load(root, name)) {
        if (why) *why = reader.error();
        return nullptr;
    }
    if (dropped) *dropped = reader.dropped();
    return root;
}

}  // namespace AE
