/*
 * Turns one animation-editor scene into a list row. build walks the node tree, wraps each node
 * named with a "#btn:", "#text:" or "#icon:" prefix in a typed Element, and reads the row size
 * from a "#size:" marker on the root. The text and icon setters find a slot by name and element
 * type. handlePointer keeps mActiveElement across calls and moves each element between regular,
 * select and pressed by playing the node's transition markers. Releasing a pressed button goes
 * through clicked, which either queues the event on the owning list or calls the listeners
 * directly.
 */
#include "ui/ui_scene_list_item.h"

#include <algorithm>
#include <clocale>
#include <cstdlib>
#include <sstream>

#include "animationeditor/marker.h"
#include "animationeditor/scene_node.h"
#include "animationeditor/scene_registry.h"
#include "animationeditor/sprite_scene_node.h"
#include "animationeditor/text_scene_node.h"
#include "format_string.h"
#include "report_assert.h"
#include "ui/ui_scene_list.h"

namespace QV {

namespace {

// Indexed by ElementState, so the order must match kRegular, kSelect, kPressed; setState builds
// marker names such as "regular>select" from it.
const char* const kStateNames[] = {"regular", "select", "pressed"};

// rfind starting at position 0 can only match at the start, so this tests the prefix without
// searching the rest of the text.
bool startsWith(const std::string& text, const char* prefix) { return text.rfind(prefix, 0) == 0; }

}  // namespace

// Parses with the classic locale, so "1.5" reads the same whatever the process locale uses as its
// decimal separator. Trailing text is ignored, so "12px" gives 12; text with no leading number,
// such as "" or "x", gives 0.
float parseDecimal(const std::string& text) {
    std::istringstream in(text);
    in.imbue(std::locale::classic());
    float value = 0.0f;
    in >> value;
    return in.fail() ? 0.0f : value;
}

// Leaves the node resting at the end of its "regular" marker, playing it first when its elapsed
// time is zero. The element counts as interactive only when the node has a "regular>select" or
// "select>pressed" marker; handlePointer skips all other elements.
UISceneListItem::Element::Element(const std::string& name, AE::ISceneNode* node) : mName(name), mNode(node) {
    if (AE::Marker* regular = node->getMarker("regular")) {
        if (regular->getElapsed() == 0.0f) regular->play(true);
        regular->jumpToEnd();
        regular->mState = AE::Marker::kFinished;
    }
    mInteractive = node->getMarker("regular>select") != nullptr || node->getMarker("select>pressed") != nullptr;
}

// A repeated state returns early, so it never replays its marker. The node's own markers are reset
// before the transition plays; going from kSelect to kPressed plays "select>pressed". A missing
// marker still changes the state.
void UISceneListItem::Element::setState(int32_t state) {
    if (state == mState) return;
    mNode->resetMarkers(AE::MarkerScope::NodeOnly, AE::MarkerReplay::No);
    const std::string name = std::string(kStateNames[mState]) + ">" + kStateNames[state];
    if (AE::Marker* marker = mNode->getMarker(name)) marker->play(true);
    mState = state;
}

// Only "#btn:" nodes are wrapped as TElement<ISceneNode>, so isButton separates buttons from text
// and icon slots when a release is handled.
template <>
bool UISceneListItem::TElement<AE::ISceneNode>::isButton() const {
    return true;
}
template <>
bool UISceneListItem::TElement<AE::TextSceneNode>::isButton() const {
    return false;
}
template <>
bool UISceneListItem::TElement<AE::SpriteSceneNode>::isButton() const {
    return false;
}

UISceneListItem::UISceneListItem(const std::string& sceneFile, const std::string& name)
    : mScene(AE::loadScene(sceneFile)) {
    build(name);
}

UISceneListItem::UISceneListItem(AE::ISceneNode* node, const std::string& name) : mScene(node) { build(name); }

// The explicit stack takes children in reverse, so the first child is popped first and mElements
// follows document order: a root with children A and B yields root, A, A's subtree, then B. The
// text after the prefix becomes the element name, so "#btn:buy" gives "buy".
void UISceneListItem::build(const std::string& name) {
    mName = name;
    // With a null scene, such as a failed load, no elements are built and mSize keeps its default.
    if (!mScene) return;
    if (mName.empty()) mName = mScene->mName;
    // Depth first, each node before its children.
    std::vector<AE::ISceneNode*> stack{mScene};
    while (!stack.empty()) {
        AE::ISceneNode* node = stack.back();
        stack.pop_back();
        const std::string& n = node->mName;
        if (startsWith(n, "#btn:")) {
            mElements.push_back(new TElement<AE::ISceneNode>(n.substr(5), node));
        } else if (startsWith(n, "#text:")) {
            mElements.push_back(new TElement<AE::TextSceneNode>(n.substr(6), node));
        } else if (startsWith(n, "#icon:")) {
            mElements.push_back(new TElement<AE::SpriteSceneNode>(n.substr(6), node));
        }
        for (auto it = node->mChildren.rbegin(); it != node->mChildren.rend(); ++it) stack.push_back(*it);
    }
    // Only the first "#size:" marker counts. "#size:40" gives 40 by 40, and "#size:40/20" gives 40
    // wide by 20 high.
    for (AE::Marker* marker : mScene->mMarkers) {
        const std::string& m = marker->getName();
        if (!startsWith(m, "#size:")) continue;
        const std::string value = m.substr(6);
        const size_t slash = value.find('/');
        const float w = parseDecimal(value.substr(0, slash));
        mSize = Vector2<float>(w, slash == std::string::npos ? w : parseDecimal(value.substr(slash + 1)));
        break;
    }
}

UISceneListItem::~UISceneListItem() {
    for (Element* element : mElements) delete element;
    // The scene is deleted only while no list holds the item and mOwnsScene is set.
    if (!mList && mOwnsScene) delete mScene;
}

UISceneListItem::Element* UISceneListItem::findElement(const std::string& name) const {
    for (Element* element : mElements) {
        if (element->mName == name) return element;
    }
    return nullptr;
}

// Matches both the name and the element type, so a text slot and an icon slot may share a name.
// When nothing matches, it reports through reportAssert and then traps.
template <class Node>
Node* UISceneListItem::slot(const std::string& name, const char* fatalFormat) const {
    for (Element* element : mElements) {
        if (element->mName != name) continue;
        if (dynamic_cast<TElement<Node>*>(element)) {
            if (Node* node = dynamic_cast<Node*>(element->mNode)) return node;
        }
    }
    reportAssert("QV", formatString(fatalFormat, name.c_str()), "ui/ui_scene_list_item", __LINE__);
    breakpointTrap();
}

void UISceneListItem::setText(const std::string& name, const std::u16string& text) {
    AE::TextSceneNode* node = slot<AE::TextSceneNode>(name, "Not found %s text slot!");
    node->mText = text;
    node->refreshText();
}

void UISceneListItem::setTextFlag(const std::string& name, bool translate) {
    AE::TextSceneNode* node = slot<AE::TextSceneNode>(name, "Not found %s text slot!");
    node->mTranslate = translate;
    node->refreshText();
}

void UISceneListItem::setIcon(const std::string& name, Sprite* sprite) {
    slot<AE::SpriteSceneNode>(name, "Not found %s icon slot!")->setSprite(sprite);
}

void UISceneListItem::addListener(UISceneListItemListener* listener) {
    if (listener && std::find(mListeners.begin(), mListeners.end(), listener) == mListeners.end()) {
        mListeners.push_back(listener);
    }
}

void UISceneListItem::removeListener(UISceneListItemListener* listener) {
    mListeners.erase(std::remove(mListeners.begin(), mListeners.end(), listener), mListeners.end());
}

// Inside a list, the event is queued on the list instead of going to the listeners. The copy lets
// a listener add or remove listeners during the call without disturbing the loop.
void UISceneListItem::clicked(const std::string& element) {
    if (mList) {
        mList->queueItemEvent(this, element);
        return;
    }
    const std::vector<UISceneListItemListener*> listeners = mListeners;
    for (UISceneListItemListener* listener : listeners) listener->onItemEvent(this, element);
}

void UISceneListItem::dropActiveElement() {
    if (mActiveElement) mActiveElement->setState(kRegular);
    mActiveElement = nullptr;
}

bool UISceneListItem::isOverActiveElement(const Vector2<float>& point) const {
    return mActiveElement && mActiveElement->mNode->hitTest(int(point.x), int(point.y), false);
}

// With an active element, only that element is tracked. Without one, the first interactive element
// under the pointer, in document order, becomes active in kSelect and result is set to 1.
void UISceneListItem::handlePointer(const Vector2<float>& pointer, bool buttonDown, int32_t* result) {
    if (mElements.empty()) return;
    if (Element* active = mActiveElement) {
        // A disabled or fully transparent node is dropped without resetting its state.
        if (!active->mNode->mEnabled || active->mNode->getWorldColor().a == 0) {
            mActiveElement = nullptr;
            return;
        }
        mLastPointer = pointer;
        // Coordinates are truncated to int, so 10.9 is tested as 10.
        if (active->mNode->hitTest(int(pointer.x), int(pointer.y), false)) {
            if (active->mState != kPressed) {
                if (buttonDown) active->setState(kPressed);
            } else if (!buttonDown) {
                active->setState(kSelect);
                if (active->isButton()) clicked(active->mName);
            }
        } else if (!buttonDown) {
            active->setState(kRegular);
            mActiveElement = nullptr;
            *result = 2;
        }
        return;
    }
    for (Element* element : mElements) {
        if (!element->mInteractive) continue;
        if (!element->mNode->hitTest(int(pointer.x), int(pointer.y), false)) continue;
        element->setState(kSelect);
        mActiveElement = element;
        mLastPointer = pointer;
        *result = 1;
        return;
    }
    *result = 0;
}

}  // namespace QV
