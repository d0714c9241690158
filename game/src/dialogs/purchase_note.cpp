/*
 * Shows a short floating note over the UI. A gain note rises and fades; a refusal note stays in
 * place while the refused window shakes sideways. PurchaseNote loads its own non-modal UI tree
 * once and attaches a NoteMotion component, which every show restarts and which hides the tree
 * after kShowSeconds. Free functions pick the text for gains, for too little currency and for no
 * room.
 */
#include "dialogs/purchase_note.h"

#include "dialogs/translated_format.h"
#include "ui/text_manager.h"

#include <algorithm>
#include <cmath>

#include "flow/game_state_manager.h"
#include "player/store.h"
#include "ui/ui_label.h"
#include "ui/ui_manager.h"
#include "ui/ui_widget.h"
#include "ui/wide_string.h"

namespace {

constexpr float kShowSeconds = 1.4f;
constexpr float kFadeSeconds = 0.35f;
constexpr float kRise = 36.0f;  // how far a gain's note rises, pixels
constexpr float kShakeSeconds = 0.4f;
constexpr float kShakeAmplitude = 10.0f;
// A refusal shakes at 12 swings a second for 0.4 s, close to five swings, starting at 10 pixels
// and dropping linearly to 0.
constexpr float kShakeHertz = 12.0f;
// The note's pictures ("ui_note", "ui_note_short"), which its text is centred on.
const QV::Vector2<float> kNoteSize(300.0f, 40.0f);
const QV::Vector2<float> kShortNoteSize(120.0f, 40.0f);
// Texts up to this long sit on the short picture.
constexpr size_t kShortNoteChars = 6;
constexpr float kScreenMargin = 8.0f;

}  // namespace

// Moves the note's root: rising (a gain) and fading at the end; shakes the
// refused window sideways for the first moments.
class NoteMotion : public QV::UIComponent {
public:
    // Any shake still running is ended first, so an earlier window is not left offset. place()
    // then sets the first frame at once.
    void start(QV::UIWidget* shaken, bool rises) {
        stopShaking();
        mShaken = shaken;
        mRises = rises;
        mTime = 0.0f;
        mActive = true;
        place();
    }

    void stopShaking() {
        if (mShaken) mShaken->mOffset.x = 0.0f;
        mShaken = nullptr;
    }

    void update(float dt) override {
        if (!mActive || !mOwner) return;
        // Negative steps are ignored, so time never runs back.
        mTime += std::max(dt, 0.0f);
        if (mShaken) {
            if (mTime >= kShakeSeconds) {
                stopShaking();
            } else {
                // For example, at 0.1 s the decay is 0.75, so the swing is at most 7.5 pixels.
                const float decay = 1.0f - mTime / kShakeSeconds;
                mShaken->mOffset.x = kShakeAmplitude * decay * std::sin(2.0f * 3.14159265f * kShakeHertz * mTime);
            }
        }
        // At the end the note hides itself, and the shaken window goes back to offset 0.
        if (mTime >= kShowSeconds) {
            mActive = false;
            stopShaking();
            mOwner->hideForcibly();
            return;
        }
        place();
    }

    bool mActive = false;

private:
    void place() {
        // Ease-out rise; the last moments fade.
        const float t = std::min(mTime / kShowSeconds, 1.0f);
        // Ease-out rise: at t = 0.5 the note has risen 36 × 0.75 = 27 pixels.
        const float rise = mRises ? kRise * (1.0f - (1.0f - t) * (1.0f - t)) : 0.0f;
        mOwner->mOffset.y = -rise;
        const float left = kShowSeconds - mTime;
        // Alpha falls linearly over the last 0.35 s; with 0.1 s left it is about 0.29.
        const float alpha = left < kFadeSeconds ? std::max(left / kFadeSeconds, 0.0f) : 1.0f;
        mOwner->mTransparency = alpha;
        // Each direct child is given the root's alpha.
        for (QV::UIWidget* child : mOwner->getChildren()) child->mTransparency = alpha;
    }

    QV::UIWidget* mShaken = nullptr;  // a window's root, which outlives the note's use
    bool mRises = false;
    float mTime = 0.0f;
};

// Without a UI manager or a loaded tree, mRoot stays null, and every method then does nothing or
// returns an empty value.
PurchaseNote::PurchaseNote() {
    QV::UIManager* ui = QV::UIManager::instancePointer();
    if (!ui) return;
    mRoot = ui->loadUI("purchase_note_ui", "PurchaseNote", nullptr, "default");
    if (!mRoot) return;
    mRoot->mModal = false;
    mRoot->hideForcibly();
    mMotion = new NoteMotion();
    mRoot->addComponent(mMotion);
}

