/*
 * Draws a game field in board pixels under its own camera. Order: the backing and rim behind the
 * cells, the cells with their tile sprites, then the chips' drawables, free drawables, the move
 * hint, managed particle effects, normal-map distortions and scene effects on top. Chip behaviours
 * queue drawables through queueDrawable, and flushQueue draws the queue sorted by layer, then
 * empties it. update advances the blind-tile sheen, the distortion records (which the torch points
 * keep feeding) and the effect list. Tile sets come from the "CellSprites" table of the cells
 * script, and a cell's solidity selects one.
 */
#include "board/view/game_field_renderer.h"

#include <algorithm>
#include <cstdlib>

#include "animation.h"
#include "animationeditor/scene_node.h"
#include "animationeditor/scene_registry.h"
#include "board/behavior.h"
#include "board/board_fatal.h"
#include "board/board_host.h"
#include "board/chip.h"
#include "board/chip_manager.h"
#include "board/drawable.h"
#include "board/view/drawable_kinds.h"
#include "board/view/field_effects.h"
#include "file_system.h"
#include "format_string.h"
#include "log_system.h"
#include "board/game_field.h"
#include "board/game_field_effect.h"
#include "lua_script2.h"
#include "board/move_hint.h"
#include "particle_fx.h"
#include "particle_system.h"
#include "random15.h"
#include "render_system.h"
#include "report_assert.h"
#include "sprite.h"
#include "sprite_manager.h"

extern "C" {
#include <lua.h>
}

namespace {

// Shared by every renderer: the torches flicker on one clock.
float gTorchTimer = 0.0f;

float boardOpacity(const GameField* field) {
    // With no field or level, the board draws fully opaque.
    return field && field->level ? field->level->boardOpacity() : 1.0f;
}

// The one generator the board draws from, scaled to [0, 1] as particles scale it.
float random01() { return QV::random15Unit(); }

void drawCellSprite(QV::Sprite& sprite, float x, float y, float size, float angle, const QV::Color& colour) {
    sprite.setPosition(x, y);
    // The sprite is resized only when its size differs.
    if (sprite.getSize().x != size || sprite.getSize().y != size) sprite.setSize(QV::Vector2<float>(size, size));
    sprite.setAngle(angle);
    sprite.setColor(colour);
    sprite.updateVertices();
    sprite.draw();
}

}  // namespace

GameFieldRenderer::GameFieldRenderer(GameField* field) : field(field) {
    drawableQueue.reserve(1000);
    // The cell size is set here, before any sprite drawable is drawn.
    setDrawableCellSize(field->cellSize);
    loadCellSprites();
    blindTile = boardSprites().createSprite("game_field_sprites", "s_blind_tile", "default");
    blindTileAnimation = new QV::Animation();
    blindTile->bindAnimation(blindTileAnimation);
    blindTileAnimation->load("game_field_sprites", "default", "s_blind_tile");
    // Backing pieces are indexed by a 4-bit shape of solid neighbouring cells, from 1 to 15. Shape
    // 15, the full interior, never gets a rim in drawBacking, so no wood sprite is made for it.
    for (int k = 1; k < 16; ++k) {
        backingPieces[k] = boardSprites().createSprite("board_backing_sprites", QV::formatString("s_backing_%d", k),
                                                       "default");
        if (k != 15)
            backingWood[k] = boardSprites().createSprite("board_backing_sprites",
                                                         QV::formatString("s_backing_wood_%d", k), "default");
    }
    // One shadow sprite per column, named by its column index; a negative width gives none.
    shadows.resize(size_t(std::max(field->gridWidth, 0)), nullptr);
    for (int c = 0; c < field->gridWidth; ++c)
        shadows[size_t(c)] =
            boardSprites().createSprite("game_field_sprites", QV::formatString("s_p_%d_shadows_psd", c), "default");
    // Without its particle file the tile explosion is left out, not fatal.
    if (QV::Singleton<QV::FileSystem>::instance()->hasFile("default", "explosion_orange_tile_fx"))
        tileExplosionPrototype = QV::ParticleSystem::instance()->createParticleFX("explosion_orange_tile_fx");
    else
        QV::logLine("Particle effect 'explosion_orange_tile_fx' not found: tiles lose layers without an explosion");
    distortions.reserve(128);
    explosionStrategy.loadSprite();
    torchStrategy.loadSprite();
    // Scene effects such as tile highlights and flights are added to this list.
    effects = new GameFieldEffectList();
}

