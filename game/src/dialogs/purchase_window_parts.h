#pragma once

#include <string>

#include "animationeditor/scene_node.h"
#include "dialogs/window_nodes.h"

namespace AE {
class SpriteSceneNode;
class TextSceneNode;
}  // namespace AE
class DialogWindow;
class DialogWindowListener;
class PlayerProfile;
class PurchaseNote;
namespace QV {
class UIWidget;
}

// What the booster and the extra moves or time windows share: they show one
// scene that places itself beside a point, and pay from the profile.
namespace purchase_window {

// The profile of the game's properties; null without them.
PlayerProfile* profile();
// The price symbol of a currency (1 silver, 2 gold).
const char* currencySprite(int currency);
// Silver or gold of the profile by currency.
int balance(const PlayerProfile& profile, int currency);
// The balance in the window's corner ("#silver" beside "silver_icon") is the
// currency the window charges: the text shows it, the icon is its symbol.
void showBalance(AE::TextSceneNode* node, int currency);
void showBalanceIcon(AE::ISceneNode* scene, int currency);
// True when the screen stands upright.
bool portrait();
// Plays the window's placement marker, when the scene has it.
void playPlacement(AE::ISceneNode* scene, const std::string& marker);
// The widgets are laid out from the panel's top left: after the scene has
// placed its panel the window's root moves there, and the scene widget moves
// back by as much, so the scene keeps drawing in workspace pixels.
void followPanel(DialogWindow& window);
// The currency shop opens at once on the missing currency and tells the
// listener when it closes.
void openShop(DialogWindowListener* listener, int currency);
// A purchase short of the currency: the shop opens on it (telling the
// listener when it closes) when it sells that currency; otherwise the window
// shakes and the note says what is missing inside its panel: centred on the
// scene's node "note_place" (a line the refusal answers, never the balance
// it explains), or without one over `anchor` (its Buy button), so that no
// button is covered.
void answerShortfall(DialogWindow& window, PurchaseNote& note, DialogWindowListener* listener, int currency,
                     const QV::UIWidget* anchor);
// A refused purchase: the window shakes and the note ("#" + text id) says why,
// placed as answerShortfall places its own.
void refuse(DialogWindow& window, PurchaseNote& note, const std::string& text, const QV::UIWidget* anchor);
// Where a refusal's note centres: just over `anchor` (a widget of the window's
// lower row), across on the middle of the window's `panel` when there is one.
QV::Vector2<float> refusalSpot(const QV::UIWidget* anchor, AE::ISceneNode* panel);
// The screen point at the centre of a widget.
QV::Vector2<float> centreOf(const QV::UIWidget* widget);
// The screen point at the centre of a scene node as drawn (its size, scaled).
QV::Vector2<float> centreOf(AE::ISceneNode* node);
// The sprite node of that name in the scene; null when missing or of another kind.
AE::SpriteSceneNode* spriteNode(AE::ISceneNode* scene, const char* name);

// Both windows keep the same eight nodes of their shared scene.
template <class Window>
void findNodes(Window& window) {
    AE::ISceneNode* scene = window.mScene;
    window.mRootGroup = scene->findNode("root_group");
    window.mIcon = spriteNode(scene, "#icon");
    window.mTitle = window_nodes::text(scene, "#title");
    window.mDesc = window_nodes::text(scene, "#desc");
    window.mPriceIcon = spriteNode(scene, "#priceIcon");
    window.mPriceText = window_nodes::text(scene, "#price");
    window.mGold = window_nodes::text(scene, "#gold");
    window.mSilver = window_nodes::text(scene, "#silver");
}

}  // namespace purchase_window
