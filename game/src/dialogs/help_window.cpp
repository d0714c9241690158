#include "dialogs/help_window.h"

#include "ui/ui_label.h"
#include "ui/ui_widget.h"

HelpWindow::HelpWindow(Build when) : DialogWindow("help_window_ui", "HelpWindow", "gui", Build::OnFirstOpen) {
    if (when == Build::Now) build();
}

void HelpWindow::onBuilt() {
    bindButton("btnClose", static_cast<DialogWindow*>(this), &DialogWindow::hide);
    showLimitText();
}

void HelpWindow::open() {
    if (mState == Shown || mState == Showing) return;
    show(false);
}

void HelpWindow::setLimit(Limit limit) {
    mLimit = limit;
    if (isBuilt()) showLimitText();
}

void HelpWindow::showLimitText() {
    QV::UIWidget* widget = mRoot ? mRoot->findChild("message") : nullptr;
    if (!widget || widget->getType() != QV::kUILabel) return;
    const char* text = mLimit == Limit::Moves ? "#HELP_TEXT_MOVES" : mLimit == Limit::Time ? "#HELP_TEXT_TIME" : "#HELP_TEXT";
    static_cast<QV::UILabel*>(widget)->setText(text);
}
