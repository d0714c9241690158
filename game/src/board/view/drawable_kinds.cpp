/*
 * Builds the board's drawable kinds (plain and animated sprites, particle effects and
 * animation-editor scenes) from sprite scripts and content files. Each one draws at a pixel
 * position using the corner alphas, opacity and clip settings it inherits. One file-wide cell
 * size, set by the renderer, sizes the sprite drawables. Without a sprite manager or particle
 * system, the sprite, effect or scene stays null and draw returns early. clone gives a new
 * drawable with its own sprite, animation, scene or lazily made effect, so one prototype can be
 * copied for each chip.
 */
#include "board/view/drawable_kinds.h"

#include <cstdlib>

#include "animation.h"
#include "animationeditor/marker.h"
#include "animationeditor/scene_draw.h"
#include "animationeditor/scene_node.h"
#include "animationeditor/scene_registry.h"
#include "board/board_fatal.h"
#include "board/chip_manager.h"
#include "color.h"
#include "file_system.h"
#include "lua_script2.h"
#include "particle_emitter.h"
#include "particle_fx.h"
#include "particle_system.h"
#include "report_assert.h"
#include "sprite.h"
#include "sprite_manager.h"

namespace {

// Cell size in pixels shared by the sprite drawables; 0 leaves sprite sizes as they are.
int gCellSize = 0;

// The sprite of a table of a cached sprite script; a table that does not open is fatal.
// Headless board runs have no sprite manager: their sprite drawables stay empty.
QV::Sprite* spriteFromTable(const std::string& file, const std::string& table, int line) {
    if (!QV::Singleton<QV::SpriteManager<QV::Sprite>>::instancePointer()) return nullptr;
    // The script comes from the chip manager's cache rather than being loaded here.
    QV::LuaScript2* script = ChipManager::instance()->getScript(file);
    // A fault in the table is the sprite script's, not that of the file naming the drawable.
    QV::ContentFileScope content(file, "default");
    if (!script || !script->openTable(table.c_str()))
        boardFatal("Failed to open table '" + table + "' in sprite script " + QV::contentFileText(file), "Drawable",
                   line);
    QV::Sprite* sprite = boardSprites().createSpriteFromTable(*script);
    // The table stays open while the sprite is read from it and is closed only afterwards.
    script->closeTable();
    return sprite;
}

void setAlphaColour(QV::Sprite& sprite, int point, float alpha) {
    // Colour points past the sprite's colour array are skipped, so a sprite with fewer points is
    // not written past its end.
    if (point < int(sprite.mColorPointers.size())) *sprite.mColorPointers[point] = QV::Color(1.0f, 1.0f, 1.0f, alpha);
}

}  // namespace

QV::SpriteManager<QV::Sprite>& boardSprites() { return *QV::Singleton<QV::SpriteManager<QV::Sprite>>::instance(); }

void releaseBoardSprite(QV::Sprite* sprite) {
    auto* manager = QV::Singleton<QV::SpriteManager<QV::Sprite>>::instancePointer();
    // A null sprite or a missing manager makes this a no-op, so destructors may call it in every
    // case.
    if (sprite && manager) manager->destroySprite(sprite);
}

// drawSprite reads this value to size each sprite to one cell.
void setDrawableCellSize(int cellSize) { gCellSize = cellSize; }
int drawableCellSize() { return gCellSize; }

// Sprite.

SpriteDrawable::SpriteDrawable(const std::string& file, const std::string& table, int layer)
    : Drawable(layer), sprite(spriteFromTable(file, table, 67)) {}

// Takes a sprite that is already made, as clone does; the destructor releases it.
SpriteDrawable::SpriteDrawable(QV::Sprite* sprite, int layer) : Drawable(layer), sprite(sprite) {}

SpriteDrawable::~SpriteDrawable() {
    releaseBoardSprite(sprite);
}

void SpriteDrawable::drawSprite(int x, int y) {
    if (!sprite) return;
    QV::Sprite& s = *sprite;
    // The sprite is marked dirty only when clipping is toggled; an unchanged clip state costs
    // nothing.
    if (s.mClip != clipEnabled) {
        s.mClip = clipEnabled;
        s.markDirty();
    }
    // The rectangle is copied on every draw while clipping is on, so a moved clip takes effect at
    // once.
    if (clipEnabled) s.mClipRect = clipRect;
    // The mesh is rebuilt on every size change, so only a new size is set.
    const float size = float(gCellSize);
    if (gCellSize > 0 && (s.getSize().x != size || s.getSize().y != size)) s.setSize(QV::Vector2<float>(size, size));
    // The four corner alphas go to points 0, 1, row and row + 1, where row is mSizeX + 1; with
    // mSizeX 1 those are points 0 to 3.
    const int row = int(s.mSizeX) + 1;
    setAlphaColour(s, 0, cornerAlpha[0] * opacity);
    setAlphaColour(s, 1, cornerAlpha[1] * opacity);
    setAlphaColour(s, row, cornerAlpha[2] * opacity);
    setAlphaColour(s, row + 1, cornerAlpha[3] * opacity);
    s.setPosition(float(x), float(y));
    s.updateVertices();
    s.draw();
}