GameFieldRenderer::~GameFieldRenderer() {
    delete effects;
    for (QV::Sprite* shadow : shadows) {
        releaseBoardSprite(shadow);
    }
    for (int k = 0; k < 16; ++k) {
        releaseBoardSprite(backingPieces[k]);
        releaseBoardSprite(backingWood[k]);
    }
    releaseBoardSprite(blindTile);
    delete blindTileAnimation;
    // The prototype is only ever copied by spawnTileExplosion, so it is released here.
    if (tileExplosionPrototype) QV::ParticleSystem::instance()->releaseParticleFX(tileExplosionPrototype);
    for (std::vector<QV::Sprite*>& set : cellSpriteSets) {
        for (QV::Sprite* sprite : set) releaseBoardSprite(sprite);
    }
}

// Reads CellSprites as a table of sets, each a table of {file, table} entries, and builds one
// sprite per entry. Sets are appended in lua_next order, and solidity s picks set s - 1.
void GameFieldRenderer::loadCellSprites() {
    // A report names the file, and Lua's reason when the script does not load.
    QV::ContentFileScope content(QV::contentFileText("cells_lua"));
    QV::LuaScript2 script(QV::createLuaState());
    if (!script.loadScript("cells_lua", "default"))
        boardFatal("Failed to load script: " + script.describeLoadFailure("cells_lua"), "GameFieldRenderer", 198);
    if (!script.openTable("CellSprites")) boardFatal("Failed to open table \"CellSprites\"", "GameFieldRenderer", 200);
    lua_State* L = script.state();
    // lua_pushnil starts the lua_next walk; each lua_pop drops the value and leaves the key for
    // the next step.
    lua_pushnil(L);
    while (lua_next(L, -2) != 0) {
        if (!script.openTopTable()) boardFatal("Failed to open table", "GameFieldRenderer", 210);
        std::vector<QV::Sprite*> set;
        lua_pushnil(L);
        while (lua_next(L, -2) != 0) {
            if (!script.openTopTable()) boardFatal("Failed to open table", "GameFieldRenderer", 210);
            std::string file, table;
            script.getString("file", &file);
            script.getString("table", &table);
            set.push_back(boardSprites().createSprite(file, table, "default"));
            script.closeTable();
            lua_pop(L, 1);
        }
        // An empty set would leave its cells without a picture to pick.
        if (set.empty()) boardFatal("Failed to open table", "GameFieldRenderer", 210);
        cellSpriteSets.push_back(set);
        script.closeTable();
        lua_pop(L, 1);
    }
    script.closeTable();
}

void GameFieldRenderer::checkCellSolidity(const Cell& cell) const {
    // A solidity above the number of sets would index past cellSpriteSets in drawCell, so it is
    // fatal; for example, solidity 4 with only 3 sets.
    if (cell.solidity > int(cellSpriteSets.size()))
        boardFatal(QV::formatString("Cell (%d, %d) has solidity %d but \"cells_lua\" has %d tile sets", cell.column,
                                    cell.row, cell.solidity, int(cellSpriteSets.size())),
                   "GameFieldRenderer", 229);
}

void GameFieldRenderer::queueDrawable(Drawable* drawable, float x, float y) {
    FreeDrawable entry;
    entry.drawable = drawable;
    entry.x = x;
    entry.y = y;
    // The layer is captured at queue time, and flushQueue sorts by that value.
    entry.layer = drawable->layer;
    drawableQueue.push_back(entry);
}

void GameFieldRenderer::draw() {
    drawCells();
    drawOverCells();
}

