/*
 * Collects the search the user describes on the Basic or Advanced tab and turns it into the shared
 * call query. searchClicked picks one of three builders by the showing tab and the chosen search
 * type; a builder hands back no condition when the search cannot run, after showing the message it
 * was given. The finished query goes into the context before showResults is called. Typing,
 * clicking in the text box or choosing an option also switches the search type, so the type
 * follows what the user last touched.
 */
#include "Search.h"
#include "widgets/ChildFrame.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include "app/AppContext.h"
#include "search/SearchRules.h"
#include "widgets/FormHelpers.h"
#include "widgets/ProductPicture.h"
#include "widgets/WindowPos.h"

namespace hv {

namespace {

// Builds an object name with its index, so "cboField" and 2 give "cboField(2)".
QString indexed(const char* name, int i) {
    return QStringLiteral("%1(%2)").arg(QLatin1String(name)).arg(i);
}

QRadioButton* option(const char* name, int i, const QString& caption, QWidget* parent) {
    auto* b = new QRadioButton(caption, parent);
    b->setObjectName(indexed(name, i));
    return b;
}

QFrame* panel(const char* name, QWidget* parent) {
    auto* f = new QFrame(parent);
    f->setObjectName(QLatin1String(name));
    f->setFrameShape(QFrame::StyledPanel);
    f->setFrameShadow(QFrame::Sunken);
    return f;
}

void showMessage(AppContext& ctx, const SearchMessage& m) {
    ctx.ws.messageBox(m.text, m.kind, m.title);
}

}  // namespace

Search::Search(AppContext& ctx, QWidget* parent) : QWidget(parent), ctx_(ctx) {
    setObjectName(QStringLiteral("Search"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    // The controls have to exist before opening fills the lists and the remembered text.
    buildControls();
    opening();
}

void Search::buildControls() {
    SearchTab_ = new QTabWidget(this);
    SearchTab_->setObjectName(QStringLiteral("SearchTab"));
    // searchClicked tells the tabs apart by position, 0 for Basic and 1 for Advanced, so the order
    // of these two calls matters.
    SearchTab_->addTab(buildBasicTab(), QStringLiteral("Basic"));
    SearchTab_->addTab(buildAdvancedTab(), QStringLiteral("Advanced"));

    btnSearch_ = new QPushButton(QStringLiteral("Search"), this);
    btnSearch_->setObjectName(QStringLiteral("btnSearch"));
    btnSearch_->setDefault(true);
    btnCancel_ = new QPushButton(QStringLiteral("Cancel"), this);
    btnCancel_->setObjectName(QStringLiteral("btnCancel"));
    auto* picture = new QLabel(this);
    picture->setObjectName(QStringLiteral("imgPicture"));
    picture->setPixmap(productPicture());

    auto* side = new QVBoxLayout;
    side->addWidget(btnSearch_);
    side->addWidget(btnCancel_);
    side->addSpacing(12);
    side->addWidget(picture, 0, Qt::AlignHCenter);
    side->addStretch();
    auto* layout = new QHBoxLayout(this);
    layout->addWidget(SearchTab_, 1);
    layout->addLayout(side);

    connect(btnSearch_, &QPushButton::clicked, this, [this] { searchClicked(); });
    connect(btnCancel_, &QPushButton::clicked, this,
            [this] { guarded(ctx_.errors, "Search.btnCancel_Click", [&] { frame()->close(); }); });
    // Runs once both tabs are built, when their text boxes already stand below this window.
    installSelectAllOnFocus(this);
}

// Radio buttons exclude each other only among children of the same parent. The page, the field
// panel and the special panel therefore hold three independent groups: search type, quick find
// field and special search. Moving a button to another parent would change its group.
QWidget* Search::buildBasicTab() {
    auto* page = new QWidget;
    optSearchType_[0] = option("optSearchType", 0, QStringLiteral("Quick Find"), page);
    optSearchType_[0]->setChecked(true);
    optSearchType_[1] = option("optSearchType", 1, QStringLiteral("Specialized"), page);

    auto* textCaption = new QLabel(QStringLiteral("Search Text:"), page);
    txtQuickSearch_ = new QLineEdit(page);
    txtQuickSearch_->setObjectName(QStringLiteral("txtQuickSearch"));
    // A click in the box changes no text, so textChanged misses it; eventFilter catches the press
    // instead.
    txtQuickSearch_->installEventFilter(this);
    textCaption->setBuddy(txtQuickSearch_);

    QFrame* fields = panel("SSPanel1", page);
    auto* fieldGrid = new QGridLayout(fields);
    for (int i = 0; i < 8; ++i) {
        optField_[i] =
            option("optField", i, QString::fromLatin1(kQuickFindFields[i].caption), fields);
        // Fills two columns of four from top to bottom: field 5 lands in row 1, column 1.
        fieldGrid->addWidget(optField_[i], i % 4, i / 4);
        onOptionChosen(optField_[i], this,
                       [this] { chooseSearchType(0, "Search.optField_Click"); });
    }
    // This runs with the handler already connected, which does no harm: the handler can only
    // choose search type 0, which is checked already.
    optField_[0]->setChecked(true);

    QFrame* special = panel("SSPanel2", page);
    auto* specialLayout = new QVBoxLayout(special);
    optSpecialType_[0] = option("optSpecialType", 0, QStringLiteral("Follow-up Required"), special);
    // Checked before the handlers are connected below; otherwise this default could switch the
    // search type to Specialized while the page is being built.
    optSpecialType_[0]->setChecked(true);
    optSpecialType_[1] = option("optSpecialType", 1, QStringLiteral("Open Calls"), special);
    for (QRadioButton* b : optSpecialType_) {
        specialLayout->addWidget(b);
        onOptionChosen(b, this, [this] { chooseSearchType(1, "Search.optSpecialType_Click"); });
    }

    auto* textRow = new QHBoxLayout;
    textRow->addWidget(textCaption);
    textRow->addWidget(txtQuickSearch_, 1);
    auto* layout = new QVBoxLayout(page);
    layout->addWidget(optSearchType_[0]);
    layout->addLayout(textRow);
    layout->addWidget(fields);
    layout->addWidget(optSearchType_[1]);
    layout->addWidget(special);
    layout->addStretch();

    // Typing in the text box means a quick find.
    connect(txtQuickSearch_, &QLineEdit::textChanged, this,
            [this] { chooseSearchType(0, "Search.txtQuickSearch_Change"); });
    return page;
}

QWidget* Search::buildAdvancedTab() {
    auto* page = new QWidget;
    auto* grid = new QGridLayout(page);
    const char* headings[] = {"Field", "Operator", "Search Text"};
    for (int c = 0; c < 3; ++c)
        grid->addWidget(new QLabel(QString::fromLatin1(headings[c]), page), 0, c);
    // Grid row 0 holds the headings, so search row i stands in grid row i + 1.
    for (int i = 0; i < kAdvancedRows; ++i) {
        cboField_[i] = new QComboBox(page);
        cboField_[i]->setObjectName(indexed("cboField", i));
        cboOperator_[i] = new QComboBox(page);
        cboOperator_[i]->setObjectName(indexed("cboOperator", i));
        txtdata_[i] = new QLineEdit(page);
        txtdata_[i]->setObjectName(indexed("txtdata", i));
        txtdata_[i]->setMinimumWidth(220);
        // The headings stand above the columns: each row is named by number.
        cboField_[i]->setAccessibleName(QStringLiteral("Field %1").arg(i + 1));
        cboOperator_[i]->setAccessibleName(QStringLiteral("Operator %1").arg(i + 1));
        txtdata_[i]->setAccessibleName(QStringLiteral("Search Text %1").arg(i + 1));
        grid->addWidget(cboField_[i], i + 1, 0);
        grid->addWidget(cboOperator_[i], i + 1, 1);
        grid->addWidget(txtdata_[i], i + 1, 2);
    }
    grid->setColumnStretch(2, 1);
    // The empty row below the last search row takes the spare height and keeps the rows together
    // at the top.
    grid->setRowStretch(kAdvancedRows + 1, 1);
    return page;
}

void Search::opening() {
    guarded(ctx_.errors, "Search.Form_Load", [&] {
        // The entries are fetched once and put into each row's lists, where the first entry
        // becomes current.
        const QStringList fields = advancedFieldEntries(), ops = operatorEntries();
        for (int i = 0; i < kAdvancedRows; ++i) {
            cboField_[i]->clear();
            cboField_[i]->addItems(fields);
            cboOperator_[i]->clear();
            cboOperator_[i]->addItems(ops);
        }
        SearchTab_->setCurrentIndex(0);
        // The last search text comes back only when the option is "0", the same test searchClicked
        // makes before storing it. Setting the text fires textChanged, which chooses the quick
        // find that is already chosen.
        if (ctx_.settings[cell::LastDataOption] == QLatin1String("0"))
            txtQuickSearch_->setText(ctx_.settings[cell::LastSearchData]);
    });
}

// Changes the title only. The mode word that Results goes by when opening a call is
// ctx_.callFormMode, which this window does not set.
void Search::setMode(const QString& mode) {
    setWindowTitle(searchCaption(mode));
}

// Checking one type unchecks the other, as both share the page as parent. The locator names the
// event that led here, so a failure is reported under that event.
void Search::chooseSearchType(int index, const char* locator) {
    guarded(ctx_.errors, locator, [&] { optSearchType_[index]->setChecked(true); });
}

// The order is: remember the text, build the condition, store the query, show the results, and
// close if so set. Each early return leaves the screen open.
void Search::searchClicked() {
    guarded(ctx_.errors, "Search.btnSearch_Click", [&] {
        // Remembered before any check, whichever tab is showing.
        if (ctx_.settings[cell::LastDataOption] == QLatin1String("0"))
            ctx_.settings[cell::LastSearchData] = txtQuickSearch_->text();

        // Stays empty when the chosen builder finds nothing to search with; the shared query then
        // keeps its former value.
        std::optional<CallCondition> built;
        if (SearchTab_->currentIndex() == 1)
            built = advancedSearchQuery();
        else if (optSearchType_[0]->isChecked())
            built = quickFindQuery();
        else
            built = specializedQuery(optSpecialType_[1]->isChecked() ? 1 : 0);
        if (!built)
            return;

        // Stored before the check below, so the context holds the new query even when there is no
        // results window to show it.
        ctx_.callQuery = makeCallQuery(*built, kSearchResultsCaption);
        if (!showResults) {
            ctx_.ws.messageBox(QStringLiteral("The results list is not available yet."),
                               BoxKind::Information);
            return;
        }
        showResults();
        // "0" closes this screen once the results are up, and another value leaves it open for the
        // next search. Closing comes last because the window deletes itself on close.
        if (ctx_.settings[cell::ResultsDisplay] == QLatin1String("0"))
            frame()->close();
    });
}

std::optional<CallCondition> Search::quickFindQuery() {
    // Field 0 is the fallback should no button be checked.
    int field = 0;
    for (int i = 0; i < 8; ++i)
        if (optField_[i]->isChecked())
            field = i;
    const QuickFindResult r = quickFind(field, txtQuickSearch_->text());
    if (r.rewritten) {
        // Writing the corrected text back would otherwise fire textChanged and run
        // chooseSearchType as if the user had typed. The blocker lasts to the end of this block
        // only.
        const QSignalBlocker quiet(txtQuickSearch_);
        txtQuickSearch_->setText(*r.rewritten);
    }
    // The message alone does not stop the search: the caller goes by the condition, so a message
    // that comes with a condition is shown and the search still runs.
    if (r.message) {
        showMessage(ctx_, *r.message);
        if (r.focusText)
            txtQuickSearch_->setFocus();
    }
    return r.condition;
}

std::optional<CallCondition> Search::advancedSearchQuery() {
    // Each row is passed on as shown, blank ones included, so an index in the result is also the
    // index of the row on screen.
    QList<AdvancedRow> rows;
    for (int i = 0; i < kAdvancedRows; ++i)
        rows.append(
            {cboField_[i]->currentText(), cboOperator_[i]->currentText(), txtdata_[i]->text()});
    const AdvancedResult r = advancedQuery(rows);
    // The rewrites come before the message, so the user sees the corrected text behind it. They
    // also have to precede selectAll, because setText drops a selection.
    for (const auto& [row, text] : r.rewrites)
        txtdata_[row]->setText(text);
    if (r.message) {
        showMessage(ctx_, *r.message);
        // A negative row means the message concerns no single row, and then no box is selected or
        // focused.
        QLineEdit* box = r.row >= 0 ? txtdata_[r.row] : nullptr;
        if (box && r.selectValue)
            box->selectAll();
        if (box && r.focusValue)
            box->setFocus();
    }
    return r.condition;
}

// Only watches: the press is passed on through the base class, so the box still gets its cursor
// and focus.
bool Search::eventFilter(QObject* watched, QEvent* event) {
    if (watched == txtQuickSearch_ && event->type() == QEvent::MouseButtonPress)
        chooseSearchType(0, "Search.txtQuickSearch_Click");
    return QWidget::eventFilter(watched, event);
}

// Gets the keys that the focused control left unhandled. Enter ends here and is not handed to the
// base class, while other keys are.
void Search::keyPressEvent(QKeyEvent* event) {
    // "Search" is the default button: Enter presses it.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        btnSearch_->click();
        return;
    }
    QWidget::keyPressEvent(event);
}

// The MDI subwindow when the screen stands in one, else the screen itself; Cancel, the close after
// a search and the position code act on it.
QWidget* Search::frame() {
    auto* sub = qobject_cast<QMdiSubWindow*>(windowFrame(this));
    return sub ? static_cast<QWidget*>(sub) : this;
}

// Position and focus are set on the first show only, so showing the screen again keeps the user's
// place and focus. The flag is set first, so a failed restore is not repeated.
void Search::showEvent(QShowEvent* event) {
    if (!positioned_) {
        positioned_ = true;
        guarded(ctx_.errors, "Search.Form_Load",
                [&] { COTWRestoreWindowsPos(ctx_, objectName(), frame()); });
        // The screen opens with the focus in the text box, so the first key
        // typed starts a quick find.
        txtQuickSearch_->setFocus();
    }
    QWidget::showEvent(event);
}

// Saves the position under the object name, which showEvent uses to restore it, and then lets the
// close go ahead.
void Search::closeEvent(QCloseEvent* event) {
    guarded(ctx_.errors, "Search.Form_Unload",
            [&] { COTWSaveWindowPos(ctx_, objectName(), frame()); });
    event->accept();
}

}  // namespace hv
