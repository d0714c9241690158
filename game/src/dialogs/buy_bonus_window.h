#pragma once

#include <string>

#include "dialogs/buy_bonus_listener.h"
#include "dialogs/dialog_window.h"
#include "dialogs/dialog_window_listener.h"
#include "dialogs/purchase_note.h"
#include "vector2.h"

namespace AE {
class ISceneNode;
class SpriteSceneNode;
class TextSceneNode;
}  // namespace AE

// Sells one booster for silver while a level runs, or hands it out free when
// a lesson asks. The boosters panel owns it, opens it at a button and hears
// through its BuyBonusListener how the offer ended. Without enough silver it stays open, shaking, and says so (or
// opens the currency shop over itself when that sells silver); a purchase
// shows "+1" over the booster's button.
class BuyBonusWindow : public DialogWindow, public DialogWindowListener {
public:
    enum Result { Pending = 0, Bought = 1, Closed = 2 };

    explicit BuyBonusWindow(BuyBonusListener* offerListener = nullptr, Build when = Build::Now);
    ~BuyBonusWindow() override;

    // Fills the offer of a booster kind and shows it queued; name is the base
    // of the position markers ("bonus0" .. "bonus3", then "h" or "v").
    void openForBonus(int kind, const std::string& name, bool free);
    // Moves the window's "root_group" to a point and lays it out.
    void setPosition(const QV::Vector2<float>& point);
    void relayout() override;
    void update(float dt) override;
    // The currency shop closed, or this window did (the offer's listener hears of it).
    void onWindowClosed(DialogWindow* window) override;
    void onBuyClicked();
    void onCloseClicked();

    int kind() const { return mKind; }
    bool isFree() const { return mFree; }
    int price() const { return mPrice; }

    AE::ISceneNode* mRootGroup = nullptr;
    AE::SpriteSceneNode* mIcon = nullptr;
    AE::TextSceneNode* mTitle = nullptr;
    AE::TextSceneNode* mDesc = nullptr;
    AE::SpriteSceneNode* mPriceIcon = nullptr;
    AE::TextSceneNode* mPriceText = nullptr;
    AE::TextSceneNode* mGold = nullptr;
    AE::TextSceneNode* mSilver = nullptr;
    PurchaseNote mNote;

protected:
    void onBuilt() override;

private:
    void placeAtAnchor();

    BuyBonusListener* mOfferListener;  // not owned
    QV::Vector2<float> mAnchor;  // the booster's button the offer stands beside
    bool mAnchorSet = false;
    int mKind = 0;
    int mPrice = 0;
    int mCurrency = 1;
    std::string mName;
    bool mFree = false;
};
