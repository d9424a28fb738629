#include "Program.h"

#include <QApplication>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include "MainForm.h"
#include "Splash.h"
#include "app/AppContext.h"
#include "setup/SetupScreens.h"
#include "users/UserScreens.h"
#include "widgets/Accessibility.h"
#include "widgets/AppIcons.h"
#include "widgets/Navigator.h"

namespace hv {

namespace {

bool isShownWindow(const QWidget* w) {
    const Qt::WindowType type = w->windowType();
    return w->isVisible() && type != Qt::Popup && type != Qt::ToolTip && type != Qt::Desktop;
}

// Ends the program when a window hides and none is left on the screen.
class WindowsGoneGuard : public QObject {
public:
    explicit WindowsGoneGuard(AppContext& ctx) : ctx_(ctx) {}
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Hide && watched->isWidgetType() &&
            static_cast<QWidget*>(watched)->isWindow())
            // Once the handler that hid it has shown whatever comes next.
            QTimer::singleShot(0, this, [this] { check(); });
        return false;
    }

private:
    void check() {
        if (ctx_.ended)
            return;
        for (const QWidget* w : QApplication::topLevelWidgets())
            if (isShownWindow(w))
                return;
        ctx_.endProgram();
    }
    AppContext& ctx_;
};

void deleteWindowsLeft() {
    QList<QPointer<QWidget>> owners;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (!w->parentWidget())
            owners << w;
    for (const QPointer<QWidget>& w : owners)
        delete w.data();
}

}  // namespace

int runInteractive(AppContext& ctx, StartupJobs jobs) {
    QApplication::setQuitOnLastWindowClosed(false);
    // Every window, the splash and the about box included, shows the program's
    // icon; the desktop entry's name ties the windows to that entry's icon.
    QApplication::setWindowIcon(applicationIcon());
    QGuiApplication::setDesktopFileName(QStringLiteral("helvara9"));
    // Ends at once: no window is asked again, as the login's Exit says.
    ctx.onEnd = [] {
        QMetaObject::invokeMethod(
            qApp, [] { QCoreApplication::exit(0); }, Qt::QueuedConnection);
    };
    WindowsGoneGuard guard(ctx);
    qApp->installEventFilter(&guard);
    installCaptionLinks();

    Navigator nav;
    wireUserScreens(ctx, nav);
    if (qEnvironmentVariableIsSet("HV_QUIT_AT_LOGIN")) {
        // The start-up benchmark: the program ends as soon as the login window is up.
        nav.showLogin = [show = nav.showLogin, &ctx] {
            show();
            QTimer::singleShot(0, qApp, [&ctx] { ctx.endProgram(); });
        };
    }
    nav.showMainWindow = [&ctx, &nav] { MainForm::open(ctx, nav); };
    wireSetupScreens(ctx, nav);

    auto* splash = new Splash(ctx, nav, std::move(jobs));
    splash->setAttribute(Qt::WA_DeleteOnClose);
    splash->load();
    const int status = QApplication::exec();

    qApp->removeEventFilter(&guard);
    deleteWindowsLeft();
    ctx.onEnd = nullptr;
    return status;
}

}  // namespace hv
