#pragma once

// How the booster purchase window talks back to whoever offered it: the offer
// of a kind has closed, bought (the stock already raised) or not.
class BuyBonusListener {
public:
    virtual ~BuyBonusListener() = default;
    virtual void onBonusOfferClosed(int kind, bool bought) = 0;
};
