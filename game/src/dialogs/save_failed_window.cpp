/*
 * Reports a failed save. open logs the path and writes it into the "message" label through the
 * translated "SAVE_FAILED_TEXT" format, with long paths broken into lines. It shows the window
 * only when it is not already shown or showing, so a later failure updates the text of the open
 * window.
 */
#include "dialogs/save_failed_window.h"

#include "dialogs/translated_format.h"
#include "log_system.h"
#include "ui/text_manager.h"
#include "ui/ui_label.h"
#include "ui/wide_string.h"

SaveFailedWindow::SaveFailedWindow() : DialogWindow("save_failed_window_ui", "SaveFailedWindow", "gui") {
    bindButton("btnOk", static_cast<DialogWindow*>(this), &DialogWindow::hide);
}

void SaveFailedWindow::open(const std::string& path) {
    setFailedPath(path);
    QV::logLine("Save failure shown: " + path);
    if (mState == Shown || mState == Showing) return;
    show(false);
}

namespace {

// The label breaks lines only at spaces: a long path is broken after its slashes.
std::string brokenPath(const std::string& path) {
    // Each part runs from one slash up to the next. A part that would push the line past 44
    // characters starts a new line; a single part longer than 44 stays whole on its own line.
    constexpr size_t kLineLength = 44;
    std::string text, line;
    size_t from = 0;
    while (from < path.size()) {
        // The search starts at from + 1 so that the slash at from stays at the head of its part.
        size_t slash = path.find('/', from + 1);
        const std::string part = path.substr(from, slash == std::string::npos ? std::string::npos : slash - from);
        if (!line.empty() && line.size() + part.size() > kLineLength) {
            text += line + "\n";
            line.clear();
        }
        line += part;
        from = slash == std::string::npos ? path.size() : slash;
    }
    return text + line;
}

}  // namespace

void SaveFailedWindow::setFailedPath(const std::string& path) {
    const QV::TextManager* texts = QV::TextManager::instancePointer();
    // Without a text manager, the key itself serves as the format.
    const std::u16string format = texts ? texts->translate("SAVE_FAILED_TEXT") : QV::toWide("SAVE_FAILED_TEXT");
    if (auto* message = dynamic_cast<QV::UILabel*>(requireWidget("message")))
        message->setWideText(formatTranslated(format, "s", brokenPath(path).c_str()));
}