void GameFieldRenderer::drawCells() {
    QV::RenderSystem* render = QV::RenderSystem::instance();
    // The board camera is swapped in and the caller's camera is restored at the end.
    const QV::Camera saved = render->getCamera();
    render->setCamera(camera);
    // Before the board's own draws, which then go out together.
    prepareDistortions();
    setDrawableCellSize(field->cellSize);
    const float opacity = boardOpacity(field);
    const int cs = field->cellSize;
    // Only rows 1 to gridHeight are drawn; row 0 stays hidden, and each cell's top-left is
    // cellSize times its column and row.
    for (int r = 1; r <= field->gridHeight; ++r) {
        for (int c = 0; c < field->gridWidth; ++c) {
            if (Cell* cell = field->cellAt(c, r)) drawCell(*cell, cs * c, cs * r, c, r, opacity);
        }
    }
    render->setCamera(saved);
}

void GameFieldRenderer::drawOverCells() {
    QV::RenderSystem* render = QV::RenderSystem::instance();
    const QV::Camera saved = render->getCamera();
    render->setCamera(camera);
    setDrawableCellSize(field->cellSize);
    const float opacity = boardOpacity(field);
    const int cs = field->cellSize;
    QV::ParticleSystem* particles = QV::ParticleSystem::instance();
    // Managed effects added with 1, such as tile explosions, draw under the chips; those added
    // with 0 draw after the hint.
    particles->drawManagedEffects(1, opacity);

    // Chip positions are cell centres, so subtracting half a cell gives the top-left; for example,
    // a chip at (2.5, 3.5) with 64-pixel cells draws from (128, 192).
    const int half = cs / 2;
    if (ChipManager* chips = ChipManager::instancePointer()) {
        for (Chip* chip : chips->pool) {
            if (chip->destroyed) continue;
            const int x = int(float(cs) * chip->position.x) - half + int(float(cs) * chip->shakeOffset.x);
            const int y = int(float(cs) * chip->position.y) - half + int(float(cs) * chip->shakeOffset.y);
            // Marks where this chip's drawables begin in the queue, so only those get the clip
            // below.
            const size_t queued = drawableQueue.size();
            // With drawBehaviors off, only the chip's first behaviour draws.
            if (field->drawBehaviors) {
                chip->behaviors.drawAll(this, field, chip, x, y);
            } else if (!chip->behaviors.empty()) {
                chip->behaviors.items.front()->draw(this, field, chip, x, y);
            }
            // A chip still dropping in from the hidden row shows only below
            // the board's top edge, never over its frame.
            if (chip->position.y < 1.5f) {
                for (size_t i = queued; i < drawableQueue.size(); ++i) {
                    drawableQueue[i].drawable->clipEnabled = true;
                    // The clip's top edge is one cell down, at the top of row 1; its other bounds
                    // are set far beyond the board.
                    drawableQueue[i].drawable->clipRect = QV::Rect(-1e6f, float(cs), 1e6f, 1e6f);
                }
            }
        }
    }
    // Free drawables join the queue after the chips' drawables and are sorted with them; their
    // opacity is capped at 1.
    for (FreeDrawable& entry : field->freeDrawables) {
        entry.drawable->setOpacity(std::min(opacity, 1.0f));
        drawableQueue.push_back(entry);
    }
    flushQueue();
    // The hint draws over every queued drawable.
    if (field->moveHint) field->moveHint->draw();
    particles->drawManagedEffects(0, opacity);
    drawDistortions();
    effects->draw();
    render->setCamera(saved);
}

bool GameFieldRenderer::isBackingCell(int column, int row) const {
    // Positions outside the grid and row 0 count as empty, which is what puts the rim along the
    // board's edges.
    if (row < 1 || row > field->gridHeight || column < 0 || column >= field->gridWidth) return false;
    const Cell* cell = field->cellAt(column, row);
    return cell && cell->solidity > 0;
}

