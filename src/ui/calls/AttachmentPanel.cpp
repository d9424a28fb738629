/*
 * Shows the files of one call and lets the user add, open, save and remove them. load() sets the
 * database and call number, and reload() fills the model from them; later additions and removals
 * change only the model, and changes() hands them out for saving. The current row of the list
 * decides what the handlers act on and which buttons are enabled. The work of each button runs
 * through handle(), which names it for the error log and shows two expected kinds of error as a
 * message.
 */
#include "AttachmentPanel.h"

#include <QDir>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QPushButton>
#include <QTreeView>
#include <QVBoxLayout>

#include "CallControls.h"
#include "app/AppContext.h"
#include "attachments/AttachmentListModel.h"
#include "attachments/AttachmentRules.h"

namespace hv {

namespace {

const QString kTitle = QStringLiteral("Attachments");

}  // namespace

// The model and the list are children of the panel, so Qt deletes them with it. When editable is
// false, btnAdd_ and btnRemove_ stay null, and code that uses btnRemove_ has to test it.
AttachmentPanel::AttachmentPanel(AppContext& ctx, const char* formName, bool editable,
                                 QWidget* parent)
    : QGroupBox(kTitle, parent),
      ctx_(ctx),
      formName_(formName),
      model_(new AttachmentListModel(this)),
      list_(new QTreeView(this)) {
    setObjectName(QStringLiteral("fraAttachments"));
    list_->setObjectName(QStringLiteral("lstAttachments"));
    list_->setAccessibleName(QStringLiteral("Files kept with this call"));
    // Comes before the column settings and the selection connection below: the header has no
    // columns without a model, and setModel replaces the list's selection model.
    list_->setModel(model_);
    list_->setRootIsDecorated(false);
    list_->setItemsExpandable(false);
    list_->setUniformRowHeights(true);
    list_->setAllColumnsShowFocus(true);
    list_->setSelectionMode(QAbstractItemView::SingleSelection);
    list_->setSelectionBehavior(QAbstractItemView::SelectRows);
    list_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Tab leaves the list for the buttons instead of moving between cells.
    list_->setTabKeyNavigation(false);
    // Otherwise the last column would take the spare width that is meant for the file name.
    list_->header()->setStretchLastSection(false);
    list_->header()->setSectionResizeMode(AttachmentListModel::NameColumn, QHeaderView::Stretch);
    for (int c : {AttachmentListModel::SizeColumn, AttachmentListModel::AddedByColumn,
                  AttachmentListModel::AddedAtColumn})
        list_->header()->setSectionResizeMode(c, QHeaderView::ResizeToContents);
    list_->setMinimumHeight(90);
    list_->installEventFilter(this);

    auto* buttons = new QHBoxLayout;
    if (editable) {
        btnAdd_ = callui::button("btnAddAttachment", QStringLiteral("A&dd..."));
        btnAdd_->setAccessibleName(QStringLiteral("Add a file to this call"));
        buttons->addWidget(btnAdd_);
        connect(btnAdd_, &QPushButton::clicked, this, &AttachmentPanel::addClicked);
    }
    btnOpen_ = callui::button("btnOpenAttachment", QStringLiteral("&Open"));
    btnOpen_->setAccessibleName(QStringLiteral("Open the chosen file"));
    btnSave_ = callui::button("btnSaveAttachment", QStringLiteral("Sa&ve As..."));
    btnSave_->setAccessibleName(QStringLiteral("Save the chosen file as"));
    buttons->addWidget(btnOpen_);
    buttons->addWidget(btnSave_);
    connect(btnOpen_, &QPushButton::clicked, this, &AttachmentPanel::openClicked);
    connect(btnSave_, &QPushButton::clicked, this, &AttachmentPanel::saveAsClicked);
    // A second test of editable, and not one block with Add, keeps the buttons in the order Add,
    // Open, Save As, Remove.
    if (editable) {
        btnRemove_ = callui::button("btnRemoveAttachment", QStringLiteral("Re&move"));
        btnRemove_->setAccessibleName(QStringLiteral("Remove the chosen file from this call"));
        buttons->addWidget(btnRemove_);
        connect(btnRemove_, &QPushButton::clicked, this, &AttachmentPanel::removeClicked);
    }
    buttons->addStretch();

    auto* column = new QVBoxLayout(this);
    column->addWidget(list_, 1);
    column->addLayout(buttons);

    // Several signals are needed because a model reset clears the current row without sending
    // currentRowChanged.
    connect(list_->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            &AttachmentPanel::updateButtons);
    connect(model_, &QAbstractItemModel::rowsInserted, this, &AttachmentPanel::updateButtons);
    connect(model_, &QAbstractItemModel::rowsRemoved, this, &AttachmentPanel::updateButtons);
    connect(model_, &QAbstractItemModel::modelReset, this, &AttachmentPanel::updateButtons);
    connect(list_, &QTreeView::activated, this, &AttachmentPanel::openClicked);
    // Nothing is loaded yet, so this starts the row buttons disabled.
    updateButtons();
}

// Only the address of db is kept. The database must outlive the panel's use of it, since file
// contents are read from it later, when a file is opened or saved.
void AttachmentPanel::load(const Database& db, qint64 callNumber) {
    db_ = &db;
    callNumber_ = callNumber;
    reload();
}

void AttachmentPanel::reload() {
    if (!db_)
        return;
    model_->load(listAttachments(*db_, callNumber_));
    // Chooses the first file so that the buttons work at once; an empty list has no row to choose.
    if (model_->rowCount() > 0)
        list_->setCurrentIndex(model_->index(0, 0));
}

// Leaves the model as it is, so the pending changes remain until load() or reload() fills it
// again.
AttachmentChanges AttachmentPanel::changes() const {
    return model_->changes();
}

// Gives -1 when no row is current, which the handlers and updateButtons() test for.
int AttachmentPanel::currentRow() const {
    const QModelIndex current = list_->currentIndex();
    return current.isValid() ? current.row() : -1;
}

void AttachmentPanel::updateButtons() {
    // Nothing is chosen in an empty list, so only Add stays.
    const bool chosen = currentRow() >= 0;
    // btnRemove_ is null in a read-only panel, hence the test for each pointer.
    for (QPushButton* b : {btnOpen_, btnSave_, btnRemove_})
        if (b)
            b->setEnabled(chosen);
}

void AttachmentPanel::handle(const char* control, const std::function<void()>& work) {
    // With the form "ViewRec" and the control "btnOpenAttachment" this gives
    // "ViewRec.btnOpenAttachment_Click". It is a local variable so that the pointer from
    // constData() stays valid during the call.
    const QByteArray locator = formName_ + '.' + control + "_Click";
    guarded(ctx_.errors, locator.constData(), [&] {
        try {
            work();
        } catch (const Error& e) {
            // Only these two error numbers are shown here; any other goes on unchanged to
            // guarded().
            if (e.number() != err::FieldTooSmall && e.number() != err::PathFileAccess)
                throw;
            ctx_.ws.messageBox(e.message(), BoxKind::Warning, kTitle);
        }
    });
}

void AttachmentPanel::addClicked() {
    handle("btnAddAttachment", [&] {
        FileDialogRequest request;
        request.title = QStringLiteral("Add File to Call");
        request.filter = QStringLiteral("All Files|*");
        request.initialDir = QDir::homePath();
        request.flags = kFileMustExist;
        const std::optional<QString> path = ctx_.ws.fileDialog(request);
        if (!path)
            return;
        // The file is read before the model is touched, so a file that is too large or unreadable
        // leaves the list unchanged.
        model_->add(readAttachmentFile(*path, attachments::limitMegabytes(ctx_.store),
                                       ctx_.settings[cell::CurrentUserFullName], ctx_.clock.now()));
        // Counts on the model adding at the end, so the last row is the new file.
        list_->setCurrentIndex(model_->index(model_->rowCount() - 1, 0));
    });
}

void AttachmentPanel::openClicked() {
    const int row = currentRow();
    // Double-click and Enter reach this handler through activated, whatever the state of the Open
    // button.
    if (row < 0 || !db_)
        return;
    handle("btnOpenAttachment", [&] {
        const AttachmentInfo& a = model_->info(row);
        // Tested before anything is written, so a refused program or script is not copied out for
        // opening.
        if (!attachments::mayOpenWithDesktop(a.fileName, a.mediaType)) {
            ctx_.ws.messageBox(QStringLiteral("'%1' is a program or script and is not opened "
                                              "here. Use Save As to keep a copy.")
                                   .arg(a.fileName),
                               BoxKind::Warning, kTitle);
            return;
        }
        const QString path = writeForOpening(a.fileName, model_->contents(row, *db_));
        if (!ctx_.ws.openDocument(path))
            ctx_.ws.messageBox(
                QStringLiteral("No program on this computer opens '%1'. Use Save As to keep a "
                               "copy.")
                    .arg(a.fileName),
                BoxKind::Information, kTitle);
    });
}

void AttachmentPanel::saveAsClicked() {
    const int row = currentRow();
    if (row < 0 || !db_)
        return;
    handle("btnSaveAttachment", [&] {
        const AttachmentInfo& a = model_->info(row);
        FileDialogRequest request;
        request.title = QStringLiteral("Save File As");
        request.filter = QStringLiteral("All Files|*");
        request.initialDir = QDir::homePath();
        request.fileName = QDir(QDir::homePath()).filePath(a.fileName);
        request.flags = kPathMustExist;
        request.save = true;
        const std::optional<QString> path = ctx_.ws.fileDialog(request);
        // A cancelled dialog gives no path, and the contents are then not read at all.
        if (path)
            saveAttachmentAs(*path, model_->contents(row, *db_));
    });
}

void AttachmentPanel::removeClicked() {
    const int row = currentRow();
    if (row < 0 || !btnRemove_)
        return;
    handle("btnRemoveAttachment", [&] {
        // A copy of the name, taken before the row is removed.
        const QString name = model_->info(row).fileName;
        // Removed from the call when the call is saved.
        if (!isYes(ctx_.ws.messageBox(QStringLiteral("Remove '%1' from this call?").arg(name),
                                      BoxKind::YesNo, QStringLiteral("Remove Attachment"),
                                      DefaultButton::Second)))
            return;
        model_->remove(row);
        // Keeps a neighbour chosen. Of three files, removing row 2 chooses min(2, 1) = 1, and
        // removing row 0 chooses the new row 0. An empty list is skipped, as it would give row -1.
        if (model_->rowCount() > 0)
            list_->setCurrentIndex(model_->index(std::min(row, model_->rowCount() - 1), 0));
    });
}

bool AttachmentPanel::eventFilter(QObject* watched, QEvent* event) {
    // Delete removes the chosen file, as in a file manager.
    if (watched == list_ && event->type() == QEvent::KeyPress && btnRemove_ &&
        static_cast<QKeyEvent*>(event)->key() == Qt::Key_Delete) {
        // With no row chosen removeClicked() returns at once, but the key still counts as handled
        // and does not reach the list.
        removeClicked();
        return true;
    }
    return QGroupBox::eventFilter(watched, event);
}

}  // namespace hv
