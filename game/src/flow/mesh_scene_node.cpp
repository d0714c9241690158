/*
 * Turns "#mesh:" placeholder nodes into MeshSceneNodes. Each one copies its placeholder, takes the
 * placeholder's picture and first frame, reads grid size and transformer from its marker names,
 * and builds a grid of separate quads in world units in its own render data. Every frame,
 * updateDerived and setTime pass on to the transformer, which moves vertices through the vertex
 * accessors; draw sends the render data with culling off. rebuildMeshes lays the grids out again
 * after their nodes have moved.
 */
#include "flow/mesh_scene_node.h"

#include <cstdlib>
#include <cstring>

#include "animationeditor/marker.h"
#include "animationeditor/sprite_scene_node.h"
#include "color.h"
#include "format_string.h"
#include "log_system.h"
#include "flow/mesh_transformer.h"
#include "platform/gfx/gfx_device.h"
#include "platform/gfx/gfx_types.h"
#include "render_data.h"
#include "render_system.h"
#include "sprite.h"
#include "sprite_manager.h"
#include "texture.h"
#include "vertex_format.h"

namespace {

const char kMeshPrefix[] = "#mesh:";

// A text shorter than the prefix compares unequal, so it gives false.
bool startsWith(const std::string& text, const char* prefix) { return text.compare(0, std::strlen(prefix), prefix) == 0; }

// The run of characters from `from` that belong to a number of the given alphabet.
std::string numberRun(const std::string& text, size_t from, const char* alphabet, size_t* end) {
    // Stops at the first character outside the alphabet. strchr also matches the alphabet's
    // terminator, so the extra test is what stops the run at a '\0'. Example: "#segments:8,2" from
    // 10 gives "8" and end 11.
    size_t i = from;
    while (i < text.size() && std::strchr(alphabet, text[i]) && text[i] != '\0') ++i;
    if (end) *end = i;
    return text.substr(from, i - from);
}

float* vertexFloats(uint8_t* data, uint32_t index, uint32_t offset) {
    // Byte address of a vertex field: index times stride, plus the field's offset inside the
    // vertex.
    return reinterpret_cast<float*>(data + size_t(index) * QV::VertexLayout::stride() + offset);
}

}  // namespace

namespace MeshMarkers {

bool readSegments(const std::string& name, int* x, int* y) {
    static const char kKey[] = "#segments:";
    // sizeof(kKey) - 1 is the key's length without its terminator.
    if (!startsWith(name, kKey)) return false;
    size_t end = 0;
    *x = std::atoi(numberRun(name, sizeof(kKey) - 1, "0123456789-", &end).c_str());
    // One separator character between the two numbers.
    *y = end < name.size() ? std::atoi(numberRun(name, end + 1, "0123456789-", nullptr).c_str()) : 0;
    return true;
}

bool readLocation(const std::string& name, int* location) {
    static const char kKey[] = "#location:";
    // Unlike the other readers, the key may sit anywhere in the name.
    const size_t at = name.find(kKey);
    if (at == std::string::npos) return false;
    *location = std::atoi(numberRun(name, at + sizeof(kKey) - 1, "0123456789-", nullptr).c_str());
    return true;
}

bool readFloat(const std::string& name, const char* key, float* value) {
    if (!startsWith(name, key)) return false;
    *value = float(std::atof(numberRun(name, std::strlen(key), "0123456789.-", nullptr).c_str()));
    return true;
}

}  // namespace MeshMarkers

// Order matters: takeSprite sets the frame before width and height are taken from it, and the
// markers set the segment counts before buildMesh allocates. A placeholder with a parent gives its
// name, then is deleted, and this node joins the parent keeping its world transform.
MeshSceneNode::MeshSceneNode(AE::ISceneNode* placeholder) : AE::ISceneNode(*placeholder, nullptr) {
    mRenderData = new QV::RenderData();
    takeSprite(placeholder);
    // Example: a frame from 10 to 74 with scale.x 2 gives a width of 128.
    mWidth = (mFrameRight - mFrameLeft) * mScale.x;
    mHeight = (mFrameBottom - mFrameTop) * mScale.y;
    readMeshMarkers(placeholder);
    buildMesh();
    AE::ISceneNode* parent = placeholder->mParent;
    if (parent) {
        mName = placeholder->mName;
        delete placeholder;
        parent->addChild(this, AE::KeepTransform::World);
    }
}

MeshSceneNode::~MeshSceneNode() {
    // mSprite is set only when takeSprite created a sprite itself; a scene sprite node's sprite is
    // read but never stored here.
    if (mSprite) QV::SpriteManager<QV::Sprite>::instance()->destroySprite(mSprite);
    mSprite = nullptr;
    delete mRenderData;
    mRenderData = nullptr;
    delete mTransformer;
    mTransformer = nullptr;
}

