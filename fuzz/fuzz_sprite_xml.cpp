// Reads arbitrary bytes as an XML sprite set and builds a sprite from every
// element under "root" that names no image (textures need the file system)
// and whose mesh passes the checks that stop loading on purpose, up to eight
// sprites and one 32x32 mesh's grid points in all; then places it, binds
// and runs an animation over it and copies it.
#include <cstddef>
#include <cstdint>
#include <string>

#include "animation.h"
#include "buddy_allocator.h"
#include "engine_allocators.h"
#include "format_string.h"
#include "sprite.h"
#include "xml_child_index.h"
#include "xml_data_reader.h"

namespace {

// What an input may build in all, in grid points. Under the sanitizers a mesh's
// cost grows with its points: a 96x96 one took seconds on a loaded machine and
// a 256x256 one passed the fuzzers' time limit; the code is the same at 32x32.
constexpr int64_t kPointBudget = 33 * 33;

// False for descriptions whose loading is a deliberate fatal stop; the grid
// points the sprite will have in points.
bool loadable(QV::XmlDataReader& reader, int64_t* points) {
    pugi::xml_node element = reader.getCurrentNode();
    *points = 4;
    if (element.child("Image0")) return false;
    pugi::xml_node mesh = element.child("Mesh");
    if (!mesh) return true;
    reader.setCurrentNode(mesh);
    int sizeX = 0, sizeY = 0;
    bool ok = reader.readInt("sizeX", &sizeX) && reader.readInt("sizeY", &sizeY) && sizeX > 0 && sizeY > 0 &&
              sizeX <= int(QV::Sprite::kMaxMeshCells) && sizeY <= int(QV::Sprite::kMaxMeshCells);
    if (ok) *points = int64_t(sizeX + 1) * (sizeY + 1);
    pugi::xml_node vertecies = mesh.child("Vertecies");
    const QV::XmlChildIndex vertices(vertecies);
    for (int k = 0; ok && vertecies; ++k) {
        pugi::xml_node vertex = vertices.child(QV::formatString("v%i", k));
        if (!vertex) break;
        reader.setCurrentNode(vertex);
        int x = 0, y = 0;
        reader.readInt("x", &x);
        reader.readInt("y", &y);
        const int64_t index = int64_t(y) * (sizeX + 1) + x;
        ok = index >= 0 && index < int64_t(sizeX + 1) * (sizeY + 1);
    }
    reader.setCurrentNode(element);
    return ok;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static QV::EngineAllocators* allocators = [] {
        auto* a = new QV::EngineAllocators();
        a->init();
        return a;
    }();
    (void)allocators;
    if (size > QV::BuddyAllocator::kArenaSize) return 0;
    QV::XmlDataReader reader;
    std::string error;
    if (!reader.parseBuffer(data, static_cast<uint32_t>(size), &error)) return 0;
    reader.gotoRoot();
    pugi::xml_node root = reader.getCurrentNode();
    int built = 0;
    int64_t budget = kPointBudget;
    for (pugi::xml_node element = root.first_child(); element && built < 8; element = element.next_sibling()) {
        reader.setCurrentNode(element);
        int64_t points = 0;
        if (!loadable(reader, &points) || points > budget) continue;
        budget -= points;
        ++built;
        QV::Sprite sprite;
        sprite.parseXml(reader);
        sprite.updateVertices();
        QV::Animation animation;
        sprite.bindAnimation(&animation);
        animation.addFrame(0.25f);
        animation.addFrame(0.0f);
        animation.mLoop = true;
        animation.update(0.3f);
        sprite.setSrcRect(3, QV::Rect(1, 2, 3, 4), true);
        sprite.updateVertices();
        QV::Matrix3 m;
        m.m00 = 2.0f;
        sprite.setTransform(m);
        QV::Sprite copy(sprite);
        copy.updateVertices();
    }
    return 0;
}