// The tree is only marked here, so the motion is stopped first; this leaves no shaken window
// offset.
PurchaseNote::~PurchaseNote() {
    if (!mRoot) return;
    mMotion->stopShaking();
    mMotion->mActive = false;
    // The UI manager deletes the tree at its next update.
    mRoot->mMarkedForRemoval = true;
}

void PurchaseNote::show(const std::string& text, const QV::Vector2<float>& point, QV::UIWidget* shaken, bool rises) {
    if (!mRoot) return;
    QV::UIWidget* label = mRoot->findChild("noteText");
    if (label && label->getType() == QV::kUILabel) static_cast<QV::UILabel*>(label)->setText(text);
    // Texts starting with '#' get the long picture whatever their length. "+250" is short, while
    // "+12500" at 6 characters still is.
    const bool shortNote = !text.empty() && text[0] != '#' && text.size() <= kShortNoteChars;
    const QV::Vector2<float> size = shortNote ? kShortNoteSize : kNoteSize;
    if (QV::UIWidget* back = mRoot->findChild("noteBack")) back->setVisible(!shortNote);
    if (QV::UIWidget* back = mRoot->findChild("noteBackShort")) back->setVisible(shortNote);
    if (label) label->mSize = size;
    // Centred on the point, but kept on the screen (an offer at the screen's
    // edge still shows its note whole).
    GameStateManager* states = GameStateManager::instancePointer();
    // Without a state manager, a width of 1280 is used.
    const float screenWidth = states ? states->getDesignScreenSize().x : 1280.0f;
    // For example, on a 1280-wide screen with a 300-wide note at point x 1250, the left edge of
    // 1100 is clamped to 972.
    const float left = std::clamp(point.x - size.x * 0.5f, kScreenMargin,
                                  std::max(kScreenMargin, screenWidth - size.x - kScreenMargin));
    mRoot->setPosition(QV::Vector2<float>(left, point.y - size.y * 0.5f));
    mRoot->showForcibly();
    mMotion->start(shaken, rises);
}

void PurchaseNote::showGain(const std::string& text, const QV::Vector2<float>& point) {
    show(text, point, nullptr, true);
}

void PurchaseNote::showRefusal(const std::string& text, const QV::Vector2<float>& point, QV::UIWidget* shaken) {
    show(text, point, shaken, false);
}

// True only while the tree is shown and the motion has not finished.
bool PurchaseNote::isShown() const { return mRoot && mRoot->mShown && mMotion->mActive; }

std::string PurchaseNote::text() const {
    QV::UIWidget* label = mRoot ? mRoot->findChild("noteText") : nullptr;
    if (!label || label->getType() != QV::kUILabel) return std::string();
    return QV::toNarrow(static_cast<QV::UILabel*>(label)->getText());
}

QV::Vector2<float> PurchaseNote::corner() const { return mRoot ? mRoot->getWorldPosition() : QV::Vector2<float>(); }

QV::Vector2<float> PurchaseNote::size() const {
    const QV::UIWidget* label = mRoot ? mRoot->findChild("noteText") : nullptr;
    return label ? label->mSize : QV::Vector2<float>();
}

std::string gainText(int goods, int amount) {
    // Stars take the singular text for exactly one, and unknown goods use GAIN_ANY. Without a text
    // manager the format "+%d" is used.
    const char* id = goods == kGoodsStars ? (amount == 1 ? "GAIN_STAR" : "GAIN_STARS")
                     : goods == kGoodsGold ? "GAIN_GOLD"
                     : goods == kGoodsSilver ? "GAIN_SILVER"
                                             : "GAIN_ANY";
    const QV::TextManager* texts = QV::TextManager::instancePointer();
    const std::u16string format = texts ? texts->translate(id) : u"+%d";
    return QV::toNarrow(formatTranslated(format, "d", amount));
}

const char* notEnoughText(int currency) {
    // Any currency but gold gets the silver text.
    return currency == kCurrencyGold ? "#NOT_ENOUGH_GOLD" : "#NOT_ENOUGH_SILVER";
}

const char* noRoomText(int goods) {
    // Goods other than silver and gold get the stars text.
    switch (goods) {
        case kGoodsSilver: return "#NO_ROOM_SILVER";
        case kGoodsGold: return "#NO_ROOM_GOLD";
        default: return "#NO_ROOM_STARS";
    }
}
