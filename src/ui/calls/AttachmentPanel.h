#pragma once

#include <QGroupBox>

#include "attachments/Attachments.h"

class QPushButton;
class QTreeView;

namespace hv {

class AppContext;
class AttachmentListModel;
class Database;

// The files of a call on a call screen: the list (lstAttachments) with Add,
// Open, Save As and Remove (btnAddAttachment, btnOpenAttachment,
// btnSaveAttachment, btnRemoveAttachment). Added and removed files wait in the
// model until the screen saves the call with changes(); a read-only panel
// (the view screen) has only Open and Save As. Every rule is in
// core/attachments; this only carries the controls.
class AttachmentPanel : public QGroupBox {
    Q_OBJECT
public:
    // formName names the handlers in the error log ("UpdtRec.btnAddAttachment_Click").
    AttachmentPanel(AppContext& ctx, const char* formName, bool editable,
                    QWidget* parent = nullptr);

    // Shows the stored files of the call in db (the call database or the
    // knowledge base); pending changes are dropped.
    void load(const Database& db, qint64 callNumber);
    // Loads the same call again (after its changes were saved with it).
    void reload();
    AttachmentChanges changes() const;

    QTreeView* list() const { return list_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void addClicked();
    void openClicked();
    void saveAsClicked();
    void removeClicked();
    void updateButtons();
    int currentRow() const;
    // Runs a handler under its name; a refusal of the rules (size, a file
    // that cannot be read or written) is told, not logged as a fault.
    void handle(const char* control, const std::function<void()>& work);

    AppContext& ctx_;
    QByteArray formName_;
    const Database* db_ = nullptr;
    qint64 callNumber_ = 0;
    AttachmentListModel* model_;
    QTreeView* list_;
    QPushButton* btnAdd_ = nullptr;
    QPushButton* btnOpen_;
    QPushButton* btnSave_;
    QPushButton* btnRemove_ = nullptr;
};

}  // namespace hv