void GameFieldRenderer::drawBacking() {
    QV::RenderSystem* render = QV::RenderSystem::instance();
    const QV::Camera saved = render->getCamera();
    render->setCamera(camera);
    const float cs = float(field->cellSize);
    const float half = cs * 0.5f;
    // The rim's wood darkens from the top of the board to its bottom; the
    // corners carry the colour and the lines between them blend it.
    const float unit = cs / 64.0f;
    const float span = float(field->gridHeight) * cs + 30.0f * unit;
    auto wood = [&](float y) {
        // t runs from 0 about 16 units above the board to about 1 near its bottom. Each channel
        // blends from its top byte to its bottom byte; for example, t 0.5 between 0xB0 and 0x8A
        // gives 0x9D.
        const float t = (y + 16.0f * unit) / span;
        auto channel = [t](int top, int bottom) {
            return uint8_t(std::clamp(int(std::lround(float(top) + float(bottom - top) * t)), 0, 255));
        };
        return QV::Color::fromBytes(channel(0xB0, 0x8A), channel(0x7A, 0x5A), channel(0x45, 0x2B), 255);
    };
    const QV::Color white = QV::Color::fromBytes(255, 255, 255, 255);
    auto place = [&](QV::Sprite* sprite, float x, float y, float width) {
        sprite->setPosition(x, y);
        if (sprite->getSize().x != width || sprite->getSize().y != cs) sprite->setSize(QV::Vector2<float>(width, cs));
        sprite->updateVertices();
        sprite->draw();
    };
    // Corner j lies on the top edge of row j + 1; row 0 stays hidden.
    for (int j = 0; j <= field->gridHeight; ++j) {
        const float y = cs * float(j + 1) - half;
        const QV::Color top = wood(cs * float(j) - half), bottom = wood(cs * float(j) + half);
        // Pieces inside the field are all one colour: a run of them is one quad.
        int run = 0;
        for (int i = 0; i <= field->gridWidth + 1; ++i) {
            // Bits 0 to 3 mark solid cells up-left, up-right, down-left and down-right of the
            // corner, so a corner with solid cells only below gives 12. i runs one past the width,
            // where shape 0 flushes any pending run.
            const int shape = i > field->gridWidth
                                  ? 0
                                  : int(isBackingCell(i - 1, j)) | int(isBackingCell(i, j)) << 1 |
                                        int(isBackingCell(i - 1, j + 1)) << 2 | int(isBackingCell(i, j + 1)) << 3;
            if (shape == 15) {
                ++run;
                continue;
            }
            // A run of full pieces ending here is drawn as one stretched quad from its first
            // corner; for example, a run of 3 ending at i 5 starts at corner 2 and is three cells
            // wide.
            if (run > 0) {
                backingPieces[15]->setColor(white);
                place(backingPieces[15], cs * float(i - run) - half, y, cs * float(run));
                run = 0;
            }
            if (shape == 0) continue;
            const float x = cs * float(i) - half;
            backingPieces[shape]->setColor(white);
            place(backingPieces[shape], x, y, cs);
            QV::Sprite* rim = backingWood[shape];
            // Rims with fewer than four colour points are skipped, because the gradient writes
            // four.
            if (rim->mColorPointers.size() < 4) continue;
            *rim->mColorPointers[0] = *rim->mColorPointers[1] = top;
            *rim->mColorPointers[2] = *rim->mColorPointers[3] = bottom;
            place(rim, x, y, cs);
        }
    }
    render->setCamera(saved);
}

void GameFieldRenderer::flushQueue() {
    // stable_sort keeps queue order within a layer, so chips keep pool order and free drawables
    // follow chips on the same layer.
    std::stable_sort(drawableQueue.begin(), drawableQueue.end(),
                     [](const FreeDrawable& a, const FreeDrawable& b) { return a.layer < b.layer; });
    for (const FreeDrawable& entry : drawableQueue) entry.drawable->draw(int(entry.x), int(entry.y));
    drawableQueue.clear();
}

