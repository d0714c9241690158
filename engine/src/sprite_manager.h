#pragma once

#include <pthread.h>

#include <cstddef>
#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "singleton.h"

namespace QV {

class FastSprite;
class LuaScript2;
class Sprite;
class Texture;
class XmlDataReader;

// Creates, owns and deletes every sprite of one kind. Each operation holds
// the manager's recursive mutex for its whole length, including the Lua
// script and the texture requests of the sprite being made, so the sprite
// manager's lock is always taken before the texture manager's. No caching:
// two requests give two sprites that share only their textures (only the
// tables loadSprite could not load are remembered).
//
// Instantiated for Sprite and FastSprite only (in sprite_manager.cpp).
template <class T>
class SpriteManager : public Singleton<SpriteManager<T>> {
public:
    SpriteManager();
    // Deletes the sprites still alive, releasing their textures.
    ~SpriteManager() override;

    // From a table of a Lua sprite script; failures are fatal.
    T* createSprite(const std::string& script, const std::string& table, const std::string& package);
    // Over the whole of an image; a missing texture is fatal.
    T* createSpriteFromImage(const std::string& image, const std::string& package);

    // Sprite only.
    // As createSprite, but a script or table that does not open gives null,
    // with why in `why` when given; the log has it once either way. A table
    // that failed fails again at once, without running its script anew,
    // until a file system's table or readers change or destroyAllSprites (a
    // script edited in place, its listing unchanged, is not read again).
    T* loadSprite(const std::string& script, const std::string& table, const std::string& package,
                  std::string* why = nullptr);
    T* cloneSprite(const T* sprite);
    T* createSpriteFromTable(LuaScript2& script);
    T* createSpriteFromTexture(Texture* texture);
    T* createSpriteFromXml(XmlDataReader& reader);

    // Deletes a sprite this manager made; other pointers (null too) are ignored.
    void destroySprite(T* sprite);
    // Deletes every sprite and forgets the tables that did not load.
    void destroyAllSprites();

    // Logs the line unless one of the same reason was logged before: every
    // node that draws a sprite asks again, and a script that does not load
    // fails each of its tables alike, so each reason is said once a run.
    void sayLoadFailure(const std::string& reason, const std::string& line);

    size_t spriteCount();
    // A copy of the list, in creation order.
    std::vector<T*> sprites();

private:
    T* adopt(T* sprite);

    std::vector<T*> mSprites;
    // Why loadSprite could not load sprites, each reason said once.
    std::set<std::string> mLoadFailuresReported;
    // Why each (script, package, table) loadSprite could not load did not
    // load: every sprite node naming a broken table asks again, and each try
    // builds a Lua state. Valid while FileSystem::changeCount() is
    // mFailedTablesFiles.
    std::map<std::tuple<std::string, std::string, std::string>, std::string> mFailedTables;
    uint64_t mFailedTablesFiles = 0;
    pthread_mutex_t mMutex;
    bool mMutexCreated = false;
};

template <>
Sprite* SpriteManager<Sprite>::loadSprite(const std::string& script, const std::string& table,
                                          const std::string& package, std::string* why);
template <>
Sprite* SpriteManager<Sprite>::cloneSprite(const Sprite* sprite);
template <>
Sprite* SpriteManager<Sprite>::createSpriteFromTable(LuaScript2& script);
template <>
Sprite* SpriteManager<Sprite>::createSpriteFromTexture(Texture* texture);
template <>
Sprite* SpriteManager<Sprite>::createSpriteFromXml(XmlDataReader& reader);

extern template class SpriteManager<Sprite>;
extern template class SpriteManager<FastSprite>;

}  // namespace QV
