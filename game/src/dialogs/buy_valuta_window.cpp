/*
 * Lists the store's offers for one currency as rows of a scene list. open asks the store for the
 * offers, clears the old rows, and makes one list item and one ValutaPurchaseItem per offer. Each
 * row fills its item's scene and listens for the "purchaseItem" element. A press checks that the
 * goods fit, buys through the store, and when the balance falls short opens a nested shop for the
 * offer's currency. Rows are deleted before their list items are cleared or freed, so each row can
 * still detach from its item.
 */
#include "dialogs/buy_valuta_window.h"

#include <algorithm>

#include "animationeditor/marker.h"
#include "animationeditor/scene_node.h"
#include "animationeditor/sprite_scene_node.h"
#include "animationeditor/text_scene_node.h"
#include "dialogs/purchase_window_parts.h"
#include "dialogs/window_nodes.h"
#include "format_string.h"
#include "ui/scrolling_helper.h"
#include "ui/ui_scene_list.h"
#include "ui/ui_widget.h"

namespace {

using window_nodes::enable;
using window_nodes::setText;
using window_nodes::text;


// This picks the per-goods sprite pattern, numbered by row. Other goods return null, and the icon
// is left as loaded.
const char* iconFormat(int goods) {
    switch (goods) {
        case kGoodsSilver: return "s_silver_valuta_sale_%d";
        case kGoodsGold: return "s_gold_valuta_sale_%d";
        case kGoodsStars: return "s_star_valuta_sale_%d";
        default: return nullptr;
    }
}

// Currencies 1 to 3 have a button icon; any other value disables the icon node.
const char* currencyIcon(int currency) {
    switch (currency) {
        case 1: return "s_Layer_4_panel_valuta_psd";
        case 2: return "s_Layer_3_panel_valuta_psd";
        case 3: return "s_Layer_5_panel_valuta_psd";
        default: return nullptr;
    }
}

}  // namespace

ValutaPurchaseItem::ValutaPurchaseItem(QV::UISceneListItem* item, int position, int multiplier,
                                       BuyValutaWindow* window, const StoreItem& offer)
    : mOffer(offer), mWindow(window), mItem(item) {
    item->addListener(this);
    AE::ISceneNode* scene = item->getScene();
    if (!scene) return;
    scene->setEnabled(true);
    AE::ISceneNode* icon = scene->findNode("#icon");
    AE::TextSceneNode* amount = text(scene, "#amount");
    AE::ISceneNode* oldAmountStrip = scene->findNode("#old_amount_strip");
    AE::ISceneNode* action = scene->findNode("#action");
    AE::TextSceneNode* actionAmount = text(scene, "#action_amount");
    AE::TextSceneNode* price = text(scene, "#price");
    AE::ISceneNode* btnIcon = scene->findNode("#btnIcon");

    if (const char* format = iconFormat(offer.goods)) {
        // The first row uses sprite _1 and the sixth uses _6; later rows all reuse _6.
        window_nodes::setSprite(icon, "map_sprites_lua", QV::formatString(format, std::min(position + 1, 6)));
    }
    if (const char* name = currencyIcon(offer.currency)) {
        enable(btnIcon, true);
        window_nodes::setSprite(btnIcon, "targets_sprites_lua", name);
    } else {
        enable(btnIcon, false);
    }
    // Currency 0 shows two decimals and the offer's title, e.g. 0.99 becomes "0.99 " followed by
    // the title. Currencies 1 to 3 show a whole number. Any higher value leaves the price text as
    // loaded.
    if (offer.currency == 0) {
        setText(price, QV::formatString("%.2f %s", double(offer.price), offer.title.c_str()), false);
    } else if (offer.currency < 4) {
        setText(price, QV::formatString("%.0f", double(offer.price)), false);
    }
    const char* look = offer.number != 0 ? "profit" : "default";
    if (AE::Marker* marker = scene->findMarker(look)) marker->play(true);
    setText(amount, QV::formatString("%d", offer.amount), false);
    // The strike strip and the multiplied amount appear only above 1. With amount 100 and
    // multiplier 2 the action reads 200; open passes 1, so they stay hidden.
    enable(oldAmountStrip, multiplier > 1);
    enable(action, multiplier > 1);
    setText(actionAmount, QV::formatString("%d", offer.amount * multiplier), false);
}

// Rows go before their list items (see open and the window's destructor), so
// the item is still there to forget this listener.
ValutaPurchaseItem::~ValutaPurchaseItem() {
    if (mItem) mItem->removeListener(this);
    delete mSubShop;
}

