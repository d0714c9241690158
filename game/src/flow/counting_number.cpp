#include "flow/counting_number.h"

#include <algorithm>
#include <cmath>

#include "animationeditor/scene_node.h"
#include "animationeditor/text_scene_node.h"
#include "format_string.h"

void CountingNumber::attach(AE::ISceneNode* text, int32_t value) {
    mText = text;
    mShown = value;
    mTarget = value;
    mRate = 0.0;
    mWritten = false;
    write();
}

void CountingNumber::setTarget(int32_t value) {
    if (value == mTarget) return;
    mTarget = value;
    mRate = std::max(std::fabs(double(mTarget) - mShown) / kRollTime, double(kMinRate));
}

void CountingNumber::update(float dt) {
    if (counting() && dt > 0.0f) {
        const double step = mRate * double(dt);
        const double left = double(mTarget) - mShown;
        mShown = std::fabs(left) <= step ? double(mTarget) : mShown + (left > 0 ? step : -step);
    }
    write();
}

// The whole number passed so far: counting up it shows the last value reached,
// counting down likewise, so the target shows only when it is reached.
int32_t CountingNumber::shown() const {
    return int32_t(double(mTarget) >= mShown ? std::floor(mShown) : std::ceil(mShown));
}

void CountingNumber::write() {
    const int32_t value = shown();
    if (mWritten && value == mWrittenValue) return;
    mWritten = true;
    mWrittenValue = value;
    if (mText && mText->getType() == AE::kTextNode)
        static_cast<AE::TextSceneNode*>(mText)->setText(QV::formatString("%d", value));
}