void MeshSceneNode::takeSprite(AE::ISceneNode* placeholder) {
    const QV::Sprite* source = nullptr;
    if (placeholder->getType() == AE::kSpriteNode) {
        // Scene sprite nodes already hold the picture their description names.
        source = static_cast<AE::SpriteSceneNode*>(placeholder)->mSprite;
    } else if (!mFileName.empty() && mResourceName != "default") {
        mSprite = QV::SpriteManager<QV::Sprite>::instance()->createSprite(mFileName, mResourceName, "default");
        source = mSprite;
    }
    if (!source) return;
    // Without frames the frame stays all zero, so the grid has zero size.
    if (!source->mFrames.empty()) {
        const QV::Rect& frame = source->mFrames[0];
        mFrameLeft = frame.left;
        mFrameTop = frame.top;
        mFrameRight = frame.right;
        mFrameBottom = frame.bottom;
    }
    if (source->mQuadData) {
        // Every texture goes to the render data, but only the first one's size scales the
        // coordinates. Without a usable size it stays 1, leaving texture coordinates in texels.
        for (QV::Texture* texture : source->mQuadData->mTextures) mRenderData->addTexture(texture);
        QV::Texture* first = source->mQuadData->mTextures.empty() ? nullptr : source->mQuadData->mTextures[0];
        if (first && first->getWidth() > 0 && first->getHeight() > 0) {
            mTextureWidth = float(first->getWidth());
            mTextureHeight = float(first->getHeight());
        }
    }
}

void MeshSceneNode::readMeshMarkers(AE::ISceneNode* placeholder) {
    static const char kTransformer[] = "#transformer:";
    // Later markers override earlier ones, and a later transformer marker deletes the transformer
    // made before it.
    for (const AE::Marker* marker : placeholder->mMarkers) {
        const std::string& name = marker->getName();
        int x = 0, y = 0;
        if (MeshMarkers::readSegments(name, &x, &y)) {
            // A grid needs at least one quad each way; nonsense counts fall back to one.
            mSegmentsX = x > 0 ? uint32_t(x) : 1u;
            mSegmentsY = y > 0 ? uint32_t(y) : 1u;
        } else if (startsWith(name, kTransformer)) {
            const std::string kind = name.substr(sizeof(kTransformer) - 1);
            delete mTransformer;
            mTransformer = MeshTransformer::create(kind, this, placeholder);
            // Without a transformer the grid stays still; the error is only logged.
            if (!mTransformer)
                QV::logLine(QV::formatString("ERROR: Not found mesh transformer by \"%s\" name!", kind.c_str()));
        }
    }
}

QV::Vector2<float> MeshSceneNode::worldOrigin() const { return QV::Vector2<float>(mWorldMatrix.m20, mWorldMatrix.m21); }

uint32_t MeshSceneNode::vertexCount() const { return mRenderData->vertexCount(); }

QV::Vector2<float> MeshSceneNode::vertexPosition(uint32_t index) const {
    const float* p = vertexFloats(mRenderData->vertexData(), index, QV::VertexLayout::positionOffset());
    return QV::Vector2<float>(p[0], p[1]);
}

void MeshSceneNode::setVertexPosition(uint32_t index, const QV::Vector2<float>& position) {
    float* p = vertexFloats(mRenderData->vertexData(), index, QV::VertexLayout::positionOffset());
    p[0] = position.x;
    p[1] = position.y;
}

float MeshSceneNode::vertexZ(uint32_t index) const {
    return vertexFloats(mRenderData->vertexData(), index, QV::VertexLayout::positionOffset())[2];
}

QV::Vector2<float> MeshSceneNode::vertexTexCoord(uint32_t index) const {
    const float* t = vertexFloats(mRenderData->vertexData(), index, QV::VertexLayout::texCoordOffset(0));
    return QV::Vector2<float>(t[0], t[1]);
}

