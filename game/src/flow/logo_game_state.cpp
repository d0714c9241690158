/*
 * Shows the splash pictures listed in "logo_xml" of the "default" package one after another, then
 * asks for the main menu. load parses the file into entries and reads only the first picture. Each
 * update reads the next item's picture ahead, lets a click skip a skippable item, and moves on
 * once the item's time is up. render draws the current picture scaled to the design screen and
 * sets the render system's fade from the item's time. unload, also run by onDeactivate and the
 * destructor, destroys the sprites and empties both lists.
 */
#include "flow/logo_game_state.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <pugixml.hpp>

#include "config_manager.h"
#include "file.h"
#include "file_system.h"
#include "format_string.h"
#include "flow/game_state_manager.h"
#include "image_png.h"
#include "input_manager.h"
#include "log_system.h"
#include "rect.h"
#include "render_system.h"
#include "report_assert.h"
#include "sprite.h"
#include "sprite_manager.h"
#include "texture_manager.h"
#include "xml_data_reader.h"

namespace {

constexpr char kPackage[] = "default";

QV::SpriteManager<QV::Sprite>* spriteManager() { return QV::Singleton<QV::SpriteManager<QV::Sprite>>::instancePointer(); }

// A picture file that is a PNG the file table does not list by that name.
QV::Sprite* spriteFromPngFile(const std::string& file) {
    if (!QV::PngImage::isPngFile(file, kPackage)) return nullptr;
    auto* image = new QV::PngImage();
    if (image->load(file, kPackage) != 0) {
        delete image;
        return nullptr;
    }
    const uint32_t width = image->width();
    const uint32_t height = image->height();
    // Width and height are taken before padding so the sprite's source rectangle and size cover
    // only the picture, not the padding.
    image->padToPowerOfTwo();
    QV::TextureManager* textures = QV::Singleton<QV::TextureManager>::instance();
    QV::Texture* texture = textures->createTextureFromImage(image, kPackage, file);
    if (!texture) return nullptr;
    QV::Sprite* sprite = spriteManager()->createSpriteFromTexture(texture);
    if (!sprite) return nullptr;
    sprite->setSrcRect(0, QV::Rect(0.0f, 0.0f, float(width), float(height)), true);
    sprite->updateTexCoords();
    sprite->setSize(QV::Vector2<float>(float(width), float(height)));
    return sprite;
}

}  // namespace

uint32_t parseLogoFlag(const char* text) {
    if (!text) return 0;
    while (std::isspace(static_cast<unsigned char>(*text))) ++text;
    int base = 10;
    // Examples: "12" gives 12, " 0x1F" gives 31, while "-1" and "x" give 0.
    if (text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
        base = 16;
        text += 2;
    }
    if (!std::isxdigit(static_cast<unsigned char>(*text)) || *text == '-' || *text == '+') return 0;
    return static_cast<uint32_t>(std::strtoul(text, nullptr, base));
}

bool parseLogoDescription(const char* text, size_t size, std::vector<LogoEntry>& entries, std::string* failure) {
    entries.clear();
    pugi::xml_document document;
    const pugi::xml_parse_result parsed = document.load_buffer(text, size);
    if (!parsed) {
        if (failure) *failure = QV::xmlParseFailure(parsed);
        return false;
    }
    // Only element children of "root" count; an attribute a child lacks becomes an empty string, a
    // duration of 0 or a flag of 0.
    for (pugi::xml_node child : document.child("root").children()) {
        if (child.type() != pugi::node_element) continue;
        LogoEntry entry;
        entry.file = child.attribute("file").as_string();
        entry.table = child.attribute("table").as_string();
        // strtod reads the leading number: "2.5" gives 2.5, and text with no number gives 0.
        entry.duration = static_cast<float>(std::strtod(child.attribute("duration").as_string("0"), nullptr));
        entry.skippable = parseLogoFlag(child.attribute("esc").as_string("0"));
        entries.push_back(entry);
    }
    return true;
}

LogoGameState::~LogoGameState() { unload(); }

void LogoGameState::setItems(std::vector<LogoItem> items) {
    mItems = std::move(items);
    // Items given this way count as loaded, so a later load() does not read logo_xml over them.
    setLoaded(true);
}

void LogoGameState::load() {
    if (isLoaded()) return;
    loadLogo();
    setLoaded(true);
}

void LogoGameState::loadLogo() {
    QV::FileSystem* files = QV::Singleton<QV::FileSystem>::instance();
    QV::File* file = files->open(kPackage, "logo_xml");
    // A missing file leaves no items, but load still marks the state loaded, so the first update
    // asks for the main menu.
    if (!file) {
        QV::logLine("Failed to load logo.xml");
        return;
    }
    std::vector<char> bytes;
    QV::readWholeFile(*file, bytes);
    delete file;
    std::string failure;
    if (!parseLogoDescription(bytes.data(), bytes.empty() ? 0 : bytes.size() - 1, mEntries, &failure))
        QV_FATAL("Failed to parse XML " + QV::contentFileText("logo_xml", kPackage) + ": " + failure);
    // One default item per entry, none of their pictures read yet.
    mItems.assign(mEntries.size(), LogoItem());
    // Only the first picture holds up the first frame; the next is read one item ahead.
    loadPicture(0);
}