void ValutaPurchaseItem::onItemEvent(QV::UISceneListItem*, const std::string& element) {
    // Presses are ignored unless they hit this row's element while the shop is shown and no nested
    // shop from this row is still open.
    if (element != mName || mWindow->mState != DialogWindow::Shown) return;
    if (mSubShop && mSubShop->mState != DialogWindow::Hidden) return;
    Store* store = Store::instancePointer();
    if (!store) return;
    const QV::Vector2<float> centre = purchase_window::centreOf(mWindow->mRoot);
    // On the pressed row's card, which the panel holds whole: the window's
    // middle lies over another row and its side past the panel.
    AE::ISceneNode* card = mItem && mItem->getScene() ? mItem->getScene()->findNode("card") : nullptr;
    const QV::Vector2<float> cardCentre = card ? purchase_window::centreOf(card) : centre;
    // Goods that cannot be granted are not sold, whatever the balance.
    if (!Store::goodsFit(mOffer)) {
        mWindow->mNote.showRefusal(noRoomText(mOffer.goods), cardCentre, mWindow->mRoot);
        return;
    }
    if (store->buy(mOffer)) {
        mWindow->mResult = 0;
        mWindow->mNote.showGain(gainText(mOffer.goods, mOffer.amount), centre);
        mWindow->hide();
        return;
    }
    // A failed buy with no offers for the offer's currency can only be refused. Otherwise a nested
    // shop is offered.
    if (Store::getStarOffers(mOffer.currency).empty()) {
        mWindow->mNote.showRefusal(notEnoughText(mOffer.currency), cardCentre, mWindow->mRoot);
        return;
    }
    // The nested shop is made once, reused on every later shortfall, and deleted with the row.
    if (!mSubShop) mSubShop = new BuyValutaWindow();
    mSubShop->open(mOffer.currency, false);
}

BuyValutaWindow::BuyValutaWindow(Build when)
    : DialogWindow("buy_valuta_window_ui", "BuyValutaWindow", "gui", Build::OnFirstOpen) {
    if (when == Build::Now) build();
}

void BuyValutaWindow::onBuilt() {
    bindButton("btnClose", static_cast<DialogWindow*>(this), &DialogWindow::hide);
    QV::UIWidget* list = requireWidget("list");
    // Any widget that is not a scene list leaves mList null, and open then makes no rows.
    if (list->getType() == QV::kUISceneList) mList = static_cast<QV::UISceneList*>(list);
    mActionTimeText = mScene->findNode("#action_time_text");
    enable(mActionTimeText, false);
}

BuyValutaWindow::~BuyValutaWindow() { deleteRows(); }

void BuyValutaWindow::deleteRows() {
    for (ValutaPurchaseItem* row : mRows) delete row;
    mRows.clear();
}

void BuyValutaWindow::open(int currency, bool queued) {
    // This is set even when the currency has no offers and the call returns early.
    mRequestedCurrency = currency;
    const std::vector<StoreItem> offers = Store::getStarOffers(currency);
    // Only stars are for sale: asked for another currency the shop keeps its
    // rows and stays closed.
    if (offers.empty()) return;
    build();
    if (mList && mList->getScrollingHelper()) mList->getScrollingHelper()->scrollTo(0.0f);

    // Rows first: each row listens to its item, which goes with the list.
    deleteRows();
    if (mList) mList->clearItems();
    enable(mScene->findNode("#note"), false);
    if (mList) mList->setVisible(true);
    for (size_t i = 0; i < offers.size(); ++i) {
        // Item names are paired by integer division: offers 0 and 1 both get "item:0", offers 2
        // and 3 get "item:1".
        auto* item = new QV::UISceneListItem("valuta_purchase_item_xml", QV::formatString("item:%d", int(i) / 2));
        // Without a list the item is freed at once and no row is made for it.
        if (!mList) {
            delete item;
            continue;
        }
        mList->addItem(item);
        mRows.push_back(new ValutaPurchaseItem(item, int(i), 1, this, offers[i]));
    }

    setText(text(mScene, "#title"),
                currency == kGoodsStars ? "WINDOW_SHOPPING_STARS_TITLE" : "WINDOW_SHOPPING_CURRENCY_TITLE", true);
    enable(mScene->findNode("#action_strip"), false);
    setText(text(mScene, "#action_title"), "x1", false);
    enable(mScene->findNode("#action_time"), false);

    mCurrency = currency;
    // A shop already shown or showing is not shown again; only its rows are rebuilt.
    if (mState != Shown && mState != Showing) show(queued);
}
