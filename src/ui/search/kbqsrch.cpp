#include "kbqsrch.h"
#include "widgets/ChildFrame.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QStyle>
#include <QTabWidget>
#include <QVBoxLayout>

#include "app/AppContext.h"
#include "search/KbQuery.h"
#include "widgets/FormHelpers.h"
#include "widgets/WindowPos.h"

namespace hv {

kbqsrch::kbqsrch(AppContext& ctx, QWidget* parent) : QWidget(parent), ctx_(ctx) {
    setObjectName(QStringLiteral("kbqsrch"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("Knowledge Base Quick Search"));
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    buildControls();
    guarded(ctx_.errors, "kbqsrch.Form_Load", [&] {
        const QStringList entries = kbFieldEntries();
        for (QComboBox* field : cboField_) {
            field->clear();
            field->addItems(entries);
            field->setCurrentIndex(0);
        }
        SearchTab_->setCurrentIndex(0);
    });
}

// Most widgets are created without a parent; adding them to a layout or to the tab widget gives
// them one, which then owns and deletes them.
void kbqsrch::buildControls() {
    SearchTab_ = new QTabWidget;
    SearchTab_->setObjectName(QStringLiteral("SearchTab"));

    auto* quick = new QWidget;
    txtKeyword_ = new QLineEdit;
    txtKeyword_->setObjectName(QStringLiteral("txtKeyword"));
    // The ampersand makes K the shortcut letter, and the buddy set below sends Alt+K to the
    // keyword box.
    auto* keywordCaption = new QLabel(QStringLiteral("&Keyword:"));
    keywordCaption->setBuddy(txtKeyword_);
    auto* explanation = new QLabel(
        QStringLiteral("This keyword search will search the problem to find a match. Any words or "
                       "part of words that match the specified criteria will be displayed."));
    explanation->setObjectName(QStringLiteral("lblExplanation"));
    explanation->setWordWrap(true);
    auto* quickLayout = new QGridLayout(quick);
    quickLayout->addWidget(keywordCaption, 0, 0);
    quickLayout->addWidget(txtKeyword_, 0, 1);
    // Spans both columns, under the caption and the box.
    quickLayout->addWidget(explanation, 1, 0, 1, 2);
    quickLayout->setRowStretch(2, 1);
    SearchTab_->addTab(quick, QStringLiteral("Quick"));

    auto* advanced = new QWidget;
    auto* advancedLayout = new QGridLayout(advanced);
    advancedLayout->addWidget(new QLabel(QStringLiteral("Field")), 0, 0);
    advancedLayout->addWidget(new QLabel(QStringLiteral("Search Text")), 0, 1);
    // The count matches the sizes of cboField_ and txtdata_ and the loop in searchClicked; all
    // must change together. Row 0 holds the headings, so row i goes to grid row i + 1.
    for (int i = 0; i < 4; ++i) {
        cboField_[i] = new QComboBox;
        cboField_[i]->setObjectName(QStringLiteral("cboField(%1)").arg(i));
        cboField_[i]->setEditable(false);
        cboField_[i]->setMinimumContentsLength(18);
        txtdata_[i] = new QLineEdit;
        txtdata_[i]->setObjectName(QStringLiteral("txtdata(%1)").arg(i));
        // The headings stand above the columns: each row is named by number.
        cboField_[i]->setAccessibleName(QStringLiteral("Field %1").arg(i + 1));
        txtdata_[i]->setAccessibleName(QStringLiteral("Search Text %1").arg(i + 1));
        advancedLayout->addWidget(cboField_[i], i + 1, 0);
        advancedLayout->addWidget(txtdata_[i], i + 1, 1);
    }
    advancedLayout->setColumnStretch(1, 1);
    // Rows 1 to 4 hold the criteria; the empty row 5 takes the spare height.
    advancedLayout->setRowStretch(5, 1);
    SearchTab_->addTab(advanced, QStringLiteral("Advanced"));

    cmdSearch_ = new QPushButton(QStringLiteral("Search"));
    cmdSearch_->setObjectName(QStringLiteral("cmdSearch"));
    // Enter runs it from anywhere on the screen (installScreenKeys), except
    // the Enter that chooses an entry in an open list.
    cmdSearch_->setDefault(true);
    cmdClose_ = new QPushButton(QStringLiteral("Cancel"));
    cmdClose_->setObjectName(QStringLiteral("cmdClose"));
    auto* picture = new QLabel;
    picture->setObjectName(QStringLiteral("Picture1"));
    picture->setPixmap(style()->standardIcon(QStyle::SP_FileDialogContentsView).pixmap(40, 40));
    auto* side = new QVBoxLayout;
    side->addWidget(picture, 0, Qt::AlignHCenter);
    side->addStretch();
    side->addWidget(cmdSearch_);
    side->addWidget(cmdClose_);

    auto* layout = new QHBoxLayout(this);
    layout->addWidget(SearchTab_, 1);
    layout->addLayout(side);
    SearchTab_->setMinimumWidth(440);

    connect(cmdSearch_, &QPushButton::clicked, this, &kbqsrch::searchClicked);
    connect(cmdClose_, &QPushButton::clicked, this,
            [this] { guarded(ctx_.errors, "kbqsrch.cmdClose_Click", [&] { frame()->close(); }); });
    installSelectAllOnFocus(this);
    // Tab goes from the keyword straight to Search. This must follow the layout code, because
    // setTabOrder needs both widgets in the same window.
    setTabOrder(txtKeyword_, cmdSearch_);
}

void kbqsrch::searchClicked() {
    guarded(ctx_.errors, "kbqsrch.cmdSearch_Click", [&] {
        KbSearchOutcome outcome;
        // Index 0 is the Quick tab, added first. Only the showing tab is read; text left on the
        // other one plays no part.
        if (SearchTab_->currentIndex() == 0) {
            outcome = quickKbSearch(txtKeyword_->text());
        } else {
            QList<KbSearchRow> rows;
            for (int i = 0; i < 4; ++i)
                rows << KbSearchRow{cboField_[i]->currentText(), txtdata_[i]->text()};
            outcome = advancedKbSearch(rows);
        }
        // Tested before the query, so a message ends the attempt even if a query came with it.
        if (!outcome.message.isEmpty()) {
            ctx_.ws.messageBox(outcome.message, BoxKind::QuestionIcon, outcome.title);
            // A negative row points to the keyword box; 0 to 3 index the rows, so 2 focuses the
            // third, "Search Text 3".
            QLineEdit* field = outcome.focusRow < 0 ? txtKeyword_ : txtdata_[outcome.focusRow];
            field->setFocus();
            return;
        }
        if (!outcome.query)
            return;  // no criterion: the previous query stays
        // Stored before the callback, which takes no argument. With no callback set, the query is
        // stored and nothing is shown.
        ctx_.kbQuery = *outcome.query;
        if (showKbResults)
            showKbResults();
    });
}

// Closing and positioning must act on the surrounding sub-window if there is one, since this
// widget is only its content.
QWidget* kbqsrch::frame() {
    auto* sub = qobject_cast<QMdiSubWindow*>(windowFrame(this));
    return sub ? static_cast<QWidget*>(sub) : this;
}

void kbqsrch::showEvent(QShowEvent* event) {
    if (!positioned_) {
        // Restores the saved position on the first show only, so a later show does not move the
        // window back.
        positioned_ = true;
        COTWRestoreWindowsPos(ctx_, objectName(), frame());
    }
    QWidget::showEvent(event);
}

void kbqsrch::closeEvent(QCloseEvent* event) {
    guarded(ctx_.errors, "kbqsrch.Form_Unload",
            [&] { COTWSaveWindowPos(ctx_, objectName(), frame()); });
    // Stands outside the guarded save, so a reported failure there does not stop the close.
    event->accept();
}

}  // namespace hv
