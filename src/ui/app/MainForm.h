#pragma once

#include <QMainWindow>
#include <QPointer>
#include <QStringList>
#include <functional>

#include "app/WebSite.h"
#include "base/CommandTable.h"
#include "widgets/Navigator.h"
#include "widgets/ScreenHooks.h"

class QComboBox;
class QLabel;
class QMdiArea;
class QMdiSubWindow;
class QTimer;

namespace hv {

class AppContext;
class About;

// The frame of a logged-in run: a maximised multiple-document window holding
// the working screens, the shared tables and the one command table.
class MainForm : public QMainWindow {
    Q_OBJECT
public:
    MainForm(AppContext& ctx, Navigator nav, QWidget* parent = nullptr);
    ~MainForm() override;

    // The main window of a login: loaded (shared tables opened) and shown. It
    // deletes itself when it unloads.
    static MainForm* open(AppContext& ctx, const Navigator& nav);

    // Window load: opens the shared tables and shows the window, even when a
    // table could not be opened.
    void load();
    // Window unload, once: the child windows close (each saving its position)
    // and the settings are written back. Exit, Log off and closing the window
    // first ask every child window (closeChildren); one that refuses keeps the
    // window loaded.
    void unload();
    // Asks every child window to close, as the desktop asks a window; when one
    // refuses (ignores its close event) none closes and the result is false.
    bool closeChildren();

    // Every menu and toolbar command arrives here with its identifier.
    void toolClick(const QString& id);
    // Later screens register their commands in this table (see ScreenCommands).
    CommandTable& commands() { return commands_; }
    // How the working screens reach each other (filled by ScreenCommands).
    ScreenHooks& hooks() { return hooks_; }
    // The program-wide state the registered screens open with.
    AppContext& context() const { return ctx_; }
    // A click on status-bar panel 1 (the notice) or 2 (the mail indicator).
    void statusBarPanelClick(int panel);

    // Shows a working screen as a child window. The frame holds the screen in
    // a ScreenScroller (ChildFrame.h): a screen bigger than the work area
    // scrolls; windowFrame(screen) finds the frame, screenOf(frame) the screen.
    QMdiSubWindow* addChild(QWidget* screen);
    // The same as a fixed-size child window without minimise and maximise
    // buttons, shown at once.
    QMdiSubWindow* addFixedChild(QWidget* screen);
    // Makes the child window of an open screen the active one.
    void bringForward(QWidget* screen);
    QMdiArea* mdiArea() const { return mdi_; }

    const QStringList& openedTables() const { return opened_; }
    QLabel* mailIndicator() const { return mailPanel_; }
    QTimer* mailCheck() const { return mailCheck_; }
    // The mailbox poll that each MailCheck tick runs.
    void setMailPoll(std::function<void()> poll) { mailPoll_ = std::move(poll); }
    QComboBox* viewList() const { return viewList_; }
    QComboBox* reportList() const { return reportList_; }
    About* aboutBox() const;

    // How the web-site command finds the desktop's opener; tests replace it.
    void setProgramFinder(ProgramFinder find) { findProgram_ = std::move(find); }

signals:
    // The window has unloaded and written the settings back.
    void unloaded();

protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildMenus();
    void buildToolBar();
    void buildStatusBar();
    void registerCommands();
    QAction* command(const QString& id, const QString& caption);
    void logOff();
    void showAbout();
    void notAvailable();
    void viewData();

    AppContext& ctx_;
    Navigator nav_;
    CommandTable commands_;
    ScreenHooks hooks_;
    ProgramFinder findProgram_ = searchPathFinder();
    QMdiArea* mdi_ = nullptr;
    QLabel* noticePanel_ = nullptr;
    QLabel* mailPanel_ = nullptr;
    QTimer* mailCheck_ = nullptr;
    QComboBox* viewList_ = nullptr;
    QComboBox* reportList_ = nullptr;
    QPointer<About> about_;
    std::function<void()> mailPoll_;
    QStringList opened_;
    bool unloaded_ = false;
    bool loggingOff_ = false;
};

}  // namespace hv
