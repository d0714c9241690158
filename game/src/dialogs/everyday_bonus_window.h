#pragma once

#include "dialogs/dialog_window.h"

// The five days of the everyday bonus with their rewards; filled once. The
// day being paid is marked as today's.
class EverydayBonusWindow : public DialogWindow {
public:
    static constexpr int kDays = 5;

    explicit EverydayBonusWindow(Build when = Build::Now);
    // Marks the day (1 to 5) whose reward is paid now; 0 marks none. Kept
    // for a window not built yet and shown once it is.
    void markToday(int day);

protected:
    void onBuilt() override;

private:
    void showToday();

    int mToday = 0;
    bool mTodayMarked = false;
};
