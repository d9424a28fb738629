/*
 * Runs a report style chosen from a list with a selection formula built from rows of field,
 * operator and data, and lets the user add styles to that list or delete them. The list file
 * behind reports::ReportList is the source of truth: each button handler opens it anew, and
 * fillReportList rebuilds the visible list after a change. OK looks the style up again, turns the
 * rows into a formula and hands file, title and formula to display_. Add copies the report file
 * first and lists it second; Delete removes the list entry alone.
 */
#include "AdvRpt.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>

#include "app/AppContext.h"
#include "reports/CriteriaFormula.h"
#include "reports/ReportList.h"
#include "widgets/ChildFrame.h"
#include "widgets/FormHelpers.h"
#include "widgets/WindowPos.h"

namespace hv {

namespace {

const QString kStyleHelp = QStringLiteral(
    "Helvara gives you the ability to add your own report styles. To make one, copy a report "
    "file of the reports folder to another folder, edit the copy with a text editor and add it "
    "here with Add Report. The report file format is described in the help.");

// The parent owns the button. With autoDefault off, a button does not become the default by taking
// the focus, which leaves that role to OK.
QPushButton* button(const QString& caption, const char* name, QWidget* parent) {
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setAutoDefault(false);
    return b;
}

// A folder as the file system has it, so that two spellings of one compare.
QString realFolder(const QString& folder) {
    const QFileInfo info(folder);
    const QString canonical = info.canonicalFilePath();
    // canonicalFilePath resolves links and dots but is empty for a path that does not exist. The
    // fallback only tidies the text, so /a/b/../c becomes /a/c and links stay unresolved.
    return canonical.isEmpty() ? QDir::cleanPath(info.absoluteFilePath()) : canonical;
}

}  // namespace

AdvRpt::AdvRpt(AppContext& ctx, ReportHandOver display, QWidget* parent)
    : QWidget(parent), ctx_(ctx), display_(std::move(display)) {
    setObjectName(QStringLiteral("AdvRpt"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("Advanced Reporting"));
    // The controls have to exist before the guarded part fills them. If reading the report list
    // fails there, the error is reported and the window still opens.
    buildControls();
    guarded(ctx_.errors, "AdvRpt.Form_Load", [&] {
        const QStringList fields = reports::criteriaFields();
        const QStringList operators = reports::criteriaOperators();
        for (int i = 0; i < kRows; ++i) {
            cboField_[i]->clear();
            cboField_[i]->addItems(fields);
            cboOperator_[i]->clear();
            cboOperator_[i]->addItems(operators);
        }
        fillReportList();
    });
    setFixedSize(sizeHint());
}

void AdvRpt::buildControls() {
    auto* criteria = new QGroupBox(this);
    criteria->setObjectName(QStringLiteral("SSFrame1"));
    auto* grid = new QGridLayout(criteria);
    grid->addWidget(new QLabel(QStringLiteral("Field"), criteria), 0, 0);
    grid->addWidget(new QLabel(QStringLiteral("Operator"), criteria), 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("Data"), criteria), 0, 2);
    for (int i = 0; i < kRows; ++i) {
        cboField_[i] = new QComboBox(criteria);
        // Object names count from 0 and accessible names from 1, so the first row is "cboField(0)"
        // to code and "Field 1" to a screen reader.
        cboField_[i]->setObjectName(QStringLiteral("cboField(%1)").arg(i));
        cboField_[i]->setMinimumContentsLength(18);
        cboOperator_[i] = new QComboBox(criteria);
        cboOperator_[i]->setObjectName(QStringLiteral("cboOperator(%1)").arg(i));
        cboOperator_[i]->setMinimumContentsLength(5);
        txtdata_[i] = new QLineEdit(criteria);
        txtdata_[i]->setObjectName(QStringLiteral("txtdata(%1)").arg(i));
        txtdata_[i]->setMinimumWidth(fontMetrics().horizontalAdvance(QString(24, u'x')));
        // The headings stand above the rows only; a screen reader needs the row.
        cboField_[i]->setAccessibleName(QStringLiteral("Field %1").arg(i + 1));
        cboOperator_[i]->setAccessibleName(QStringLiteral("Operator %1").arg(i + 1));
        txtdata_[i]->setAccessibleName(QStringLiteral("Data %1").arg(i + 1));
        // Grid row 0 holds the headings, so criteria row i sits in grid row i + 1. With seven rows
        // they fill 1 to 7, the wildcard hint takes 8 and the stretch goes to 9.
        grid->addWidget(cboField_[i], i + 1, 0);
        grid->addWidget(cboOperator_[i], i + 1, 1);
        grid->addWidget(txtdata_[i], i + 1, 2);
    }
    auto* wildcard = new QLabel(
        QStringLiteral("Wildcard searches can be performed by using the 'LIKE' operator."),
        criteria);
    wildcard->setObjectName(QStringLiteral("Label4"));
    grid->addWidget(wildcard, kRows + 1, 0, 1, 3);
    grid->setColumnStretch(2, 1);
    // The rows keep together under their headings; spare height goes below.
    grid->setRowStretch(kRows + 2, 1);

    auto* type = new QGroupBox(QStringLiteral("Report Type"), this);
    type->setObjectName(QStringLiteral("Frame1"));
    lstReportList_ = new QListWidget(type);
    lstReportList_->setObjectName(QStringLiteral("lstReportList"));
    auto* styleCaption = new QLabel(QStringLiteral("Report Style:"), type);
    styleCaption->setBuddy(lstReportList_);
    lstReportList_->setAccessibleName(QStringLiteral("Report Style"));
    auto* help = new QLabel(kStyleHelp, type);
    help->setObjectName(QStringLiteral("Label5"));
    help->setWordWrap(true);
    auto* typeLayout = new QVBoxLayout(type);
    typeLayout->addWidget(styleCaption);
    typeLayout->addWidget(lstReportList_, 1);
    typeLayout->addWidget(help);
    // The width is measured in the window's font, so the list and the wrapped help text grow with
    // it.
    type->setFixedWidth(fontMetrics().horizontalAdvance(QString(34, u'x')));

    btnAddReport_ = button(QStringLiteral("Add Report"), "btnAddReport", this);
    btnDeleteReport_ = button(QStringLiteral("Delete Report"), "btnDeleteReport", this);
    btnClose_ = button(QStringLiteral("Cancel"), "btnClose", this);
    bntOK_ = button(QStringLiteral("OK"), "bntOK", this);
    // Enter runs the style from anywhere on the screen (installScreenKeys),
    // except the Enter that chooses an entry in an open list.
    bntOK_->setDefault(true);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(btnAddReport_);
    buttons->addWidget(btnDeleteReport_);
    buttons->addStretch();
    buttons->addWidget(bntOK_);
    buttons->addWidget(btnClose_);

    auto* frames = new QHBoxLayout;
    frames->addWidget(criteria, 1);
    frames->addWidget(type);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(frames);
    layout->addLayout(buttons);

    connect(bntOK_, &QPushButton::clicked, this, &AdvRpt::btnOK_Click);
    connect(btnAddReport_, &QPushButton::clicked, this, &AdvRpt::btnAddReport_Click);
    connect(btnDeleteReport_, &QPushButton::clicked, this, &AdvRpt::btnDeleteReport_Click);
    connect(btnClose_, &QPushButton::clicked, this,
            [this] { guarded(ctx_.errors, "AdvRpt.btnClose_Click", [&] { frame()->close(); }); });
    installSelectAllOnFocus(this);
}

// Rebuilds the list from the file and drops any selection. The list is cleared before the read, so
// a read that fails leaves it empty instead of showing old names.
void AdvRpt::fillReportList() {
    lstReportList_->clear();
    QStringList names;
    for (const reports::ReportStyle& style : reports::ReportList(ctx_.info.programFolder).read())
        if (!style.name.isEmpty())
            names << style.name;
    // The sort ignores case, and being stable it keeps names that differ only in case in file
    // order.
    std::stable_sort(names.begin(), names.end(), [](const QString& a, const QString& b) {
        return a.compare(b, Qt::CaseInsensitive) < 0;
    });
    lstReportList_->addItems(names);
}

QString AdvRpt::chosenStyle() const {
    // Asks for the selection, not the current item, because a list can have a current item with
    // nothing selected. fillReportList leaves out nameless styles, so an empty result can only
    // mean that nothing is chosen.
    const QList<QListWidgetItem*> chosen = lstReportList_->selectedItems();
    return chosen.isEmpty() ? QString() : chosen.first()->text();
}

// Each check that fails returns with the screen open and the criteria as typed, so the user can
// correct them and press OK again.
void AdvRpt::btnOK_Click() {
    guarded(ctx_.errors, "AdvRpt_btnOK_Click", [&] {
        const QString name = chosenStyle();
        if (name.isEmpty()) {
            ctx_.ws.messageBox(QStringLiteral("You must select a report type."),
                               BoxKind::QuestionIcon, QStringLiteral("Report Type"));
            return;
        }
        const reports::ReportList list(ctx_.info.programFolder);
        // The visible list may be out of date, so the name is looked up in the file again, which
        // also supplies the report file's name.
        const auto style = list.find(name);
        if (!style) {
            // Deleted or renamed by another workstation since the list was filled.
            ctx_.ws.messageBox(
                QStringLiteral("The report style \"%1\" is no longer in the report list.")
                    .arg(name),
                BoxKind::Information, QStringLiteral("Report Type"));
            fillReportList();
            return;
        }
        // Every row is passed, blank ones included, so a row number in the outcome is also the
        // index of its controls: row 1 is the second line, txtdata_[1].
        QList<reports::CriteriaRow> rows;
        for (int i = 0; i < kRows; ++i)
            rows << reports::CriteriaRow{cboField_[i]->currentText(),
                                         cboOperator_[i]->currentText(), txtdata_[i]->text()};
        const reports::CriteriaOutcome outcome = reports::buildCriteriaFormula(rows);
        // Rewritten data goes back into the boxes before the problem is looked at, so the user
        // sees it even when a row is refused.
        for (const auto& [row, text] : outcome.rewritten)
            txtdata_[row]->setText(text);
        if (outcome.problem) {
            const auto& [row, message] = *outcome.problem;
            showMessage(ctx_.ws, message);
            // Only the operator list is singled out by name. Any other focus value, an empty one
            // included, leads to the row's data box with its text selected for retyping.
            if (message.focus == QLatin1String("cboOperator")) {
                cboOperator_[row]->setFocus();
            } else {
                txtdata_[row]->setFocus();
                txtdata_[row]->selectAll();
            }
            return;
        }
        if (outcome.formula.isEmpty())
            return;  // no criteria: nothing runs
        // The list keeps the file name without its ending, so a style stored as MINE is looked for
        // as MINE.RPT.
        const QString file =
            reports::ReportList::fileInFolder(list.folder(), style->file + QStringLiteral(".RPT"));
        // The preview title is the same for each style. The call runs inside the guard, so an
        // exception it lets through is reported under this handler's name.
        display_(file, QStringLiteral("Advanced Searching"), outcome.formula);
    });
}

// The questions and checks all come before the copy, so cancelling or failing one of them leaves
// the folder and the list as they were.
void AdvRpt::btnAddReport_Click() {
    guarded(ctx_.errors, "AdvRpt_btnAddReport_Click", [&] {
        const reports::ReportList list(ctx_.info.programFolder);
        FileDialogRequest request;
        request.title = QStringLiteral("Select Report File");
        request.filter = QStringLiteral("Report (*.rpt)|*.rpt");
        request.initialDir = list.folder();
        request.flags = kFileMustExist;
        const auto chosen = ctx_.ws.fileDialog(request);
        if (!chosen)
            return;
        const QFileInfo file(*chosen);
        // Both sides go through realFolder, so a link or a different spelling of the reports
        // folder is still recognised. Only the file's own folder is compared: a file in a
        // subfolder of the reports folder is accepted.
        if (realFolder(file.absolutePath())
                .compare(realFolder(list.folder()), Qt::CaseInsensitive) == 0) {
            ctx_.ws.messageBox(
                QStringLiteral("You can't select a report from the Reports directory."),
                BoxKind::QuestionIcon, QStringLiteral("Existing Report"));
            return;
        }
        const QString name = ctx_.ws
                                 .inputBox(QStringLiteral("Enter a name for this report."),
                                           QStringLiteral("Report Name"))
                                 .trimmed();
        // The name is trimmed first, so one made of blanks counts as empty and ends the handler
        // without a message.
        if (name.isEmpty())
            return;
        if (const QString problem = reports::styleNameProblem(name); !problem.isEmpty()) {
            ctx_.ws.messageBox(problem, BoxKind::Information, QStringLiteral("Report Name"));
            return;
        }
        // OK and Delete find a style by its name alone, so a second style of the same name could
        // not be told apart from the first.
        if (list.hasName(name)) {
            ctx_.ws.messageBox(
                QStringLiteral("You can't use the same name as a report that already exists."),
                BoxKind::Information, QStringLiteral("Report Name"));
            return;
        }
        // A file of that name already there (a standard report among them)
        // stays; the copy gets a name of its own.
        const QString copyName =
            reports::reportCopyName(list.folder(), file.fileName(), list.read());
        const QString target = QDir(list.folder()).filePath(copyName);
        // QFile::copy returns false when the target exists and does not overwrite it. The copy
        // comes before the list entry, so a failed copy throws here and no entry is left pointing
        // to a missing file.
        if (!QFile::copy(file.absoluteFilePath(), target))
            throw Error(
                err::PathFileAccess,
                QStringLiteral("Path/File access error: %1").arg(QDir::toNativeSeparators(target)));
        // chopped(4) takes off the dot and three letters, so Mine.rpt is listed as Mine;
        // btnOK_Click puts the ending back. The copy's name must therefore end in a three-letter
        // suffix.
        list.append({copyName.chopped(4), name});
        ctx_.ws.messageBox(name + QStringLiteral(" added."), BoxKind::QuestionIcon,
                           QStringLiteral("Report Added"));
        fillReportList();
    });
}

void AdvRpt::btnDeleteReport_Click() {
    guarded(ctx_.errors, "AdvRpt.btnDeleteReport", [&] {
        const QString name = chosenStyle();
        if (name.isEmpty()) {
            ctx_.ws.messageBox(QStringLiteral("You must select a report before you can delete it."),
                               BoxKind::QuestionIcon, QStringLiteral("Delete Report"));
            return;
        }
        // No is the default button, so pressing Enter at the question deletes nothing.
        if (!isYes(ctx_.ws.messageBox(
                QStringLiteral("Delete: ") + name + QStringLiteral("\r\rAre you sure?"),
                BoxKind::YesNo, QStringLiteral("Delete Report"), DefaultButton::Second)))
            return;
        // The style's report file stays in the reports folder.
        reports::ReportList(ctx_.info.programFolder).remove(name);
        fillReportList();
    });
}

// Gives the subwindow around this widget, or the widget itself when there is none, so that closing
// and position keeping act on the outer window.
QWidget* AdvRpt::frame() {
    auto* sub = qobject_cast<QMdiSubWindow*>(windowFrame(this));
    return sub ? static_cast<QWidget*>(sub) : this;
}

void AdvRpt::showEvent(QShowEvent* event) {
    // Restores the position on the first show only; later shows keep the place the user gave the
    // window. Setting the flag first stops a nested show event from restoring again.
    if (!positioned_) {
        positioned_ = true;
        COTWRestoreWindowsPos(ctx_, objectName(), frame());
    }
    QWidget::showEvent(event);
}

void AdvRpt::closeEvent(QCloseEvent* event) {
    // A failure to save the position is reported and does not keep the window from closing.
    guarded(ctx_.errors, "AdvRpt.Form_Unload",
            [&] { COTWSaveWindowPos(ctx_, objectName(), frame()); });
    QWidget::closeEvent(event);
}

void AdvRpt::keyPressEvent(QKeyEvent* event) {
    // Escape closes the screen like its Cancel button.
    if (event->key() == Qt::Key_Escape) {
        // Going through the button keeps a single closing path, with the guard in its click
        // handler. The key is used up here and not passed to the base class.
        btnClose_->click();
        return;
    }
    QWidget::keyPressEvent(event);
}

}  // namespace hv
