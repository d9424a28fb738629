#include "SetupWizard.h"

#include <QButtonGroup>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "WizardPage.h"
#include "app/AppContext.h"
#include "data/DatabaseFiles.h"
#include "setup/GlobalProfile.h"
#include "setup/WizardRules.h"
#include "setup/WizardWork.h"
#include "widgets/FormHelpers.h"

namespace hv {

namespace {

const char* const kNote = "The Setup Wizard will determine the format of the selected database.";
const char* const kSettingsHint =
    "All settings can be modifed at anytime by selecting Options under the Edit menu on the main "
    "screen.";
// The text before the bar is what the dialog displays and the pattern after it is what it matches.
// Both the existing-database pages and the new-path page use it; profile dialogs have their own.
const char* const kDatabaseFilter = "Access Database (*.mdb)|*.mdb";

// The buttons carry no QButtonGroup: Qt makes radio buttons with the same parent exclude each
// other, so a page can hold one set of options made this way.
QRadioButton* option(WizardPage* page, const QString& text, const QString& name) {
    auto* o = new QRadioButton(text, page);
    o->setObjectName(name);
    page->body()->addWidget(o);
    return o;
}

// Runs a page's handler under the error convention ("SetWiz4.btnNext_Click").
template <class F>
void handler(AppContext& ctx, WizPage p, const char* event, F&& f) {
    // Held in a local so that the bytes behind constData() stay alive until guarded() returns.
    const QByteArray locator = (pageName(p) + u'.' + QString::fromLatin1(event)).toLatin1();
    guarded(ctx.errors, locator.constData(), std::forward<F>(f));
}

// The pointer shows the hourglass while the object lives.
struct Busy {
    // The destructor switches the hourglass off even when the work throws. It does not restore an
    // earlier state, so an inner Busy would end the hourglass of an outer one.
    explicit Busy(WindowSystem& ws) : ws(ws) { ws.setBusy(true); }
    ~Busy() { ws.setBusy(false); }
    WindowSystem& ws;
};

}  // namespace

// Every page is built here, before any is shown, so handlers can reach the widgets of other pages
// at any time.
SetupWizard::SetupWizard(AppContext& ctx, QObject* parent) : QObject(parent), ctx_(ctx) {
    buildPages();
}

// The pages are created without a parent, so the map owns them; the widgets inside go with their
// page.
SetupWizard::~SetupWizard() {
    qDeleteAll(pages_);
}

void SetupWizard::buildPages() {
    // A page must be listed here before a build method or forward() may use it, because pages_[x]
    // for a missing key yields a null pointer. The numbers have gaps: there is no 12, 15 or 16.
    const WizPage all[] = {WizPage::SetWiz1,  WizPage::SetWiz2,  WizPage::SetWiz3,
                           WizPage::SetWiz4,  WizPage::SetWiz5,  WizPage::SetWiz6,
                           WizPage::SetWiz7,  WizPage::SetWiz8,  WizPage::SetWiz9,
                           WizPage::SetWiz10, WizPage::SetWiz11, WizPage::SetWiz13,
                           WizPage::SetWiz14, WizPage::SetWiz17};
    for (WizPage p : all) {
        auto* page = new WizardPage(pageName(p), p != WizPage::SetWiz1);
        pages_.insert(p, page);
        // Exit and Back act alike on each page and are wired here once; Next differs and is wired
        // by the build methods. The page is captured by value because the loop variable is gone
        // when the click comes.
        connect(page, &WizardPage::exitClicked, this,
                [this, p] { handler(ctx_, p, "btnExit_Click", [&] { exitWizard(true); }); });
        connect(page, &WizardPage::backClicked, this,
                [this, p] { handler(ctx_, p, "btnBack_Click", [&] { back(p); }); });
    }
    // The order of these calls does not set the order of the pages. That comes from the forward()
    // calls and the rules that pick the next page.
    buildWelcome();
    buildDatabaseOption();
    buildFormat();
    buildExistingPage(WizPage::SetWiz4,
                      QStringLiteral("Select the filename and location of the existing Helvara "
                                     "database."),
                      QStringLiteral("Helvara Database:"), "HelvaraPath", true);
    buildExistingPage(WizPage::SetWiz5,
                      QStringLiteral("Select the filename and location of the existing Knowledge "
                                     "Base database."),
                      QStringLiteral("Knowledge Base Database:"), "KnowledgeBasePath", true);
    buildExistingPage(WizPage::SetWiz6,
                      QStringLiteral("Select the file and location of the existing Nature of Call "
                                     "database."),
                      QStringLiteral("Nature of Call Database:"), "NatureofCallPath", false);
    buildVersions();
    buildConversionNote();
    buildNewPaths();
    buildWork();
    buildAutoload();
    buildAccount();
    buildProfile();
    buildFinish();
    // Added after the pages have their content, so the spare height collects at the bottom instead
    // of spreading the rows apart.
    for (WizardPage* page : std::as_const(pages_))
        page->body()->addStretch();
}

void SetupWizard::buildWelcome() {
    WizardPage* p = pages_[WizPage::SetWiz1];
    QLabel* welcome = p->addText(QStringLiteral("Welcome to Helvara Version %1.%2")
                                     .arg(ctx_.info.major)
                                     .arg(ctx_.info.minor),
                                 "LblWelcome");
    QFont f = welcome->font();
    f.setBold(true);
    f.setPointSizeF(f.pointSizeF() * 1.3);
    welcome->setFont(f);
    p->addText(
        QStringLiteral("The setup wizard will provide step by step instructions to "
                       "configure Helvara correctly."));
    p->addText(QString::fromLatin1(kSettingsHint));
    connect(p, &WizardPage::nextClicked, this, [this] {
        handler(ctx_, WizPage::SetWiz1, "btnNext_Click",
                [&] { forward(WizPage::SetWiz1, WizPage::SetWiz2); });
    });
}

void SetupWizard::buildDatabaseOption() {
    WizardPage* p = pages_[WizPage::SetWiz2];
    p->addText(
        QStringLiteral("Are you connecting Helvara to existing databases or would you "
                       "like to create new databases?"));
    p->addText(
        QStringLiteral("If there is a global profile saved,  you can use it to configure "
                       "Helvara."));
    const QString texts[] = {QStringLiteral("Create New Databases"),
                             QStringLiteral("Connect to Existing Databases"),
                             QStringLiteral("Use a Global Profile")};
    // The index is the meaning of the answer: it is what the Next handler passes to
    // afterDatabaseOption, so texts and indexes must stay in step.
    for (int i = 0; i < 3; ++i)
        databaseOption_[i] = option(p, texts[i], QStringLiteral("DataBaseOption(%1)").arg(i));
    databaseOption_[0]->setChecked(true);
    connect(p, &WizardPage::nextClicked, this, [this] {
        handler(ctx_, WizPage::SetWiz2, "btnNext_Click", [&] {
            int chosen = 0;
            for (int i = 0; i < 3; ++i)
                if (databaseOption_[i]->isChecked())
                    chosen = i;
            const WizPage next = afterDatabaseOption(state_, chosen);
            // An earlier pass through SetWiz8 may have hidden one of the rows. Coming straight
            // from this page both databases are to be created, so both rows are put back before
            // the page is shown.
            if (next == WizPage::SetWiz9)
                placeNewPathRows(true, true);
            forward(WizPage::SetWiz2, next);
        });
    });
}

void SetupWizard::buildFormat() {
    WizardPage* p = pages_[WizPage::SetWiz3];
    p->addText(QStringLiteral("What is the format of the existing databases?"));
    // Auto-detect is created first to stand at the top, yet keeps index 2, which matches its
    // object name. The index, not the position on the page, tells the options apart.
    formatOption_[2] =
        option(p, QStringLiteral("Auto-Detect (Recommended)"), QStringLiteral("DatabaseOption(2)"));
    formatOption_[0] =
        option(p, QStringLiteral("Helvara 8.x Databases"), QStringLiteral("DatabaseOption(0)"));
    formatOption_[1] =
        option(p, QStringLiteral("Helvara 9.x Databases"), QStringLiteral("DatabaseOption(1)"));
    formatOption_[2]->setChecked(true);
    connect(p, &WizardPage::nextClicked, this, [this] {
        handler(ctx_, WizPage::SetWiz3, "btnNext_Click", [&] {
            // The format is always detected from the files themselves.
            state_.showAutoDetectNote = formatOption_[2]->isChecked();
            forward(WizPage::SetWiz3, WizPage::SetWiz4);
        });
    });
}

namespace {

// What a "..." button beside a path box is called for a screen reader.
QString browseName(QString caption) {
    // The caption doubles as the visible label, so its colon is dropped: "Helvara Database:"
    // becomes "Browse for Helvara Database".
    if (caption.endsWith(QLatin1Char(':')))
        caption.chop(1);
    return QStringLiteral("Browse for ") + caption;
}

}  // namespace

// Builds the page shape shared by SetWiz4, 5, 6 and 14: a question, an optional note, and a path
// box with a browse button. The box is filed in pathBoxes_ under its page, where the browse and
// Next handlers look it up.
void SetupWizard::buildExistingPage(WizPage which, const QString& question, const QString& label,
                                    const char* boxName, bool note) {
    WizardPage* p = pages_[which];
    p->addText(question);
    if (note) {
        QLabel* n = p->addText(QString::fromLatin1(kNote), "lblNote");
        // Decided at each showing and not when the page is built, since the user can go back to
        // SetWiz3 and change the answer that sets the flag.
        connect(p, &WizardPage::shown, n, [this, n] { n->setVisible(state_.showAutoDetectNote); });
    }
    auto* row = new QHBoxLayout;
    auto* box = new QLineEdit(p);
    box->setObjectName(QString::fromLatin1(boxName));
    auto* browse = new QPushButton(QStringLiteral("..."), p);
    browse->setObjectName(QStringLiteral("btnBrowse"));
    browse->setAccessibleName(browseName(label));
    // In a dialog, Enter can press an auto-default button; this keeps Enter in the path box from
    // opening the file dialog.
    browse->setAutoDefault(false);
    browse->setFixedWidth(32);
    row->addWidget(box, 1);
    row->addWidget(browse);
    p->body()->addWidget(new QLabel(label, p));
    p->body()->addLayout(row);
    pathBoxes_.insert(which, box);
    // The box starts empty, so Next starts off. From then on textChanged keeps the two in step,
    // also when browseExisting fills the box or resetChooser clears it.
    p->nextButton()->setEnabled(false);
    connect(box, &QLineEdit::textChanged, p,
            [p](const QString& t) { p->nextButton()->setEnabled(!t.isEmpty()); });
    connect(browse, &QPushButton::clicked, this, [this, which] {
        handler(ctx_, which, "btnBrowse_Click", [&] { browseExisting(which); });
    });
    connect(p, &WizardPage::nextClicked, this, [this, which] {
        handler(ctx_, which, "btnNext_Click", [&] {
            // The last branch takes whatever is not SetWiz4, 5 or 6, which today means the profile
            // page. Another page built by this method needs its own branch here.
            if (which == WizPage::SetWiz4)
                existingCallNext();
            else if (which == WizPage::SetWiz5)
                existingKnowledgeNext();
            else if (which == WizPage::SetWiz6)
                natureNext();
            else
                profileNext();
        });
    });
}

void SetupWizard::buildVersions() {
    WizardPage* p = pages_[WizPage::SetWiz7];
    p->addText(QStringLiteral("Helvara detected the following database versions. "));
    auto* grid = new QGridLayout;
    auto bold = [p](const QString& t) {
        auto* l = new QLabel(t, p);
        QFont f = l->font();
        f.setBold(true);
        l->setFont(f);
        return l;
    };
    grid->addWidget(bold(QStringLiteral("Database")), 0, 0);
    grid->addWidget(bold(QStringLiteral("Detected")), 0, 1);
    const QString rows[] = {QStringLiteral("Helvara Database"),
                            QStringLiteral("Knowledge Base Database"),
                            QStringLiteral("Nature of Call")};
    // Holds the addresses of the member pointers, so the loop can create each label and store it
    // in its member. The three arrays must keep the same order.
    QLabel** labels[] = {&helvaraVer_, &knowledgeVer_, &natureVer_};
    const char* names[] = {"HelvaraVer", "KnowledgeVer", "NatureVer"};
    for (int i = 0; i < 3; ++i) {
        grid->addWidget(new QLabel(rows[i], p), i + 1, 0);
        *labels[i] = new QLabel(p);
        (*labels[i])->setObjectName(QString::fromLatin1(names[i]));
        grid->addWidget(*labels[i], i + 1, 1);
    }
    p->body()->addLayout(grid);
    p->addText(
        QStringLiteral("Helvara will now convert v8.10 databases to the v9.x standard.  Any "
                       "v9.x databases detected will be connected to the converted "
                       "databases."));
    // The flags are set by the Next handlers of the earlier pages, long after this page is built,
    // so the labels are filled at each showing. The nature row has no "current" flag and uses
    // natureDbNotNeeded in its place.
    connect(p, &WizardPage::shown, this, [this] {
        helvaraVer_->setText(versionLabel(state_.callDbIsCurrent, ctx_.info));
        knowledgeVer_->setText(versionLabel(state_.knowledgeDbIsCurrent, ctx_.info));
        natureVer_->setText(versionLabel(state_.natureDbNotNeeded, ctx_.info));
    });
    connect(p, &WizardPage::nextClicked, this, [this] {
        handler(ctx_, WizPage::SetWiz7, "btnNext_Click",
                [&] { forward(WizPage::SetWiz7, afterVersionsPage(state_)); });
    });
}

void SetupWizard::buildConversionNote() {
    WizardPage* p = pages_[WizPage::SetWiz8];
    textDisplay_ = p->addText(QString(), "TextDisplay");
    connect(p, &WizardPage::shown, this, [this] {
        // The text depends on what was detected, so it is made at each showing. Its carriage
        // returns are turned into newlines, which a label shows as line breaks.
        textDisplay_->setText(conversionText(state_, ctx_.info).replace(u'\r', u'\n'));
    });
    connect(p, &WizardPage::nextClicked, this, [this] {
        handler(ctx_, WizPage::SetWiz8, "btnNext_Click", [&] { conversionNoteNext(); });
    });
}

void SetupWizard::buildNewPaths() {
    WizardPage* p = pages_[WizPage::SetWiz9];
    p->addText(QStringLiteral("Select a filename and path for the New database(s)."));
    newPathGrid_ = new QGridLayout;
    // Creates the three widgets of one row and hands them back through parts and box, without
    // laying them out; placeNewPathRows does that. The connections inside capture by value,
    // because the parameters of this lambda are gone when a signal arrives.
    auto row = [&](const QString& label, const char* boxName, const char* browseName,
                   QWidget** parts, QLineEdit** box, bool knowledgeBase) {
        auto* l = new QLabel(label, p);
        *box = new QLineEdit(p);
        (*box)->setObjectName(QString::fromLatin1(boxName));
        auto* b = new QPushButton(QStringLiteral("..."), p);
        b->setObjectName(QString::fromLatin1(browseName));
        // The qualifier is needed: the parameter browseName hides the function of the same name.
        b->setAccessibleName(hv::browseName(label));
        b->setAutoDefault(false);
        b->setFixedWidth(32);
        // The order is relied on elsewhere: placeNewPathRows sets part 0 above parts 1 and 2, and
        // part 1, the box, is what the visibility tests ask about.
        parts[0] = l;
        parts[1] = *box;
        parts[2] = b;
        connect(b, &QPushButton::clicked, this, [this, knowledgeBase] {
            handler(ctx_, WizPage::SetWiz9, knowledgeBase ? "btnBrowse1_Click" : "btnBrowse_Click",
                    [&] { browseNew(knowledgeBase); });
        });
        // Next comes on once every shown box holds text and stays on.
        connect(*box, &QLineEdit::textChanged, p, [this, p] {
            // A hidden row counts as filled. With the call row hidden, text in the knowledge-base
            // box alone turns Next on. isVisibleTo asks whether the box would show with its page,
            // so the answer holds even while the page itself is hidden.
            const bool callsFilled =
                !newCallRow_[1]->isVisibleTo(p) || !newHelvaraPath_->text().isEmpty();
            const bool kbFilled =
                !newKnowledgeRow_[1]->isVisibleTo(p) || !newKnowledgePath_->text().isEmpty();
            if (callsFilled && kbFilled)
                p->nextButton()->setEnabled(true);
        });
    };
    row(QStringLiteral("New Helvara File and Path:"), "NewHelvaraPath", "btnBrowse", newCallRow_,
        &newHelvaraPath_, false);
    row(QStringLiteral("New Knowledge Base File and Path:"), "NewKnowledgePath", "btnBrowse1",
        newKnowledgeRow_, &newKnowledgePath_, true);
    newPathGrid_->setColumnStretch(0, 1);
    p->body()->addLayout(newPathGrid_);
    placeNewPathRows(true, true);
    p->nextButton()->setEnabled(false);
    connect(p, &WizardPage::nextClicked, this,
            [this] { handler(ctx_, WizPage::SetWiz9, "btnNext_Click", [&] { newPathsNext(); }); });
}

// Lays out SetWiz9 afresh for the databases that need a new file. It can be called again whenever
// the earlier answers change, and the text in the boxes is kept.
void SetupWizard::placeNewPathRows(bool callsShown, bool knowledgeShown) {
    // Label over box and button; a hidden call row gives its place to the
    // knowledge-base row.
    for (int i = 0; i < 3; ++i) {
        // Taking a widget out of a layout neither deletes nor hides it, so visibility is set
        // separately. On the first call nothing is in the grid yet and the removal does nothing.
        newPathGrid_->removeWidget(newCallRow_[i]);
        newPathGrid_->removeWidget(newKnowledgeRow_[i]);
        newCallRow_[i]->setVisible(callsShown);
        newKnowledgeRow_[i]->setVisible(knowledgeShown);
    }
    auto place = [this](QWidget** parts, int top) {
        newPathGrid_->addWidget(parts[0], top, 0, 1, 2);
        newPathGrid_->addWidget(parts[1], top + 1, 0);
        newPathGrid_->addWidget(parts[2], top + 1, 1);
    };
    if (callsShown)
        place(newCallRow_, 0);
    // With both rows shown, the calls take grid rows 0 and 1 and the knowledge base rows 2 and 3.
    // Without the calls, the knowledge base moves up to rows 0 and 1.
    if (knowledgeShown)
        place(newKnowledgeRow_, callsShown ? 2 : 0);
}

void SetupWizard::buildWork() {
    WizardPage* p = pages_[WizPage::SetWiz10];
    p->addText(
        QStringLiteral("The Helvara Wizard will now create the new databases and convert "
                       "the data into the new databases.   "));
    p->addText(
        QStringLiteral("NOTE:  This process may take some time depending on the size of "
                       "the databases.  "));
    infoText_ = p->addText(QStringLiteral("Progress Indicator"), "InfoText");
    statusBar_ = new QProgressBar(p);
    statusBar_->setObjectName(QStringLiteral("StatusBar"));
    statusBar_->setAccessibleName(QStringLiteral("Progress"));
    p->body()->addWidget(statusBar_);
    // The work can send the user back to SetWiz9, so each return to this page starts with an empty
    // bar and the first caption.
    connect(p, &WizardPage::shown, this, [this] {
        statusBar_->setValue(0);
        infoText_->setText(QStringLiteral("Progress Indicator"));
    });
    connect(p, &WizardPage::nextClicked, this,
            [this] { handler(ctx_, WizPage::SetWiz10, "btnNext_Click", [&] { workNext(); }); });
}

void SetupWizard::buildAutoload() {
    WizardPage* p = pages_[WizPage::SetWiz11];
    p->addText(QStringLiteral("Helvara Database Conversion/Creation completed."), "LblWelcome");
    p->addText(QStringLiteral("Do you wish to automatically load the Helvara %1.%2 databases "
                              "everytime you start Helvara?")
                   .arg(ctx_.info.major)
                   .arg(ctx_.info.minor),
               "Label1");
    autoload_[0] = option(p, QStringLiteral("Yes (Recommended)"), QStringLiteral("optAutoload(0)"));
    autoload_[1] =
        option(p, QStringLiteral("No (Prompted for Databases)"), QStringLiteral("optAutoload(1)"));
    // The answer stays in the buttons until finish() reads it. The profile route goes round this
    // page, and then this default is what finish() finds.
    autoload_[0]->setChecked(true);
    connect(p, &WizardPage::nextClicked, this, [this] {
        handler(ctx_, WizPage::SetWiz11, "btnNext_Click",
                [&] { forward(WizPage::SetWiz11, WizPage::SetWiz13); });
    });
}

void SetupWizard::buildAccount() {
    WizardPage* p = pages_[WizPage::SetWiz13];
    p->addText(
        QStringLiteral("Before you will be able to gain access to Helvara you must have a "
                       "user account created in the Administration Module."));
    p->addText(
        QStringLiteral("To access the Administration Module, log in to Helvara with KORBAN "
                       "as the username and MOLTEN as the password."));
    connect(p, &WizardPage::nextClicked, this, [this] {
        handler(ctx_, WizPage::SetWiz13, "btnNext_Click",
                [&] { forward(WizPage::SetWiz13, WizPage::SetWiz17); });
    });
}

void SetupWizard::buildProfile() {
    buildExistingPage(WizPage::SetWiz14,
                      QStringLiteral("The Global Profile option allows you to load a saved "
                                     "profile from a previous installation of Helvara 9.x."),
                      QStringLiteral("Helvara Profile:"), "HelvaraProfile", false);
    WizardPage* p = pages_[WizPage::SetWiz14];
    auto* second = new QLabel(
        QStringLiteral("Select the file and location of the desired Helvara 9.x Global Profile."),
        p);
    second->setWordWrap(true);
    // Index 1 puts the second sentence right after the opening text and ahead of the label and
    // path box that buildExistingPage has already added.
    p->body()->insertWidget(1, second);
}

void SetupWizard::buildFinish() {
    WizardPage* p = pages_[WizPage::SetWiz17];
    p->addText(QStringLiteral("Helvara is now configured."));
    p->addText(QString::fromLatin1(kSettingsHint));
    p->addText(QStringLiteral("Click Finish to save the settings."));
    // Just the caption changes: the button still sends nextClicked, which here leads to finish()
    // instead of another page.
    p->nextButton()->setText(QStringLiteral("&Finish"));
    connect(p, &WizardPage::nextClicked, this,
            [this] { handler(ctx_, WizPage::SetWiz17, "btnNext_Click", [&] { finish(); }); });
}

// The first page is shown directly and not through forward(), so the history is empty and back()
// has nothing to return to from there.
void SetupWizard::start() {
    state_ = WizardState{};
    // The dialogs open in the user's home: an installed program folder holds no
    // databases and cannot be written.
    state_.lastFolder = QDir::homePath();
    newPathFolder_ = QDir::homePath();
    // The welcome sound is left out: nothing on this platform plays it, and
    // any failure of it was to be ignored anyway.
    WizardPage* first = pages_[WizPage::SetWiz1];
    first->show();
    CenterForm(first);
    first->activateWindow();
}

// Relies on one page being visible at a time. Returns null when none is; while show() runs, the
// result is the page being left.
WizardPage* SetupWizard::currentPage() const {
    for (WizardPage* p : pages_)
        if (p->isVisible())
            return p;
    return nullptr;
}

// Puts the new page where the old one stands before showing it, so the wizard seems to stay in
// place. The caller hides the old page afterwards; hidden beforehand, its position would not be
// found and the new page would be centred.
void SetupWizard::show(WizPage p) {
    WizardPage* page = pages_[p];
    if (WizardPage* now = currentPage())
        page->move(now->pos());
    else
        CenterForm(page);
    page->show();
    page->activateWindow();
    // The first path box shown takes the typing.
    for (QLineEdit* box : page->findChildren<QLineEdit*>())
        if (box->isVisibleTo(page)) {
            box->setFocus();
            break;
        }
}

// Records the page being left, then shows the new one before hiding the old, so show() can still
// read the old position and a window stays visible throughout.
void SetupWizard::forward(WizPage from, WizPage to) {
    state_.forward(from);
    show(to);
    pages_[from]->hide();
}

// Pages are hidden and not destroyed, so the one returned to still has the text and choices the
// user left there. workNext uses this too, when the paths must be chosen again.
void SetupWizard::back(WizPage from) {
    if (state_.pageHistory.isEmpty())
        return;
    show(state_.back());
    pages_[from]->hide();
}

void SetupWizard::browseExisting(WizPage which) {
    QLineEdit* box = pathBoxes_[which];
    // A path already in the box decides where the dialog opens; with an empty box it opens in the
    // folder last used, which the existing-file pages share.
    if (!box->text().isEmpty())
        state_.lastFolder = folderOf(typedPath(box->text()));
    FileDialogRequest r;
    r.initialDir = state_.lastFolder;
    r.flags = kFileMustExist;
    if (which == WizPage::SetWiz14) {
        r.title = QStringLiteral("Helvara Profile");
        r.filter = QStringLiteral("Profile (*.hvp)|*.hvp");
    } else {
        r.filter = QString::fromLatin1(kDatabaseFilter);
        r.title = which == WizPage::SetWiz4   ? QStringLiteral("Select Helvara Database")
                  : which == WizPage::SetWiz5 ? QStringLiteral("Select Knowledge Base Database")
                                              : QStringLiteral("Select Nature of Call Database");
    }
    const std::optional<QString> chosen = ctx_.ws.fileDialog(r);
    if (!chosen)
        return;
    // Setting the text fires textChanged, which turns Next on. A cancelled dialog has returned
    // above and leaves the box as it was.
    box->setText(*chosen);
    state_.lastFolder = QFileInfo(*chosen).absolutePath();
}

// Used after a refused file. The folder must be read before the box is cleared: a path of
// /data/old/calls.mdb leaves /data/old for the next dialog, and the emptied box turns Next off.
void SetupWizard::resetChooser(QLineEdit* box) {
    state_.lastFolder = QFileInfo(typedPath(box->text())).absolutePath();
    box->clear();
}

void SetupWizard::existingCallNext() {
    QLineEdit* box = pathBoxes_[WizPage::SetWiz4];
    const QString path = typedPath(box->text());
    ctx_.settings[cell::HelvaraDatabase] = path;
    state_.oldCallPath = path;
    DatabaseCheck check;
    {
        // The inner scope ends the hourglass before showCheck can open a message box.
        Busy busy(ctx_.ws);
        check = checkCallDatabase(path);
    }
    if (!showCheck(ctx_.ws, check)) {
        resetChooser(box);
        return;
    }
    // The detected kind, not the answer on SetWiz3, decides. An 8.10 file is marked for conversion
    // and brings the nature of call database into play; any other kind that passed the check
    // counts as current.
    if (check.kind == DatabaseKind::Calls810) {
        state_.callDbIsCurrent = false;
        state_.natureDbNotNeeded = false;
    } else {
        state_.callDbIsCurrent = true;
    }
    forward(WizPage::SetWiz4, WizPage::SetWiz5);
}

void SetupWizard::existingKnowledgeNext() {
    QLineEdit* box = pathBoxes_[WizPage::SetWiz5];
    const QString path = typedPath(box->text());
    ctx_.settings[cell::KnowledgeBaseDatabase] = path;
    state_.oldKnowledgePath = path;
    DatabaseCheck check;
    {
        Busy busy(ctx_.ws);
        check = checkKnowledgeBaseDatabase(path);
    }
    if (!showCheck(ctx_.ws, check)) {
        resetChooser(box);
        return;
    }
    // Just Knowledge90 counts as current; another kind that passed the check is treated as one to
    // convert. The flag must be set before the next line, which chooses the page from state_.
    state_.knowledgeDbIsCurrent = check.kind == DatabaseKind::Knowledge90;
    forward(WizPage::SetWiz5, afterKnowledgeBasePage(state_));
}

void SetupWizard::natureNext() {
    QLineEdit* box = pathBoxes_[WizPage::SetWiz6];
    const QString path = typedPath(box->text());
    const DatabaseCheck check = checkNatureDatabase(path);
    if (!showCheck(ctx_.ws, check)) {
        resetChooser(box);
        return;
    }
    // Stored after the check has passed, so a refused file leaves the earlier state untouched.
    state_.naturePath = path;
    state_.natureDbNotNeeded = false;
    forward(WizPage::SetWiz6, WizPage::SetWiz7);
}

void SetupWizard::conversionNoteNext() {
    // A new file is asked for just where the old one is not current: with current calls and an old
    // knowledge base, the knowledge-base row stands alone. This comes before forward(), because
    // show() gives the focus to the first box that is shown.
    placeNewPathRows(!state_.callDbIsCurrent, !state_.knowledgeDbIsCurrent);
    forward(WizPage::SetWiz8, WizPage::SetWiz9);
}

void SetupWizard::browseNew(bool knowledgeBase) {
    FileDialogRequest r;
    r.title = knowledgeBase ? QStringLiteral("New Knowledge Base Database")
                            : QStringLiteral("New Helvara Database");
    r.filter = QString::fromLatin1(kDatabaseFilter);
    r.initialDir = newPathFolder_;
    // The folder must exist but the file need not, since this names a database still to be
    // created. The folder is remembered apart from state_.lastFolder, so browsing for old files
    // does not move it.
    r.flags = kPathMustExist;
    r.save = true;
    const std::optional<QString> chosen = ctx_.ws.fileDialog(r);
    if (!chosen)
        return;
    (knowledgeBase ? newKnowledgePath_ : newHelvaraPath_)->setText(*chosen);
    newPathFolder_ = QFileInfo(*chosen).absolutePath();
}

void SetupWizard::newPathsNext() {
    WizardPage* p = pages_[WizPage::SetWiz9];
    NewPaths paths{newHelvaraPath_->text(), newKnowledgePath_->text(),
                   newCallRow_[1]->isVisibleTo(p), newKnowledgeRow_[1]->isVisibleTo(p)};
    // A refusal carries the message and says which box it concerns; that box gets the focus and
    // the page stays.
    if (const auto refusal = takeNewPaths(ctx_, state_, paths)) {
        ctx_.ws.messageBox(refusal->message, refusal->box, refusal->title);
        (refusal->onCalls ? newHelvaraPath_ : newKnowledgePath_)->setFocus();
        return;
    }
    // The boxes are rewritten from paths because workNext reads them again: they must hold the
    // paths as they stand after takeNewPaths.
    if (paths.callsShown)
        newHelvaraPath_->setText(paths.calls);
    if (paths.knowledgeBaseShown)
        newKnowledgePath_->setText(paths.knowledgeBase);
    forward(WizPage::SetWiz9, WizPage::SetWiz10);
}

void SetupWizard::workNext() {
    // The bar and label are repainted at once; the work does not yield.
    int shownPercent = -1;
    // Both callbacks refer to shownPercent, a local of this method, so they may be called just
    // while runDatabaseWork is running and must not be kept.
    ConversionProgress progress;
    progress.phase = [this, &shownPercent](const QString& text, int maximum) {
        infoText_->setText(text);
        infoText_->repaint();
        // At least 1, because a range of 0 to 0 turns the bar into a busy indicator and would make
        // the percentage below divide by zero.
        statusBar_->setRange(0, std::max(maximum, 1));
        statusBar_->setValue(0);
        statusBar_->repaint();
        shownPercent = 0;
    };
    progress.step = [this, &shownPercent] {
        // Capped, so more steps than the phase announced leave the bar full.
        const int value = std::min(statusBar_->value() + 1, statusBar_->maximum());
        statusBar_->setValue(value);
        // Widened to 64 bits because value * 100 passes the limit of a 32-bit int once value
        // exceeds 21,474,836.
        const int percent = int(qint64(value) * 100 / statusBar_->maximum());
        // Repaints once per whole percent and not once per step. With a maximum of 2000, steps 1
        // to 19 give 0 and draw nothing; step 20 gives 1 and repaints.
        if (percent != shownPercent) {
            shownPercent = percent;
            statusBar_->repaint();
        }
    };
    WorkOutcome outcome;
    {
        Busy busy(ctx_.ws);
        outcome = runDatabaseWork(ctx_, state_, newHelvaraPath_->text(), newKnowledgePath_->text(),
                                  progress);
    }
    // Another outcome than these two leaves the user on this page. SetWiz10 is reached from
    // SetWiz9 alone, so back() returns to the new paths.
    if (outcome == WorkOutcome::Forward)
        forward(WizPage::SetWiz10, WizPage::SetWiz11);
    else if (outcome == WorkOutcome::BackToNewPaths)
        back(WizPage::SetWiz10);
}

void SetupWizard::profileNext() {
    // A profile that cannot be read is reported and the page stays.
    readProfile(typedPath(pathBoxes_[WizPage::SetWiz14]->text()), ctx_.settings);
    // Reached when readProfile returns normally. The settings now come from the profile, so the
    // conversion, autoload and account pages are passed over.
    forward(WizPage::SetWiz14, WizPage::SetWiz17);
}

void SetupWizard::finish() {
    {
        Busy busy(ctx_.ws);
        // Comes before the profile is written, so the saved profile holds the finished settings.
        finishSettings(ctx_, state_, autoload_[0]->isChecked());
    }
    // Someone who has just loaded a profile is not asked to save one.
    if (!state_.useGlobalProfile &&
        isYes(ctx_.ws.messageBox(QString::fromLatin1(wiztext::ProfileQuestion), BoxKind::YesNo,
                                 QStringLiteral("Global Profile")))) {
        FileDialogRequest r;
        r.title = QStringLiteral("Helvara Profile Location");
        r.filter = QStringLiteral("Helvara Profile (*.hvp)|*.hvp");
        r.initialDir = state_.lastFolder;
        r.flags = kFileMustExist;
        r.save = true;
        const std::optional<QString> chosen = ctx_.ws.fileDialog(r);
        // Cancelling here leaves the wizard open on its last page. Pressing Finish again runs the
        // whole method again, including finishSettings.
        if (!chosen)
            return;
        QString path = *chosen;
        // A name without an extension gets one: "site" becomes "site.hvp", while "site.v2" already
        // has the suffix "v2" and is kept.
        if (QFileInfo(path).suffix().isEmpty())
            path += QStringLiteral(".hvp");
        writeProfile(path, ctx_.settings);
        ctx_.ws.messageBox(QStringLiteral("Global Profile Saved"), BoxKind::Information,
                           QStringLiteral("Profile Created"));
    }
    ctx_.ws.messageBox(QStringLiteral("Please Restart Helvara."), BoxKind::QuestionIcon,
                       QStringLiteral("Setup Complete"));
    exitWizard(false);
}

// Returns false, with nothing changed, when the user is asked and declines. finish() passes false
// for ask because the setup is complete by then.
bool SetupWizard::exitWizard(bool ask) {
    if (ask && !isYes(ctx_.ws.messageBox(QString::fromLatin1(wiztext::ExitQuestion),
                                         BoxKind::StopYesNo, QStringLiteral("Exit Setup Wizard"))))
        return false;
    // Hidden and not deleted, because this runs inside a click signal from one of these pages; the
    // destructor deletes them later.
    for (WizardPage* p : std::as_const(pages_))
        p->hide();
    // Set before endProgram(), so code that runs during the shutdown already finds the wizard
    // marked as ended.
    ended_ = true;
    ctx_.endProgram();
    return true;
}

}  // namespace hv
