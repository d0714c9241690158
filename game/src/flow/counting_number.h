#pragma once

#include <cstdint>

namespace AE {
class ISceneNode;
}

// A number on screen that rolls to a new value instead of jumping: any change
// is counted through within kRollTime seconds, at no fewer than kMinRate steps
// a second, so a single step shows at once and a large one still ends soon.
class CountingNumber {
public:
    static constexpr float kRollTime = 0.6f;
    static constexpr float kMinRate = 20.0f;

    // The text node that shows the number (null: nothing is shown); `value`
    // is shown at once, as on a screen that has just been built.
    void attach(AE::ISceneNode* text, int32_t value);
    // The value to count to from the number shown now.
    void setTarget(int32_t value);
    void update(float dt);

    int32_t shown() const;
    int32_t target() const { return mTarget; }
    bool counting() const { return mShown != double(mTarget); }

private:
    void write();

    AE::ISceneNode* mText = nullptr;
    double mShown = 0.0;
    double mRate = 0.0;  // steps a second of the running count
    int32_t mTarget = 0;
    bool mWritten = false;
    int32_t mWrittenValue = 0;
};
