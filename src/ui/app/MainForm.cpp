#include "MainForm.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QGuiApplication>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QScreen>
#include <QTimer>

#include "About.h"
#include "ScreenCommands.h"
#include "app/AppContext.h"
#include "app/SettingsProcedures.h"
#include "app/SharedTables.h"
#include "base/CommandIds.h"
#include "widgets/ChildFrame.h"
#include "widgets/CloseTogether.h"
#include "widgets/EditCommands.h"
#include "widgets/ScreenKeys.h"
#include "widgets/WindowPos.h"

namespace hv {

MainForm::MainForm(AppContext& ctx, Navigator nav, QWidget* parent)
    : QMainWindow(parent), ctx_(ctx), nav_(std::move(nav)) {
    setObjectName(QStringLiteral("MainForm"));
    setWindowTitle(QStringLiteral("Helvara"));
    mdi_ = new QMdiArea(this);
    mdi_->setObjectName(QStringLiteral("MDIClient"));
    // A child window moved or left beyond the work area can still be reached.
    mdi_->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    mdi_->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setCentralWidget(mdi_);
    buildMenus();
    buildToolBar();
    buildStatusBar();

    mailCheck_ = new QTimer(this);
    mailCheck_->setObjectName(QStringLiteral("MailCheck"));
    mailCheck_->setInterval(60000);
    connect(mailCheck_, &QTimer::timeout, this, [this] {
        if (mailPoll_)
            mailPoll_();
    });

    registerCommands();
    registerScreenCommands(*this);
    installScreenKeys();
}

MainForm::~MainForm() = default;

About* MainForm::aboutBox() const {
    return about_.data();
}

MainForm* MainForm::open(AppContext& ctx, const Navigator& nav) {
    auto* form = new MainForm(ctx, nav);
    form->setAttribute(Qt::WA_DeleteOnClose);
    form->load();
    return form;
}

void MainForm::load() {
    guarded(ctx_.errors, "MainForm.MDIForm_Load", [&] {
        mailPanel_->hide();
        setWindowTitle(QStringLiteral("Helvara"));
        opened_.clear();
        openSharedTables(ctx_, opened_);
    });
    mailCheck_->start();
    // Without a window manager to maximise it, the window still fills the screen.
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        setGeometry(screen->availableGeometry());
    showMaximized();
    // The login closes after handing over: the keyboard comes here at once.
    raise();
    activateWindow();
}

void MainForm::unload() {
    if (unloaded_)
        return;
    unloaded_ = true;
    mailCheck_->stop();
    // Each child window saves its own position as it closes.
    mdi_->closeAllSubWindows();
    guarded(ctx_.errors, "MainForm.MDIForm_Unload", [&] { SaveProgramSettings(ctx_); });
    emit unloaded();
}

bool MainForm::closeChildren() {
    // The topmost child window is asked first.
    QList<QWidget*> windows;
    const QList<QMdiSubWindow*> children = mdi_->subWindowList(QMdiArea::StackingOrder);
    for (auto it = children.rbegin(); it != children.rend(); ++it)
        windows << *it;
    // Windows of their own that belong to this one (the about box, the help).
    for (QWidget* w : findChildren<QWidget*>()) {
        const Qt::WindowType type = w->windowType();
        if (w->isWindow() && w->isVisible() &&
            (type == Qt::Window || type == Qt::Dialog || type == Qt::Tool))
            windows << w;
    }
    return closeTogether(windows);
}

void MainForm::closeEvent(QCloseEvent* event) {
    // A child window that refuses to close keeps everything as it was.
    if (!unloaded_ && !closeChildren()) {
        event->ignore();
        return;
    }
    unload();
    event->accept();
    // Exit, or the window closed by the desktop: the program ends with it.
    // Log off goes on at the login.
    if (!loggingOff_)
        ctx_.endProgram();
}

QMdiSubWindow* MainForm::addChild(QWidget* screen) {
    auto* inside = new ScreenScroller(screen);
    QMdiSubWindow* sub = mdi_->addSubWindow(inside);
    sub->setAttribute(Qt::WA_DeleteOnClose);
    // A screen taller or wider than the work area scrolls inside its frame, so
    // every control stays reachable.
    if (mdi_->isVisible()) {
        const QSize decoration = sub->sizeHint() - inside->sizeHint();
        inside->setRoom(mdi_->viewport()->size() - decoration);
        sub->resize(sub->sizeHint());
    }
    screen->show();
    sub->show();
    return sub;
}

QMdiSubWindow* MainForm::addFixedChild(QWidget* screen) {
    QMdiSubWindow* sub = addChild(screen);
    sub->setWindowFlags(Qt::SubWindow | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                        Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    sub->setFixedSize(sub->sizeHint());
    sub->show();
    // Its size is settled only now, after the screen restored its place.
    keepOnItsArea(sub);
    return sub;
}

void MainForm::bringForward(QWidget* screen) {
    if (auto* sub = qobject_cast<QMdiSubWindow*>(windowFrame(screen))) {
        sub->showNormal();
        mdi_->setActiveSubWindow(sub);
    }
}

void MainForm::toolClick(const QString& id) {
    guarded(ctx_.errors, "MainForm.ActiveToolBar_ToolClick", [&] { commands_.run(id); });
}

void MainForm::statusBarPanelClick(int panel) {
    QLabel* label = panel == 1 ? noticePanel_ : panel == 2 ? mailPanel_ : nullptr;
    guarded(ctx_.errors, "MainForm.StatusBar1_PanelClick", [&] {
        // Only the mail indicator has no text; it opens the mailbox.
        if (label && label->text().isEmpty())
            commands_.run(QString::fromLatin1(cmd::HelvaraMail));
    });
}

void MainForm::registerCommands() {
    auto add = [this](const char* id, CommandTable::Action action) {
        commands_.add(QString::fromLatin1(id), std::move(action));
    };
    // Commands whose screens come later; their issues register the real action.
    for (const char* id :
         {cmd::NewCall, cmd::UpdateCall, cmd::ModifyCall, cmd::DeleteCall, cmd::ViewCall,
          cmd::AllOpenCalls, cmd::TodayOpenCalls, cmd::AllClosedCalls, cmd::TodayClosedCalls,
          cmd::AllFollowupRequired, cmd::TodayFollowupRequired, cmd::TodaysNewCalls,
          cmd::HelvaraMail, cmd::Options, cmd::KBSearch, cmd::Advanced, cmd::ChangePassword})
        add(id, [this] { notAvailable(); });

    // Choosing a view does nothing by itself; "View Data" opens it.
    add(cmd::ViewList, [] {});
    add(cmd::ViewData, [this] { viewData(); });
    add(cmd::PrintSetup, [this] { ctx_.ws.printerSetup(); });
    // The edit commands work on the active child window; without one they do nothing.
    add(cmd::Cut, [this] {
        if (QMdiSubWindow* child = mdi_->activeSubWindow())
            EditCutProc(ctx_.ws, child);
    });
    add(cmd::Copy, [this] {
        if (QMdiSubWindow* child = mdi_->activeSubWindow())
            EditCopyProc(ctx_.ws, child);
    });
    add(cmd::Paste, [this] {
        if (QMdiSubWindow* child = mdi_->activeSubWindow())
            EditPasteProc(ctx_.ws, child);
    });
    add(cmd::Clear, [this] {
        if (QMdiSubWindow* child = mdi_->activeSubWindow())
            EditDeleteProc(child);
    });
    add(cmd::Contents, [this] { ctx_.ws.showHelp(ctx_.info.helpFile()); });
    add(cmd::MorvaneWebsite, [this] { openWebSite(ctx_, findProgram_); });
    add(cmd::About, [this] { showAbout(); });
    add(cmd::Logoff, [this] { logOff(); });
    add(cmd::Exit, [this] { close(); });
}

void MainForm::notAvailable() {
    ctx_.ws.messageBox(QStringLiteral("This command is not available yet."), BoxKind::Information);
}

void MainForm::viewData() {
    const QString id = viewDataCommand(viewList_->currentIndex());
    if (!id.isEmpty())
        commands_.run(id);
}

void MainForm::logOff() {
    if (!closeChildren())
        return;
    unload();
    loggingOff_ = true;
    // The login shows before this window goes.
    if (nav_.showLogin)
        nav_.showLogin();
    close();
}

void MainForm::showAbout() {
    if (!about_)
        about_ = About::open(ctx_, this);
    about_->show();
    about_->raise();
    about_->activateWindow();
}

}  // namespace hv