void SpriteDrawable::draw(int x, int y) { drawSprite(x, y); }

Drawable* SpriteDrawable::clone() const {
    // Only the sprite, layer and restart flag carry over to the copy.
    auto* copy = new SpriteDrawable(sprite ? boardSprites().cloneSprite(sprite) : nullptr, layer);
    copy->restartOnActivation = restartOnActivation;
    return copy;
}

// Animated sprite.

AnimSpriteDrawable::AnimSpriteDrawable(const std::string& file, const std::string& table, int layer)
    : SpriteDrawable(spriteFromTable(file, table, 124), layer), animation(new QV::Animation()) {
    // The animation is bound to the sprite so it can write its frames into it.
    if (sprite) sprite->bindAnimation(animation);
    // Every chip of a prototype, colour and template has its drawable: the
    // sprite script already run for its sprite is read again, not run anew.
    // A script that does not load leaves the animation empty, as a fresh run of it would.
    ChipManager* chips = ChipManager::instancePointer();
    QV::LuaScript2* script = chips ? chips->findScript(file) : nullptr;
    // With no chip manager, the animation loads its file itself. With one, only a cached script is
    // parsed, and a missing script or table leaves the animation empty.
    if (!chips) {
        animation->load(file, "default", table);
    } else if (script && script->openTable(table.c_str())) {
        animation->parse(*script);
        script->closeTable();
    }
    // The animation loops and plays from construction.
    animation->mLoop = true;
    animation->mPlaying = true;
}

AnimSpriteDrawable::AnimSpriteDrawable(QV::Sprite* sprite, const QV::Animation& source, int layer)
    : SpriteDrawable(sprite, layer), animation(new QV::Animation(source)) {
    if (sprite) sprite->bindAnimation(animation);
    animation->mLoop = true;
    animation->mPlaying = true;
}

AnimSpriteDrawable::~AnimSpriteDrawable() {
    // The sprite goes first: the animation writes into it.
    releaseBoardSprite(sprite);
    // Nulling the sprite keeps the base destructor from releasing it a second time.
    sprite = nullptr;
    delete animation;
}

void AnimSpriteDrawable::draw(int x, int y) {
    // With restartOnActivation set, any change of active rewinds the animation to time zero, and
    // it then plays only while active. Turning inactive therefore leaves the first frame shown and
    // still.
    if (restartOnActivation && active != previousActive) {
        animation->mTime = 0.0f;
        animation->update(0.0f);
        animation->mPlaying = active;
    }
    drawSprite(x, y);
}

void AnimSpriteDrawable::update(float dt) { animation->update(dt); }

Drawable* AnimSpriteDrawable::clone() const {
    auto* copy = new AnimSpriteDrawable(sprite ? boardSprites().cloneSprite(sprite) : nullptr, *animation, layer);
    copy->restartOnActivation = restartOnActivation;
    return copy;
}

// Particle effect.

ParticleFXDrawable::ParticleFXDrawable(const std::string& file, int layer) : Drawable(layer), fileName(file) {
    ensureEffect();
}

// Leaves the effect to be made on first use, which clone relies on.
ParticleFXDrawable::ParticleFXDrawable(const std::string& file, int layer, NoEffect)
    : Drawable(layer), fileName(file) {}

ParticleFXDrawable::~ParticleFXDrawable() {
    QV::ParticleSystem* system = QV::ParticleSystem::instancePointer();
    if (effect && system) system->releaseParticleFX(effect);
}

// Headless board runs without a particle system keep their effects empty.
void ParticleFXDrawable::ensureEffect() {
    QV::ParticleSystem* system = QV::ParticleSystem::instancePointer();
    // The effect is made at most once; later calls return at once.
    if (effect || !system) return;
    effect = system->createParticleFX(fileName);
    if (!effect) boardFileFatal("particle effect", fileName, "it yields no effect", "Drawable", 210);
}

void ParticleFXDrawable::draw(int x, int y) {
    ensureEffect();
    if (!effect) return;
    // The effect restarts on the frame where active turns on.
    if (active && !previousActive) effect->restart();
    effect->mPosition = QV::Vector2<float>(float(x), float(y));
    effect->setAlpha(opacity);
    // Each emitter renders at the effect's position.
    for (QV::ParticleEmitter* emitter : effect->mParticleEmitters) emitter->render(effect->mPosition);
}

Drawable* ParticleFXDrawable::clone() const {
    auto* copy = new ParticleFXDrawable(fileName, layer, NoEffect());
    copy->restartOnActivation = restartOnActivation;
    return copy;
}

bool ParticleFXDrawable::isAlive() {
    ensureEffect();
    // The effect is made on demand; with no effect, as in a headless run, the drawable reports
    // itself dead.
    return effect && !effect->isFinished();
}

