/*
 * Keeps every sprite of one kind in a list and makes them all under one recursive mutex. Each
 * create path news a sprite, loads it while the lock is held, then passes it to adopt, which
 * appends it to the list. destroySprite and destroyAllSprites are the only places that delete.
 * loadSprite adds a memo of failed (script, package, table) keys that is emptied whenever
 * FileSystem::changeCount moves, and sayLoadFailure logs each distinct reason once. The
 * Sprite-only members are specializations, and both sprite kinds are instantiated at the end.
 */
#include "sprite_manager.h"

#include <algorithm>
#include <optional>
#include <utility>

#include "fast_sprite.h"
#include "file_system.h"
#include "format_string.h"
#include "log_system.h"
#include "mutex_lock.h"
#include "report_assert.h"
#include "sprite.h"
#include "xml_data_reader.h"

namespace QV {

namespace {

// Once the failure memo holds this many entries it is emptied whole before the next insert, so it
// never holds more.
constexpr size_t kMaxFailedTables = 4096;

}  // namespace

template <class T>
SpriteManager<T>::SpriteManager() {
    // Recursive because locked members call other locked members, such as the destructor calling
    // destroyAllSprites and loadSprite calling sayLoadFailure.
    initRecursiveMutex(&mMutex);
    mMutexCreated = true;
}

template <class T>
SpriteManager<T>::~SpriteManager() {
    {
        MutexLock lock(&mMutex);
        destroyAllSprites();  // takes the mutex again: it is recursive
    }
    pthread_mutex_destroy(&mMutex);
    mMutexCreated = false;
}

template <class T>
T* SpriteManager<T>::adopt(T* sprite) {
    // adopt takes no lock; every caller already holds mMutex.
    mSprites.push_back(sprite);
    return sprite;
}

template <class T>
T* SpriteManager<T>::createSprite(const std::string& script, const std::string& table,
                                  const std::string& package) {
    MutexLock lock(&mMutex);
    T* sprite = new T();
    sprite->loadFromScript(script, table, package);
    return adopt(sprite);
}

template <class T>
T* SpriteManager<T>::createSpriteFromImage(const std::string& image, const std::string& package) {
    MutexLock lock(&mMutex);
    T* sprite = new T();
    sprite->loadTexture(image, package);
    return adopt(sprite);
}

template <class T>
void SpriteManager<T>::destroySprite(T* sprite) {
    MutexLock lock(&mMutex);
    typename std::vector<T*>::iterator it = std::find(mSprites.begin(), mSprites.end(), sprite);
    // A pointer not in the list, null included, is neither removed nor deleted.
    if (it == mSprites.end()) return;
    mSprites.erase(it);
    delete sprite;
}

template <class T>
void SpriteManager<T>::destroyAllSprites() {
    MutexLock lock(&mMutex);
    for (T* sprite : mSprites) delete sprite;
    mSprites.clear();
    mFailedTables.clear();
}

template <class T>
size_t SpriteManager<T>::spriteCount() {
    MutexLock lock(&mMutex);
    return mSprites.size();
}

template <class T>
std::vector<T*> SpriteManager<T>::sprites() {
    MutexLock lock(&mMutex);
    return mSprites;
}

template <class T>
void SpriteManager<T>::sayLoadFailure(const std::string& reason, const std::string& line) {
    MutexLock lock(&mMutex);
    LogSystem* log = LogSystem::instancePointer();
    // insert().second is true only for a reason not seen before; with no log the reason is not
    // recorded, so it can still be said once a log exists.
    if (log && mLoadFailuresReported.insert(reason).second) log->write(line);
}

template <>
Sprite* SpriteManager<Sprite>::loadSprite(const std::string& script, const std::string& table,
                                          const std::string& package, std::string* why) {
    MutexLock lock(&mMutex);
    // A change of the file table may let a table load that did not.
    const uint64_t files = FileSystem::changeCount();
    // Example: the memo was filled at count 7 and a package mounted since makes it 8, so this call
    // empties the memo and every table is tried anew.
    if (files != mFailedTablesFiles) {
        mFailedTables.clear();
        mFailedTablesFiles = files;
    }
    auto key = std::make_tuple(script, package, table);
    const auto known = mFailedTables.find(key);
    std::string failure;
    if (known != mFailedTables.end()) {
        failure = known->second;
    } else {
        Sprite* sprite = new Sprite();
        // A return of 0 is success; anything else leaves its explanation in failure.
        if (sprite->tryLoadFromScript(script, table, package, &failure) == 0) return adopt(sprite);
        delete sprite;
        // "localization" follows the language, which may change under the same name.
        if (package != "localization") {
            // Bounded: names that never load need not pile up.
            if (mFailedTables.size() >= kMaxFailedTables) mFailedTables.clear();
            mFailedTables.emplace(std::move(key), failure);
        }
    }
    sayLoadFailure(failure,
                   formatString("ERROR: Failed to load sprite %s %s: ", script.c_str(), table.c_str()) + failure);
    if (why) *why = failure;
    return nullptr;
}

template <>
Sprite* SpriteManager<Sprite>::cloneSprite(const Sprite* sprite) {
    MutexLock lock(&mMutex);
    if (!sprite) return nullptr;
    return adopt(new Sprite(*sprite));
}

template <>
Sprite* SpriteManager<Sprite>::createSpriteFromTable(LuaScript2& script) {
    MutexLock lock(&mMutex);
    Sprite* sprite = new Sprite();
    sprite->parseTable(script);
    return adopt(sprite);
}

template <>
Sprite* SpriteManager<Sprite>::createSpriteFromTexture(Texture* texture) {
    MutexLock lock(&mMutex);
    Sprite* sprite = new Sprite();
    sprite->initFromTexture(texture);
    return adopt(sprite);
}

template <>
Sprite* SpriteManager<Sprite>::createSpriteFromXml(XmlDataReader& reader) {
    MutexLock lock(&mMutex);
    // A fault in the description names the file it came from.
    std::optional<ContentFileScope> content;
    if (!reader.fileText().empty()) content.emplace(reader.fileText());
    Sprite* sprite = new Sprite();
    sprite->parseXml(reader);
    return adopt(sprite);
}

// Explicit instantiation, matched by the extern declarations in the header so other files do not
// instantiate their own.
template class SpriteManager<Sprite>;
template class SpriteManager<FastSprite>;

}  // namespace QV