void GameFieldRenderer::drawCell(Cell& cell, int x, int y, int column, int row, float opacity) {
    const int s = cell.solidity;
    // Negative solidity draws nothing. 0 is an open cell that shows only its column's shadow under
    // a solid cell above it. Higher values use tile set s - 1.
    if (s < 0) return;
    checkCellSolidity(cell);
    QV::Color colour = cell.colour;
    // Board opacity replaces the cell colour's alpha; for example, 0.5 gives 127.
    colour.a = uint8_t(int(opacity * 255.0f));
    const bool animating = cell.animation && !cell.animation->isFinished();
    float px = float(x), py = float(y);
    // An animating cell draws at its own pixel position, truncated to whole pixels.
    if (animating) {
        px = float(int(cell.position.x));
        py = float(int(cell.position.y));
    }
    const float size = float(field->cellSize);
    if (s == 0) {
        // Cells in row 1 take no shadow, since row 0 is never counted as above.
        Cell* above = row - 1 > 0 ? field->cellAt(column, row - 1) : nullptr;
        QV::Sprite* shadow = column < int(shadows.size()) ? shadows[size_t(column)] : nullptr;
        if (above && above->solidity > 0 && shadow) {
            shadow->setPosition(px, py);
            shadow->setAngle(cell.angle);
            shadow->setColor(colour);
            shadow->updateVertices();
            shadow->draw();
        }
        return;
    }
    const std::vector<QV::Sprite*>& set = cellSpriteSets[size_t(s - 1)];
    // The tile is picked from the set by the cell's index, giving a fixed pattern; for example, a
    // 3-sprite set at width 8 gives row 1, column 2 the index (8 + 2) % 3 = 1.
    QV::Sprite& sprite = *set[size_t((row * field->gridWidth + column) % int(set.size()))];
    // Only solidity 1 tiles get their rotation centre set to the middle of the cell.
    if (s == 1) sprite.mRotationCenter = QV::Vector2<float>(size * 0.5f, size * 0.5f);
    drawCellSprite(sprite, px, py, size, cell.angle, colour);
    // Tiles of solidity 2 or more show the blind-tile sheen while its animation runs, but not
    // while the cell itself animates.
    if (s >= 2 && !animating && blindTileAnimation->isRunning()) {
        blindTile->setPosition(px, py);
        if (blindTile->getSize().x != size || blindTile->getSize().y != size)
            blindTile->setSize(QV::Vector2<float>(size, size));
        blindTile->setColor(colour);
        blindTile->updateVertices();
        blindTile->draw();
    }
}

void GameFieldRenderer::update(float dt) {
    blindTileTimer += dt;
    // The sheen restarts whenever the timer exceeds cellHotspotPeriod; for example, a period of 3
    // with 1-second frames restarts on the fourth frame.
    const bool restart = field->cellHotspotPeriod < blindTileTimer;
    if (restart) {
        blindTileAnimation->mTime = 0.0f;
        blindTileAnimation->update(0.0f);
        blindTileAnimation->mPlaying = true;
    }
    if (blindTileAnimation->isRunning()) blindTileAnimation->update(dt);
    // The timer is reset only after the restarted animation has taken this frame's dt.
    if (restart) blindTileTimer = 0.0f;
    updateDistortions(dt);
    effects->update(dt);
}

void GameFieldRenderer::playHighlight() {
    AE::ISceneNode* scene = AE::loadScene("hightlight_xml");
    // A scene that does not load skips the highlight quietly.
    if (!scene) return;
    float interval = 0.15f;
    for (AE::ISceneNode* child : scene->mChildren) {
        const std::string& name = child->mName;
        if (name.compare(0, 10, "#interval:") != 0) continue;
        const size_t end = name.find_first_not_of("0123456789.-", 10);
        interval = float(std::atof(name.substr(10, end == std::string::npos ? std::string::npos : end - 10).c_str()));
        break;
    }
    for (int r = 1; r <= field->gridHeight; ++r) {
        for (int c = 0; c < field->gridWidth; ++c) {
            Cell* cell = field->cellAt(c, r);
            if (!cell || cell->solidity <= 0) continue;
            effects->add(new TileChipEffect(field, "hightlight", cell, scene->clone(nullptr),
                                            interval * float(std::min(c, r))));
        }
    }
    // The loaded scene serves only as a template; each effect holds its own clone.
    delete scene;
}

