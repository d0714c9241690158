/*
 * Shows a scrolling list of rows inside a scene: the scene's "#list" node holds the row scenes,
 * "#mask" gives the visible area and the clip shape, and an optional "#item" node sets the
 * spacing. Rows are attached as children of the list node, and layoutItems lines them up along one
 * axis and recomputes the scroll limit after every change. Each update passes the pointer to the
 * row that holds it, or looks for a row to take it; otherwise the scrolling helper moves the list,
 * and an eased correction brings an over-scrolled list back into range. Row clicks reach their
 * listeners through ItemEvent calls queued on UIManager, and drawSelf clips the rows to the mask
 * with the stencil buffer.
 */
#include "ui/ui_scene_list.h"

#include <algorithm>
#include <cmath>

#include "animationeditor/marker.h"
#include "animationeditor/scene_draw.h"
#include "animationeditor/scene_node.h"
#include "animationeditor/sprite_scene_node.h"
#include "camera.h"
#include "function.h"
#include "render_system.h"
#include "report_assert.h"
#include "sprite.h"
#include "ui/scrolling_helper.h"
#include "ui/ui_controller.h"
#include "ui/ui_manager.h"
#include "ui/ui_scene_list_item.h"
#include "ui/ui_state.h"

namespace QV {

namespace {

// Tells an item's listeners of a click, unless the item left the list meanwhile.
class ItemEvent : public IFunction {
public:
    ItemEvent(UISceneList* list, UISceneListItem* item, const std::string& element)
        : mList(list), mItem(item), mElement(element) {}
    void call() override {
        if (!mList->containsItem(mItem)) return;
        // The listeners are copied, so one that changes the item's listener vector cannot upset
        // the loop.
        const std::vector<UISceneListItemListener*> listeners = mItem->mListeners;
        for (UISceneListItemListener* listener : listeners) {
            // A listener may clear the list or remove the item.
            if (!mList->containsItem(mItem)) return;
            listener->onItemEvent(mItem, mElement);
        }
    }

private:
    UISceneList* mList;
    UISceneListItem* mItem;
    std::string mElement;
};

// rfind starting at position 0 can only match at the start, so this is a prefix test.
bool startsWith(const std::string& text, const char* prefix) { return text.rfind(prefix, 0) == 0; }

}  // namespace

UISceneList::UISceneList(const std::string& name, UIWidget* parent, AE::ISceneNode* scene, int32_t helperKind,
                         bool ownsScene, bool vertical, int32_t scrolling)
    : UIWidget(name, parent),
      mHelperKind(helperKind),
      mScene(scene),
      mScrolling(scrolling),
      mVertical(vertical),
      mOwnsScene(ownsScene) {
    // With a null scene the list has no nodes at all; later methods check mScene or mListNode
    // before using them.
    if (!mScene) return;
    mSize = mScene->getBoundsSize();
    mListNode = mScene->findNode("#list");
    AE::ISceneNode* item = mScene->findNode("#item");
    mMaskNode = mScene->findNode("#mask");
    if (!mListNode) {
        reportAssert("QV", "Not found #list scene node!", "ui/ui_scene_list", __LINE__);
        breakpointTrap();
    }
    if (!mMaskNode) {
        reportAssert("QV", "Not found #mask scene node!", "ui/ui_scene_list", __LINE__);
        breakpointTrap();
    }
    if (item) {
        // The padding is the "#item" node's offset from "#list"; for example, an item at (110, 20)
        // and a list at (100, 10) give (10, 10), and mLayoutEnd becomes (20, 20).
        mPadding = item->getPosition() - mListNode->getPosition();
        delete item;  // only a template of the layout's look
    }
    mArea = mMaskNode->getSize();
    if (mMaskNode->getType() == AE::kSpriteNode) {
        // A sprite's size is its picture's; the well shows it scaled.
        const Vector2<float> scale = mMaskNode->getScale();
        mArea = Vector2<float>(mArea.x * std::fabs(scale.x), mArea.y * std::fabs(scale.y));
    }
    const int rotation = int(mMaskNode->getRotation());
    // A mask turned a quarter turn swaps its width and height; the rotation is truncated to a
    // whole number first.
    if (rotation == 90 || rotation == -90) std::swap(mArea.x, mArea.y);
    mListNode->setPosition(Vector2<float>());
    mLayoutEnd = mPadding * 2.0f;
    // Markers are read after these defaults, so they override the padding and the area.
    readParameters();
    if (mHelperKind == kBook) {
        mScrollingHelper = new BookScrollingHelper(this, mScene);
    } else {
        mScrollingHelper = new StripScrollingHelper(this, mScene);
    }
}

void UISceneList::readParameters() {
    // Markers take the form "#key:value" or "#key:first/second", with the value cut to 31
    // characters. "#padding:8/4" gives (8, 4), a single value like "#indent:5" fills both first
    // and second, "#correctionTime:0" falls back to 0.25, and "#area_scale:2" doubles both axes.
    for (AE::Marker* marker : mListNode->mMarkers) {
        const std::string& name = marker->getName();
        const size_t colon = name.find(':');
        if (!startsWith(name, "#") || colon == std::string::npos) continue;
        const std::string value = name.substr(colon + 1, 31);
        const size_t slash = value.find('/');
        const float first = parseDecimal(value.substr(0, slash));
        const float second = slash == std::string::npos ? first : parseDecimal(value.substr(slash + 1));
        if (startsWith(name, "#indent:")) {
            mIndent = first;
        } else if (startsWith(name, "#outside:")) {
            mOutside = first;
        } else if (startsWith(name, "#correctionTime:")) {
            mCorrectionTime = first > 0.0f ? first : 0.25f;
        } else if (startsWith(name, "#padding:")) {
            mPadding = Vector2<float>(first, second);
            mLayoutEnd = mPadding * 2.0f;
            if (slash == std::string::npos) break;
        } else if (startsWith(name, "#area_scale:")) {
            mArea = Vector2<float>(mArea.x * first, mArea.y * second);
        }
    }
}

UISceneList::~UISceneList() {
    // Items are deleted last to first. With a borrowed scene, each row node is first detached,
    // keeping its local transform, so the scene lives on without the rows.
    for (auto it = mItems.rbegin(); it != mItems.rend(); ++it) {
        UISceneListItem* item = *it;
        if (!mOwnsScene && item->mScene && mListNode) {
            // A borrowed scene keeps living: the rows leave it with their items.
            mListNode->removeChild(item->mScene, AE::KeepTransform::Local);
            item->mList = nullptr;
        }
        delete item;
    }
    mItems.clear();
    for (UISceneListItem* item : mUnshownItems) delete item;
    mUnshownItems.clear();
    delete mScrollingHelper;
    // An owned scene is deleted last, after the items and the scrolling helper.
    if (mOwnsScene) delete mScene;
}

UIPCController* UISceneList::controller() const {
    UIManager* ui = Singleton<UIManager>::instancePointer();
    // Gives null when no UIManager exists.
    return ui ? ui->getPCController() : nullptr;
}

bool UISceneList::pointerInMask() const {
    UIPCController* pc = controller();
    // The pointer is hit-tested against the mask node in whole-number coordinates.
    return pc && mMaskNode && mMaskNode->hitTest(int(pc->mPointerPosition.x), int(pc->mPointerPosition.y), false);
}

Vector2<float> UISceneList::listPosition() const { return mListNode ? mListNode->getPosition() : Vector2<float>(); }

void UISceneList::setListPosition(const Vector2<float>& position) {
    if (!mListNode) return;
    mListNode->setPosition(position);
    // The scene is updated at once with zero time, so world transforms follow the move before the
    // next draw or hit test.
    mScene->update(0.0f);
}

bool UISceneList::containsItem(const UISceneListItem* item) const {
    return std::find(mItems.begin(), mItems.end(), item) != mItems.end();
}

int32_t UISceneList::addItem(UISceneListItem* item) {
    // A null or already-listed item is ignored; every return gives the count of shown items.
    if (!item || containsItem(item)) return int32_t(mItems.size());
    // A row with no scene, or a list with no "#list" node, goes to mUnshownItems: it is deleted
    // with the list but is never laid out or counted.
    if (!mListNode || !item->mScene) {
        // Taken all the same, so the caller's row is not lost (nor leaked).
        if (std::find(mUnshownItems.begin(), mUnshownItems.end(), item) == mUnshownItems.end()) {
            mUnshownItems.push_back(item);
        }
        return int32_t(mItems.size());
    }
    // World mode keeps the row where it is on screen until layoutItems moves it.
    mListNode->addChild(item->mScene, AE::KeepTransform::World);
    mItems.push_back(item);
    item->mList = this;
    // Any row holding the pointer is released, since the layout is about to move the rows.
    mActiveItem = nullptr;
    layoutItems();
    return int32_t(mItems.size());
}

void UISceneList::removeItem(UISceneListItem* item) {
    // Removing an item only forgets it; the item is not deleted here.
    auto unshown = std::find(mUnshownItems.begin(), mUnshownItems.end(), item);
    if (unshown != mUnshownItems.end()) {
        mUnshownItems.erase(unshown);
        return;
    }
    auto it = std::find(mItems.begin(), mItems.end(), item);
    if (it == mItems.end()) return;
    mItems.erase(it);
    item->mList = nullptr;
    item->mActiveElement = nullptr;
    // The row's scene goes with its item, so the owner can delete it safely.
    if (item->mScene && mListNode) mListNode->removeChild(item->mScene, AE::KeepTransform::Local);
    mActiveItem = nullptr;
    layoutItems();
}

void UISceneList::clearItems() {
    std::vector<UISceneListItem*> items;
    // The vector is swapped out first, so while items are deleted the list already reports them as
    // absent.
    items.swap(mItems);
    for (UISceneListItem* item : items) {
        if (item->mScene && mListNode) mListNode->removeChild(item->mScene, AE::KeepTransform::Local);
        item->mList = nullptr;
        delete item;
    }
    std::vector<UISceneListItem*> unshown;
    unshown.swap(mUnshownItems);
    for (UISceneListItem* item : unshown) delete item;
    mActiveItem = nullptr;
    layoutItems();
}

bool UISceneList::canScroll() const {
    // The list scrolls when it has rows and either "#outside" is positive or the laid-out length
    // along the list axis exceeds the area.
    return !mItems.empty() && (mOutside > 0.0f || along(mLayoutEnd) > along(mArea));
}

void UISceneList::layoutItems() {
    if (!mListNode) return;
    // The cursor starts at twice the padding and each row sits at cursor minus padding. With
    // padding 10, rows 50 long and indent 5, the rows sit at 10, 65 and 120, and mLayoutEnd
    // reaches 185.
    Vector2<float> cursor = mPadding * 2.0f;
    for (UISceneListItem* item : mItems) {
        item->mScene->setPosition(cursor - mPadding);
        along(cursor) += along(item->getSize()) + mIndent;
    }
    mLayoutEnd = cursor;
    if (canScroll()) {
        // The limit is the lowest list position allowed along the axis; an area of 150 and an end
        // of 185 give -35, and the min keeps it at most 0.
        mScrollLimit = std::min(along(mArea) - along(mLayoutEnd), 0.0f);
    } else {
        // Nothing to scroll any more: back to the start.
        mScrollLimit = 0.0f;
        cancelCorrection();
        mListNode->setPosition(Vector2<float>());
    }
    mScene->update(0.0f);
}

void UISceneList::queueItemEvent(UISceneListItem* item, const std::string& element) {
    // The event is queued on UIManager under this list, so listeners run later and not inside
    // update.
    if (UIManager* ui = Singleton<UIManager>::instancePointer()) ui->queueCall(this, new ItemEvent(this, item, element));
}

UIWidget* UISceneList::rootWidget() {
    UIWidget* root = this;
    while (root->mParent) root = root->mParent;
    return root;
}

void UISceneList::letGo(const Vector2<float>& pointer, bool down) {
    mActiveItem = nullptr;
    // Marking scrolling while the button is held stops the same press from picking up a row again.
    mPressPoint = pointer;
    mPointerScrolling = down;
}

void UISceneList::update(float dt) {
    UIWidget* root = rootWidget();
    if (!root->mShown || !mScene) return;
    Color color = mScene->mColor;
    // Transparency is clamped to 0..1 and becomes the scene's alpha; the world color then follows
    // the parent's world color.
    color.a = colorByteFromFloat(std::clamp(mTransparency, 0.0f, 1.0f));
    mScene->mColor = color;
    mScene->mWorldColor = mScene->mParent ? Color::modulate(mScene->mParent->mWorldColor, color) : color;
    // Only an owned scene is placed at the widget and advanced here; a borrowed scene is left to
    // its owner.
    if (mOwnsScene) {
        mScene->setPosition(getWorldPosition());
        mScene->update(dt);
    }
    UIManager* ui = Singleton<UIManager>::instancePointer();
    UIPCController* pc = controller();
    // Pointer input is handled only while this list's root is the top visible widget.
    if (!ui || !pc || ui->getTopVisibleWidget() != root || !mListNode) return;
    const Vector2<float> pointer = pc->mPointerPosition;
    const bool down = pc->mLeftButtonDown;
    const bool pressed = pc->mLeftButtonPressed;

    // A press starts where it lands, also when the pointer jumped there in the
    // press's own frame (a quick tap): a row hovered before is let go unless
    // the press lands on the same element.
    if (pressed) {
        mPressPoint = pointer;
        if (mActiveItem && !mActiveItem->isOverActiveElement(pointer)) {
            mActiveItem->dropActiveElement();
            mActiveItem = nullptr;
        }
    }
    if (mActiveItem) {
        // Leaving the mask or starting to scroll releases the held row.
        if (!pointerInMask() || mPointerScrolling) {
            mActiveItem->dropActiveElement();
            letGo(pointer, down);
        } else {
            if (down) {
                // A drag of 16.5 units or more from the press point turns the press into
                // scrolling.
                if ((pointer - mPressPoint).length() >= 16.5f) mPointerScrolling = true;
            } else {
                mPressPoint = pointer;
            }
            if (!mPointerScrolling) {
                int32_t result = -1;
                mActiveItem->handlePointer(pointer, down, &result);
                // A result of 2 ends the row's hold; below, a result of 1 makes that row the held
                // one.
                if (result == 2) letGo(pointer, down);
            }
        }
    } else if (!mScrollingHelper->isBusy() && pointerInMask() && !mPointerScrolling) {
        for (UISceneListItem* item : mItems) {
            int32_t result = -1;
            item->handlePointer(pointer, down, &result);
            if (result == 1) {
                mActiveItem = item;
                mPressPoint = pointer;
                // Pressed at once: a quick tap's release comes in the next frame.
                if (pressed) item->handlePointer(pointer, down, &result);
                break;
            }
        }
    }

    if (!mActiveItem) {
        mScrollingHelper->update(dt);
        // Once the helper is idle, a held button counts as scrolling, so no row takes the pointer
        // until it is released.
        if (!mScrollingHelper->isBusy()) {
            if (down) {
                mPointerScrolling = true;
            } else {
                mPointerScrolling = false;
                mPressPoint = pointer;
            }
        }
    }

    if (!mScrollingHelper->isBusy() && canScroll()) {
        Vector2<float> position = listPosition();
        if (mCorrectionTimeLeft > 0.0f) {
            mCorrectionTimeLeft = std::max(0.0f, mCorrectionTimeLeft - dt);
            // The position eases in a straight line from start to target: with start 40, target 0,
            // a time of 0.25 and 0.1 left, it becomes 0 - (0 - 40) * 0.4 = 16.
            along(position) =
                mCorrectionTarget - (mCorrectionTarget - mCorrectionStart) * (mCorrectionTimeLeft / mCorrectionTime);
            setListPosition(position);
        } else if (along(position) > 0.0f || along(position) < mScrollLimit) {
            mCorrectionStart = along(position);
            mCorrectionTarget = along(position) > 0.0f ? 0.0f : mScrollLimit;
            mCorrectionTimeLeft = mCorrectionTime;
        }
    }
}

int32_t UISceneList::processMessage(int32_t message) {
    // Only wheel codes move the list, and the method returns 0 in every case.
    const int32_t code = uiMessageCode(message);
    if (mScrollingHelper && (code == kUIMessageWheelUp || code == kUIMessageWheelDown)) {
        mScrollingHelper->onWheel(code == kUIMessageWheelUp);
    }
    return 0;
}

bool UISceneList::hitTest(const Vector2<float>& point) {
    // When clipping is on, the clip rectangle counts its edges as inside.
    if (mClip && !(point.x >= mClipRect.left && point.x <= mClipRect.right && point.y >= mClipRect.top &&
                   point.y <= mClipRect.bottom)) {
        return false;
    }
    return mScene && mScene->hitTest(int(point.x), int(point.y), false);
}

void UISceneList::setVisible(bool visible) {
    mVisible = visible;
    if (!mScene) return;
    // Hiding the list disables the scene node and its direct children.
    mScene->mEnabled = visible;
    for (AE::ISceneNode* child : mScene->mChildren) child->setEnabled(visible);
}

void UISceneList::drawSelf() {
    // A borrowed scene is not drawn here.
    if (!mScene || !mOwnsScene) return;
    RenderSystem* renderer = Singleton<RenderSystem>::instancePointer();
    AE::SpriteSceneNode* mask = mMaskNode && mMaskNode->getType() == AE::kSpriteNode
                                    ? static_cast<AE::SpriteSceneNode*>(mMaskNode)
                                    : nullptr;
    // Without an open frame, a mask sprite that is enabled, or a list node, the scene draws
    // plainly with no clipping.
    if (!renderer || !renderer->isFrameOpen() || !mask || !mask->mSprite || !mask->mEnabled || !mListNode) {
        AE::drawScene(mScene);
        return;
    }
    // The rows draw only inside the mask's shape: a row scrolled or dragged
    // out of the area never covers what lies around the list. The rest of the
    // scene (frame, scroll bar) draws as usual, in the same depth order.
    renderer->clearStencil();
    AE::setCurrentClipNode(nullptr);
    renderer->beginStencilWrite();
    // The mask is written opaque white with its world transform, so its shape marks the stencil.
    mask->mSprite->setColor(Color::fromBytes(255, 255, 255, 255));
    mask->mSprite->setTransform(mask->mWorldMatrix);
    mask->mSprite->draw();
    renderer->endStencil();
    const uint8_t* saved = renderer->getSavedColorWriteMask();
    // After the stencil write, the saved color write mask is put back.
    renderer->setColorWriteMask(saved[0] != 0, saved[1] != 0, saved[2] != 0, saved[3] != 0);

    const std::vector<AE::ISceneNode*> order = AE::collectSceneDrawList(mScene);  // a copy: drawing may reuse it
    AE::SceneCameraTarget* target = AE::sceneCameraTarget();
    Camera camera;
    if (target) camera = target->getCamera();
    bool testing = false;
    // The draw list is walked from its end to its start. A node counts as a row when the list node
    // is among its ancestors, and stencil testing switches only where a run of rows meets a run of
    // other nodes.
    for (size_t i = order.size(); i-- > 0;) {
        bool row = false;
        for (AE::ISceneNode* n = order[i]; n && !row; n = n->mParent) row = n == mListNode;
        if (row != testing) {
            if (row) {
                renderer->beginStencilTest();
            } else {
                renderer->endStencil();
            }
            testing = row;
        }
        order[i]->draw();
    }
    if (testing) renderer->endStencil();
    // The camera read before drawing is set back afterward.
    if (target) target->setCamera(camera);
}

void UISceneList::onStateChanged(UIState* state) {
    if (!mScene || !state) return;
    // Entering a state plays the scene marker of the same name, if the scene has one.
    if (AE::Marker* marker = mScene->getMarker(state->mName)) marker->play(true);
}

}  // namespace QV
