#pragma once

#include "dialogs/dialog_window.h"
#include "dialogs/dialog_window_listener.h"
#include "dialogs/purchase_note.h"

namespace AE {
class ISceneNode;
class SpriteSceneNode;
class TextSceneNode;
}  // namespace AE

// Sells extra moves or extra seconds for gold. The limit that owns it sets
// the price, fills it for moves or time, shows it and grants the amount when
// it closes with Paid; the window only takes the payment.
class BuyMovesTimeWindow : public DialogWindow, public DialogWindowListener {
public:
    enum Result { Pending = 0, Paid = 1, Closed = 2 };

    explicit BuyMovesTimeWindow(Build when = Build::Now);
    ~BuyMovesTimeWindow() override;

    // Fill the window; they do not show it.
    void openForMoves();
    void openForTime();
    void relayout() override;
    void update(float dt) override;
    // The currency shop closed.
    void onWindowClosed(DialogWindow* window) override;
    void onBuyClicked();
    void onCloseClicked();

    int price = 0;     // set by the opener before filling
    int currency = 2;  // 1 silver, 2 gold
    // Set by the opener before filling: false when the limit can take no
    // more, and the purchase is refused before it pays.
    bool grantFits = true;

    AE::ISceneNode* mRootGroup = nullptr;
    PurchaseNote mNote;
    AE::SpriteSceneNode* mIcon = nullptr;
    AE::TextSceneNode* mTitle = nullptr;
    AE::TextSceneNode* mDesc = nullptr;
    AE::SpriteSceneNode* mPriceIcon = nullptr;
    AE::TextSceneNode* mPriceText = nullptr;
    AE::TextSceneNode* mGold = nullptr;
    AE::TextSceneNode* mSilver = nullptr;
    const char* mNoRoomText = "";  // the refusal's text id when the grant does not fit

protected:
    void onBuilt() override;
};