void GameFieldRenderer::spawnTileExplosion(const QV::Vector2<float>& point) {
    if (!tileExplosionPrototype) return;
    QV::ParticleSystem* particles = QV::ParticleSystem::instance();
    // Each explosion is a fresh copy of the prototype, handed to the particle system to manage
    // with 1, so it draws under the chips.
    QV::ParticleFX* effect = particles->createParticleFXCopy(tileExplosionPrototype);
    if (!effect) return;
    effect->mPosition = point;
    particles->addManagedEffect(effect, 1);
}

// Distortions.

void GameFieldRenderer::addDistortion(const DistortionRecord& record) { distortions.push_back(record); }

DistortionStrategy* GameFieldRenderer::strategy(int32_t kind, int line) {
    // Kind 0 is the explosion and kind 1 the torch; any other kind is fatal.
    if (kind == 0) return &explosionStrategy;
    if (kind == 1) return &torchStrategy;
    boardFatal("Bad distortion strategy specified", "GameFieldRenderer", line);
    return nullptr;
}

void GameFieldRenderer::spawnTorchDistortions(float dt) {
    // Each call draws a new d between 1 and 1.5, and spawning happens once the shared timer
    // exceeds half of it, so roughly every 0.5 to 0.75 seconds. Each torch point then gets one
    // record that lives d seconds.
    const float d = random01() * 0.5f + 1.0f;
    gTorchTimer += dt;
    if (gTorchTimer <= 0.5f * d) return;
    gTorchTimer = 0.0f;
    const float cs = float(field->cellSize);
    for (const QV::Vector2<float>* point : field->torchPoints) {
        DistortionRecord record;
        // Torch points are in cells; x gets up to one cell of jitter plus the camera offset.
        record.x = camera.x + cs * (point->x + random01());
        // No vertical jitter; the draw stays so the torches' numbers keep their order.
        record.y = camera.y + cs * (point->y + random01() * 0.0f);
        // Each scale is random between 0.25 and 0.45.
        record.scaleX = random01() * 0.2f + 0.25f;
        record.scaleY = random01() * 0.2f + 0.25f;
        // Equal duration and timeLeft make lifeLeft start at 1.
        record.duration = record.timeLeft = d;
        record.kind = 1;
        distortions.push_back(record);
    }
}

void GameFieldRenderer::updateDistortions(float dt) {
    spawnTorchDistortions(dt);
    for (size_t i = 0; i < distortions.size();) {
        DistortionRecord& record = distortions[i];
        record.timeLeft -= dt;
        // A record is dropped once its time goes negative, before its strategy grows it; the index
        // advances only when the record is kept.
        if (record.timeLeft < 0.0f) {
            distortions.erase(distortions.begin() + long(i));
            continue;
        }
        strategy(record.kind, 512)->update(record, dt);
        ++i;
    }
}

void GameFieldRenderer::prepareDistortions() {
    QV::RenderSystem* render = QV::RenderSystem::instance();
    if (distortionPrepared || distortionPrepareTries >= 120) return;
    // The board's first frames, under the level's entry: the first explosion
    // of play then finds the pass ready. A sprite still loading draws
    // nothing, so it is tried again (for a while: a sprite that never came
    // would cost a little every frame).
    ++distortionPrepareTries;
    // The callback draws each strategy's sample sprite; the result says whether preparation
    // succeeded.
    distortionPrepared = render->prepareDistortion([this] {
        explosionStrategy.drawSample();
        torchStrategy.drawSample();
    });
}

void GameFieldRenderer::drawDistortions() {
    QV::RenderSystem* render = QV::RenderSystem::instance();
    // Distortions need pixel and vertex shaders and the distortion setting.
    if (!render->isPixelShaderSupported() || !render->isVertexShaderSupported() || !render->isDistortionEnabled())
        return;
    if (distortions.empty()) return;
    render->beginDistortion();
    // All records draw between begin and end with the shared distortionAlpha, each through its
    // kind's strategy.
    for (const DistortionRecord& record : distortions) strategy(record.kind, 530)->draw(record, distortionAlpha);
    render->endDistortion();
}
