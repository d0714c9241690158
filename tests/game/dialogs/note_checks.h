#pragma once

// Where a purchase's note may stand in its window.
#include <gtest/gtest.h>

#include <initializer_list>

#include "animationeditor/scene_node.h"
#include "dialogs/purchase_note.h"
#include "rect.h"

namespace shoptest {

// A scene node's box on the screen, from its own place and scale.
inline QV::Rect nodeBox(const AE::ISceneNode* node) {
    const QV::Vector2<float> size = node->getSize();
    const QV::Matrix3& m = node->mWorldMatrix;
    return QV::Rect(m.m20, m.m21, m.m20 + size.x * m.m00, m.m21 + size.y * m.m11);
}

inline bool overlaps(const QV::Rect& a, const QV::Rect& b) {
    return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

// A refusal's note reads inside its window: the pill it draws (its box less
// the picture's shadow margin) lies within the panel's body (the panel
// picture less its 6 px margin) and clear of the named nodes (the balance line
// it explains, the description).
inline void expectNoteInsideClearOf(const PurchaseNote& note, AE::ISceneNode* scene,
                                    std::initializer_list<const char*> clearOf) {
    ASSERT_TRUE(note.isShown());
    const QV::Vector2<float> corner = note.corner();
    const QV::Vector2<float> size = note.size();
    const QV::Rect pill(corner.x + 4, corner.y + 3, corner.x + size.x - 4, corner.y + size.y - 5);
    AE::ISceneNode* panel = scene->findNode("#panel");
    ASSERT_NE(panel, nullptr);
    const QV::Rect body = nodeBox(panel);
    EXPECT_GE(pill.left, body.left + 6);
    EXPECT_LE(pill.right, body.right - 6);
    EXPECT_GE(pill.top, body.top + 6);
    EXPECT_LE(pill.bottom, body.bottom - 6);
    for (const char* name : clearOf) {
        AE::ISceneNode* node = scene->findNode(name);
        ASSERT_NE(node, nullptr) << name;
        EXPECT_FALSE(overlaps(pill, nodeBox(node))) << "the note covers " << name;
    }
}

}  // namespace shoptest
