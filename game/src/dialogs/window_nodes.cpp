/*
 * Typed lookups and setters for scene nodes. Each checks for null, and for the node's kind before
 * a cast, so a missing or mismatched node is ignored rather than misused.
 */
#include "dialogs/window_nodes.h"

#include "animationeditor/scene_node.h"
#include "animationeditor/sprite_scene_node.h"
#include "animationeditor/text_scene_node.h"

namespace window_nodes {

AE::TextSceneNode* text(AE::ISceneNode* scene, const std::string& name) {
    AE::ISceneNode* node = scene ? scene->findNode(name) : nullptr;
    // A node of that name that is not a text node gives null.
    return node && node->getType() == AE::kTextNode ? static_cast<AE::TextSceneNode*>(node) : nullptr;
}

void setText(AE::TextSceneNode* node, const std::string& text, bool translate) {
    if (!node) return;
    // The flag is set before the text so that setText treats the new text as the flag says.
    node->mTranslate = translate;
    node->setText(text);
}

void setSprite(AE::ISceneNode* node, const std::string& table, const std::string& sprite) {
    // Non-sprite nodes are left untouched, and so are they in setImage below.
    if (!node || node->getType() != AE::kSpriteNode) return;
    static_cast<AE::SpriteSceneNode*>(node)->loadSprite(table, sprite);
}

void setImage(AE::ISceneNode* node, const std::string& image) {
    if (!node || node->getType() != AE::kSpriteNode) return;
    static_cast<AE::SpriteSceneNode*>(node)->loadImage(image);
}

void enable(AE::ISceneNode* node, bool enabled) {
    if (node) node->setEnabled(enabled);
}

}  // namespace window_nodes