void LogoGameState::loadPicture(size_t index) {
    if (index >= mEntries.size() || index >= mItems.size() || mItems[index].read) return;
    QV::FileSystem* files = QV::Singleton<QV::FileSystem>::instance();
    const LogoEntry& entry = mEntries[index];
    LogoItem& item = mItems[index];
    // Marked before the lookup, so a picture that is not found is not searched for again on each
    // update.
    item.read = true;
    const std::string language = QV::Singleton<QV::ConfigManager>::instance()->currentLanguage();
    // Lookup order: the named table, then the file in the package, then the file in the current
    // language's package, then the file read as a PNG.
    if (!entry.table.empty()) {
        item.sprite = spriteManager()->createSprite(entry.file, entry.table, kPackage);
    } else if (files->hasFile(kPackage, entry.file)) {
        item.sprite = spriteManager()->createSpriteFromImage(entry.file, kPackage);
    } else if (files->hasFile(language, entry.file)) {
        item.sprite = spriteManager()->createSpriteFromImage(entry.file, language);
    } else if (QV::Sprite* sprite = spriteFromPngFile(entry.file)) {
        item.sprite = sprite;
    } else {
        QV::logLine(QV::formatString("ERROR: Logo picture '%s' not found", entry.file.c_str()));
        // With no picture the item keeps its zero duration and becomes skippable, so the first
        // update with dt above zero moves past it.
        item.skippable = 1;
        return;
    }
    item.duration = entry.duration;
    item.skippable = entry.skippable;
}

void LogoGameState::advance() {
    ++mCurrentIndex;
    loadPicture(mCurrentIndex);
    // loadPicture ignores indices past the end, so advancing off the last item is allowed and
    // update then sees the end.
    loadPicture(mCurrentIndex + 1);
}

void LogoGameState::unload() {
    if (!isLoaded()) return;
    QV::logLine("void LogoGameState::unload()");
    if (QV::SpriteManager<QV::Sprite>* sprites = spriteManager()) {
        for (LogoItem& item : mItems) sprites->destroySprite(item.sprite);
    }
    mItems.clear();
    mEntries.clear();
    setLoaded(false);
}

void LogoGameState::onDeactivate() {
    QV::logLine("void LogoGameState::onDeactivate()");
    if (QV::RenderSystem* render = QV::Singleton<QV::RenderSystem>::instancePointer()) render->setFade(1.0f);
    unload();
}

bool LogoGameState::clickedThisPoll() const {
    QV::InputManager* input = QV::Singleton<QV::InputManager>::instancePointer();
    const QV::MouseDevice* mouse = input ? input->getMouse() : nullptr;
    return mouse && (mouse->isLeftPressed() || mouse->isRightPressed());
}

void LogoGameState::checkSkip() {
    if (!clickedThisPoll()) return;
    // A click on an item that is not skippable does nothing and stays in the input.
    if (isLoaded() && !mItems.empty() && mCurrentIndex < mItems.size() && mItems[mCurrentIndex].skippable != 0) {
        advance();
        // The click was for the picture: it presses nothing on the screen that follows.
        if (QV::InputManager* input = QV::Singleton<QV::InputManager>::instancePointer()) input->takeMousePress();
    }
}

void LogoGameState::update(float dt) {
    if (!isLoaded()) return;
    loadPicture(mCurrentIndex + 1);
    checkSkip();
    if (!mItems.empty() && mCurrentIndex < mItems.size()) {
        LogoItem& item = mItems[mCurrentIndex];
        item.elapsed += dt;
        // The test is strictly greater: an item of 3 seconds moves on in the first update where
        // its elapsed time passes 3.
        if (item.elapsed > item.duration) advance();
    }
    if (mItems.empty() || mCurrentIndex >= mItems.size()) {
        // This is asked for on every update once the items are done; when it runs inside the
        // manager's step, the switch waits for the next step.
        if (GameStateManager* states = QV::Singleton<GameStateManager>::instancePointer()) states->setState("MainMenu");
    }
}

float LogoGameState::fadeFor(float elapsed, float duration) {
    // Example with duration 4: elapsed 0.5 gives 0.5, elapsed 2 gives 1, elapsed 3.5 gives 0.5,
    // and past the duration the value turns negative.
    return std::min(elapsed, 1.0f) * std::min(duration - elapsed, 1.0f);
}

void LogoGameState::render() {
    if (!isLoaded() || mItems.empty() || mCurrentIndex >= mItems.size()) return;
    QV::RenderSystem* render = QV::Singleton<QV::RenderSystem>::instance();
    LogoItem& item = mItems[mCurrentIndex];
    const QV::Vector2<float> design = QV::Singleton<GameStateManager>::instance()->getDesignScreenSize();
    if (QV::Sprite* sprite = item.sprite) {
        const QV::Vector2<float> size = sprite->getSize();
        if (size.x > 0.0f && size.y > 0.0f) {
            // Scales by the larger design side over the picture's width and centres the result: a
            // 1024-wide picture on a 970x1726 design gets 1726/1024, about 1.69.
            const float scale = std::max(design.x, design.y) / size.x;
            sprite->setScale(scale, scale);
            sprite->setPosition(design.x / 2 - scale * size.x / 2, design.y / 2 - scale * size.y / 2);
            sprite->updateVertices();
            sprite->draw();
        } else if (!item.reported) {
            item.reported = true;
            QV::logLine(QV::formatString("ERROR: Logo picture %u has no size", mCurrentIndex));
        }
    }
    // Clamped at zero for frames after the duration ends but before update moves on.
    render->setFade(std::max(0.0f, fadeFor(item.elapsed, item.duration)));
}