void MeshSceneNode::buildMesh() {
    // The layout is updated before any stride or offset below is read.
    QV::VertexLayout::update();
    const uint32_t quads = mSegmentsX * mSegmentsY;
    // Four vertices per quad, none shared, so neighbouring quads can move apart.
    uint8_t* data = mRenderData->allocateVertices(quads * 4);
    mRenderData->mPrimitiveKind = 0;
    mRenderData->mBlendMode = 0;
    mRenderData->mAddressMode = 0;
    // mBase matches the vertex count, so basePosition(i) answers for vertex i.
    mBase.assign(size_t(quads) * 4, QV::Vector2<float>());
    // Example: 16 by 1 segments over a width of 128 give cw = 8.
    const float cw = mWidth / float(mSegmentsX);
    const float ch = mHeight / float(mSegmentsY);
    const QV::Vector2<float> origin = worldOrigin();
    const QV::Color white = QV::Color::fromBytes(255, 255, 255, 255);
    // Corners in the order (0,0), (1,0), (1,1), (0,1) of each cell.
    static const int kCornerX[4] = {0, 1, 1, 0};
    static const int kCornerY[4] = {0, 0, 1, 1};
    for (uint32_t i = 0; i < mSegmentsY; ++i) {
        for (uint32_t j = 0; j < mSegmentsX; ++j) {
            // q = column + segmentsX * row, the order the header promises.
            const uint32_t q = j + mSegmentsX * i;
            for (int k = 0; k < 4; ++k) {
                const uint32_t v = q * 4 + uint32_t(k);
                // Example: column 3, corner k = 1, cw 8 give dx = (3 + 1) * 8 = 32.
                const float dx = float(j + uint32_t(kCornerX[k])) * cw;
                const float dy = float(i + uint32_t(kCornerY[k])) * ch;
                float* p = vertexFloats(data, v, QV::VertexLayout::positionOffset());
                p[0] = origin.x + dx;
                p[1] = origin.y + dy;
                p[2] = 1.0f;
                *reinterpret_cast<QV::Color*>(data + size_t(v) * QV::VertexLayout::stride() +
                                              QV::VertexLayout::diffuseOffset()) = white;
                float* t = vertexFloats(data, v, QV::VertexLayout::texCoordOffset(0));
                // A zero-size mesh maps every vertex to the frame's top-left instead of dividing
                // by zero.
                const float fx = mWidth != 0.0f ? dx / mWidth : 0.0f;
                const float fy = mHeight != 0.0f ? dy / mHeight : 0.0f;
                // Example: fx = 32 / 128 = 0.25 puts u a quarter of the way across the frame,
                // divided by the texture width.
                t[0] = (mFrameLeft + (mFrameRight - mFrameLeft) * fx) / mTextureWidth;
                t[1] = (mFrameTop + (mFrameBottom - mFrameTop) * fy) / mTextureHeight;
                // Records where the grid put the vertex, before any transformer moves it.
                mBase[v] = QV::Vector2<float>(p[0], p[1]);
            }
        }
    }
}

void MeshSceneNode::updateDerived(float dt) {
    // The base update runs first, then the transformer moves the vertices.
    AE::ISceneNode::updateDerived(dt);
    if (mTransformer) mTransformer->update(dt);
}

void MeshSceneNode::setTime(float seconds, bool recursive) {
    AE::ISceneNode::setTime(seconds, recursive);
    if (mTransformer) mTransformer->setTime(seconds);
}

void MeshSceneNode::draw() {
    QV::RenderSystem* renderer = QV::RenderSystem::instancePointer();
    // A disabled node or an empty grid draws nothing.
    if (!renderer || !mEnabled || mRenderData->vertexCount() == 0) return;
    applyCameraView();
    // Sends what is batched before the cull state changes, so earlier draws keep their own state.
    renderer->flush();
    // The grid's quads may be turned over by the wind; none may be culled.
    QV::Gfx::IDevice* device = renderer->getDevice();
    if (device) device->setRenderState(QV::Gfx::RS_CULLMODE, QV::Gfx::CULL_NONE);
    renderer->draw(mRenderData);
    renderer->flush();
    if (device) device->setRenderState(QV::Gfx::RS_CULLMODE, QV::Gfx::CULL_NONE);
}

namespace {

// A placeholder's own children are not searched.
void collectPlaceholders(AE::ISceneNode* node, std::vector<AE::ISceneNode*>& out) {
    for (AE::ISceneNode* child : node->mChildren) {
        if (startsWith(child->mName, kMeshPrefix)) {
            out.push_back(child);
        } else {
            collectPlaceholders(child, out);
        }
    }
}

}  // namespace

int replaceMeshPlaceholders(AE::ISceneNode* root) {
    if (!root) return 0;
    std::vector<AE::ISceneNode*> placeholders;
    // All placeholders are collected before any is replaced, since each replacement edits its
    // parent's children.
    collectPlaceholders(root, placeholders);
    int replaced = 0;
    for (AE::ISceneNode* placeholder : placeholders) {
        const bool attached = placeholder->mParent != nullptr;
        MeshSceneNode* mesh = new MeshSceneNode(placeholder);
        // A parentless placeholder was not deleted by the constructor, so only the new mesh is
        // thrown away and the placeholder stays.
        if (!attached) {
            delete mesh;
            continue;
        }
        mesh->play(true);
        ++replaced;
    }
    return replaced;
}

int rebuildMeshes(AE::ISceneNode* root) {
    if (!root) return 0;
    int rebuilt = 0;
    // The search does not go inside mesh nodes.
    for (AE::ISceneNode* child : root->mChildren) {
        if (MeshSceneNode* mesh = dynamic_cast<MeshSceneNode*>(child)) {
            mesh->rebuild();
            ++rebuilt;
        } else {
            rebuilt += rebuildMeshes(child);
        }
    }
    return rebuilt;
}
