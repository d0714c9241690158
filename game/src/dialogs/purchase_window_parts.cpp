/*
 * Helpers shared by the purchase windows: they read the profile's balance and show it with its
 * currency symbol, and move the window's widget root to where the scene placed its panel. They
 * also answer a purchase that is short of currency, either by opening the currency shop or by
 * shaking the window under a note. refuse takes the note's spot from a "note_place" node when the
 * scene has one, and otherwise from refusalSpot, which builds on centreOf. Scene node places are
 * read from the world matrix's translation, not from getWorldPosition.
 */
#include "dialogs/purchase_window_parts.h"

#include "animationeditor/marker.h"
#include "animationeditor/scene_node.h"
#include "animationeditor/sprite_scene_node.h"
#include "dialogs/buy_valuta_window.h"
#include "dialogs/dialog_window.h"
#include "dialogs/purchase_note.h"
#include "dialogs/window_nodes.h"
#include "flow/game_state_manager.h"
#include "format_string.h"
#include "player/game_properties.h"
#include "player/player_profile.h"
#include "player/store.h"
#include "ui/ui_widget.h"

namespace purchase_window {

PlayerProfile* profile() {
    GameProperties* properties = GameProperties::instancePointer();
    return properties ? properties->profile() : nullptr;
}

// Any value other than kCurrencySilver, not only gold, gets the gold symbol; balance below chooses
// the same way.
const char* currencySprite(int currency) {
    return currency == kCurrencySilver ? "s_bonus_valuta_silver_ui_p_psd" : "s_bonus_valuta_gold_ui_p_psd";
}

int balance(const PlayerProfile& profile, int currency) {
    return currency == kCurrencySilver ? profile.mSilver : profile.mGold;
}

void showBalance(AE::TextSceneNode* node, int currency) {
    // Does nothing without a profile; the number is set untranslated.
    if (PlayerProfile* p = profile()) window_nodes::setText(node, QV::formatString("%d", balance(*p, currency)), false);
}

void showBalanceIcon(AE::ISceneNode* scene, int currency) {
    // Does nothing when "silver_icon" is missing or is not a sprite node.
    if (AE::SpriteSceneNode* icon = spriteNode(scene, "silver_icon")) icon->loadSprite("ui_sprites_lua", currencySprite(currency));
}

bool portrait() {
    GameStateManager* states = GameStateManager::instancePointer();
    // Orientation 1 counts as upright; without a state manager the answer is false.
    return states && states->getOrientation() == 1;
}

void playPlacement(AE::ISceneNode* scene, const std::string& marker) {
    if (AE::Marker* found = scene ? scene->findMarker(marker) : nullptr) found->play(true);
}

// Returns without moving anything when "place" or "gui" is missing. For example, with "place" at
// (200, 100) the root moves to (200, 100) and "gui" to (-200, -100), so the scene still draws
// where it did.
void followPanel(DialogWindow& window) {
    AE::ISceneNode* place = window.mScene ? window.mScene->findNode("place") : nullptr;
    QV::UIWidget* gui = window.mRoot ? window.mRoot->findChild("gui") : nullptr;
    if (!place || !gui) return;
    // The scene stands at the workspace's origin; the placement marker's
    // frame takes hold at its next update: now.
    window.mScene->setPosition(QV::Vector2<float>(0.0f, 0.0f));
    // The update must come before the matrix is read; otherwise the matrix still holds the place
    // from before the reset.
    window.mScene->update(0.0f);
    // The node's own place (getWorldPosition reports its first child's).
    const QV::Vector2<float> corner(place->mWorldMatrix.m20, place->mWorldMatrix.m21);
    window.mRoot->setPosition(corner);
    gui->setPosition(QV::Vector2<float>(-corner.x, -corner.y));
}

void openShop(DialogWindowListener* listener, int currency) {
    BuyValutaWindowSingleton* shop = BuyValutaWindowSingleton::instancePointer();
    // Without a shop instance, the listener is not added and nothing opens.
    if (!shop) return;
    shop->addListener(listener);
    shop->open(currency, false);
}

void answerShortfall(DialogWindow& window, PurchaseNote& note, DialogWindowListener* listener, int currency,
                     const QV::UIWidget* anchor) {
    // The shop opens only when the store has offers for that currency; otherwise the refusal note
    // is shown.
    if (!Store::getStarOffers(currency).empty()) {
        openShop(listener, currency);
        return;
    }
    refuse(window, note, notEnoughText(currency), anchor);
}

void refuse(DialogWindow& window, PurchaseNote& note, const std::string& text, const QV::UIWidget* anchor) {
    AE::ISceneNode* panel = window.mScene ? window.mScene->findNode("#panel") : nullptr;
    AE::ISceneNode* place = window.mScene ? window.mScene->findNode("note_place") : nullptr;
    // The "note_place" node wins; without it the spot comes from the anchor, or from the window's
    // root when there is no anchor. The root is also the widget that shakes.
    const QV::Vector2<float> spot =
        place ? QV::Vector2<float>(place->mWorldMatrix.m20, place->mWorldMatrix.m21)
              : refusalSpot(anchor ? anchor : window.mRoot, panel);
    note.showRefusal(text, spot, window.mRoot);
}

QV::Vector2<float> refusalSpot(const QV::UIWidget* anchor, AE::ISceneNode* panel) {
    // The gap over the anchor and half the note's height: the note sits in
    // the window, over the row above its buttons, which it leaves clickable.
    constexpr float kGap = 6.0f;
    constexpr float kHalfNoteHeight = 20.0f;
    // A missing anchor gives the origin.
    if (!anchor) return QV::Vector2<float>();
    // For example, an anchor whose top is at y 500 gives a note centred at y 500 - 6 - 20 = 474.
    QV::Vector2<float> spot(centreOf(anchor).x, anchor->getWorldPosition().y - kGap - kHalfNoteHeight);
    // Across, it centres on the window's panel: a button off the middle would
    // push the note past the panel's side.
    if (panel) spot.x = centreOf(panel).x;
    return spot;
}

QV::Vector2<float> centreOf(AE::ISceneNode* node) {
    if (!node) return QV::Vector2<float>();
    // The node's own place and scale (getWorldPosition reports its first child's).
    const QV::Vector2<float> size = node->getSize();
    // For example, m20 100, width 80 and scale m00 0.5 give x 100 + 80 * 0.5 * 0.5 = 120.
    return QV::Vector2<float>(node->mWorldMatrix.m20 + size.x * node->mWorldMatrix.m00 * 0.5f,
                              node->mWorldMatrix.m21 + size.y * node->mWorldMatrix.m11 * 0.5f);
}

QV::Vector2<float> centreOf(const QV::UIWidget* widget) {
    if (!widget) return QV::Vector2<float>();
    const QV::Vector2<float> corner = widget->getWorldPosition();
    const bool sized = widget->mSize.x > 0.0f && widget->mSize.y > 0.0f;
    // A widget with no size set on either axis, such as (0, 40), is measured by its content size
    // instead.
    const QV::Vector2<float> size = sized ? widget->mSize : widget->getContentSize();
    return QV::Vector2<float>(corner.x + size.x * 0.5f, corner.y + size.y * 0.5f);
}

AE::SpriteSceneNode* spriteNode(AE::ISceneNode* scene, const char* name) {
    AE::ISceneNode* node = scene ? scene->findNode(name) : nullptr;
    // The type is checked before the cast, so a node of that name of another kind gives null.
    return node && node->getType() == AE::kSpriteNode ? static_cast<AE::SpriteSceneNode*>(node) : nullptr;
}

}  // namespace purchase_window
