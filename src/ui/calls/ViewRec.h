#pragma once

#include "CallSheet.h"

class QPushButton;

namespace hv {

class AttachmentPanel;

// The view screen: one call of the call table, or one knowledge-base entry,
// read-only.
class ViewRec : public CallSheet {
    Q_OBJECT
public:
    // Reads ctx.viewSource and ctx.selectedCallNumber once, now.
    ViewRec(AppContext& ctx, ScreenHooks* hooks = nullptr, QWidget* parent = nullptr);

    bool showsKnowledgeBase() const { return knowledgeBase_; }
    AttachmentPanel* attachments() const { return attachments_; }

protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void opening();
    void okClicked();

    bool knowledgeBase_ = false;
    QPushButton* btnCancel_;
    QPushButton* cmdHistory_;
    AttachmentPanel* attachments_ = nullptr;
};

}  // namespace hv