void ParticleFXDrawable::update(float dt) {
    ensureEffect();
    // Only an active effect advances, so an inactive one keeps its state.
    if (effect && active) effect->update(dt);
}

// Scene.

std::vector<ScheduledMarker> parseMarkerSchedule(const std::string& text, const std::string& suffix) {
    // Splits text such as "a;b(0.5);glow_%s(1.2)" into entries. Each name ends at ';' or '(', its
    // first %s is replaced by suffix, and an optional number in parentheses sets its time. With
    // suffix "red" that gives a at the entry's default time, b at 0.5 and glow_red at 1.2.
    std::vector<ScheduledMarker> result;
    size_t i = 0;
    while (i < text.size()) {
        const size_t end = text.find_first_of(";(", i);
        std::string item = text.substr(i, end == std::string::npos ? std::string::npos : end - i);
        i = end == std::string::npos ? text.size() : end;
        const size_t conversion = item.find("%s");
        if (conversion != std::string::npos) item.replace(conversion, 2, suffix);
        ScheduledMarker entry;
        entry.name = item;
        if (i < text.size() && text[i] == '(') {
            size_t j = i + 1;
            while (j < text.size() && ((text[j] >= '0' && text[j] <= '9') || text[j] == '.')) ++j;
            // Only digits and dots are read as the time, so any other character ends the number;
            // an empty span gives 0.
            entry.time = float(std::atof(text.substr(i + 1, j - i - 1).c_str()));
            i = j < text.size() ? j + 1 : j;  // the closing parenthesis
        }
        result.push_back(entry);
        // The separator is consumed; an empty item between two separators still yields an entry
        // with an empty name.
        if (i < text.size() && text[i] == ';') ++i;
    }
    return result;
}

SceneDrawable::SceneDrawable(const std::string& file, int layer, const std::string& scheduleText,
                             const std::string& suffix)
    : Drawable(layer) {
    // A board without pictures (headless) keeps no scene, as it keeps no sprites.
    if (!QV::Singleton<QV::SpriteManager<QV::Sprite>>::instancePointer()) return;
    std::string why;
    scene = AE::loadScene(file, &why);
    // A scene that does not load is fatal, with the loader's reason.
    if (!scene) boardFileFatal("scene", file, why, "Drawable", 283);
    schedule = parseMarkerSchedule(scheduleText, suffix);
    // latestTime keeps the last marker time, after which update stops checking the schedule.
    for (const ScheduledMarker& entry : schedule) {
        if (entry.time > latestTime) latestTime = entry.time;
    }
}

SceneDrawable::SceneDrawable(const SceneDrawable& source) : Drawable(source.layer) { copyFrom(source); }

SceneDrawable& SceneDrawable::operator=(const SceneDrawable& source) {
    if (this != &source) {
        // The old scene is deleted before copyFrom clones the source's scene.
        delete scene;
        scene = nullptr;
        copyFrom(source);
    }
    return *this;
}

void SceneDrawable::copyFrom(const SceneDrawable& source) {
    active = source.active;
    previousActive = source.previousActive;
    layer = source.layer;
    restartOnActivation = source.restartOnActivation;
    for (int i = 0; i < 4; ++i) cornerAlpha[i] = source.cornerAlpha[i];
    opacity = source.opacity;
    clipEnabled = source.clipEnabled;
    clipRect = source.clipRect;
    // Each copy clones the scene, so copies never share one.
    scene = source.scene ? source.scene->clone(nullptr) : nullptr;
    latestTime = source.latestTime;
    // A copy starts its own clock with every marker unfired; update(0) then fires any marker due
    // at time zero.
    elapsed = 0.0f;
    schedule = source.schedule;
    for (ScheduledMarker& entry : schedule) entry.fired = false;
    update(0.0f);
}

SceneDrawable::~SceneDrawable() { delete scene; }

void SceneDrawable::update(float dt) {
    if (!scene) return;
    // The schedule is checked only until elapsed passes latestTime, and each marker plays once
    // when elapsed reaches its time. For example, markers at 0.2 and 0.5 with 0.3-second frames
    // fire on the first and second update. A marker the scene lacks is still marked fired.
    if (latestTime >= elapsed) {
        elapsed += dt;
        for (ScheduledMarker& entry : schedule) {
            if (entry.fired || entry.time > elapsed) continue;
            if (AE::Marker* marker = scene->getMarker(entry.name)) marker->play(true);
            entry.fired = true;
        }
    }
    scene->update(dt);
}

void SceneDrawable::draw(int x, int y) {
    if (!scene) return;
    scene->setPosition(QV::Vector2<float>(float(x), float(y)));
    // Opacity is applied as the alpha of the scene's colour.
    scene->mColor = QV::Color(1.0f, 1.0f, 1.0f, opacity);
    scene->update(0.0f);
    AE::drawScene(scene);
}

Drawable* SceneDrawable::clone() const { return new SceneDrawable(*this); }
