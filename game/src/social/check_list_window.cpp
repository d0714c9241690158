/*
 * Base window for a list of checkable rows with a select-all mark. onBuilt looks up the list, the
 * mark and the buttons. toggleSelectAll pushes one state to every row. onCheckChanged goes the
 * other way: it recomputes the mark from the rows. The updating flag keeps either of these from
 * re-entering the other.
 */
#include "social/check_list_window.h"

#include "animationeditor/scene_node.h"
#include "social/check_list_item.h"
#include "ui/ui_scene_list.h"
#include "ui/ui_widget.h"

CheckListWindow::CheckListWindow(const std::string& resource, const std::string& windowName, Build)
    : DialogWindow(resource, windowName, "gui", Build::OnFirstOpen) {}

void CheckListWindow::onBuilt() {
    QV::UIWidget* widget = requireWidget("requests_list");
    // If the widget is not a scene list, list stays null, so itemCount is 0 and every row accessor
    // finds nothing.
    if (widget->getType() == QV::kUISceneList) list = static_cast<QV::UISceneList*>(widget);
    selectAllNode = mScene ? mScene->findNode("#thumb") : nullptr;
    bindButton("btnSelectAll", this, &CheckListWindow::toggleSelectAll);
    bindButton("btnClose", this, &CheckListWindow::onCloseClicked);
}

CheckListWindow::~CheckListWindow() { deleteItems(); }

size_t CheckListWindow::itemCount() const { return list ? list->getItems().size() : 0; }

CheckListItem* CheckListWindow::itemAt(size_t index) const {
    return index < itemCount() ? dynamic_cast<CheckListItem*>(list->getItems()[index]) : nullptr;
}

void CheckListWindow::deleteItems() {
    if (list) list->clearItems();
}

void CheckListWindow::toggleSelectAll() {
    // item->owner->onCheckChanged can come back to this window; the flag makes that call return at
    // once instead of recomputing mid-loop.
    if (updating) return;
    updating = true;
    // If the mark is enabled (all selected), every row is unchecked; otherwise every row is
    // checked. Without a mark the rows are always checked.
    const bool all = !(selectAllNode && selectAllNode->mEnabled);
    if (selectAllNode) selectAllNode->setEnabled(all);
    for (size_t i = 0; i < itemCount(); ++i) {
        if (CheckListItem* item = itemAt(i)) {
            item->setChecked(all);
            if (item->owner) item->owner->onCheckChanged(all);
        }
    }
    updating = false;
}

void CheckListWindow::onCheckChanged(bool) {
    if (updating) return;
    updating = true;
    bool all = true;
    // The loop stops at the first row that is unchecked or is not a check item. An empty list
    // leaves all true, so the mark is enabled.
    for (size_t i = 0; i < itemCount() && all; ++i) {
        const CheckListItem* item = itemAt(i);
        all = item && item->isChecked();
    }
    if (selectAllNode) selectAllNode->setEnabled(all);
    updating = false;
}
