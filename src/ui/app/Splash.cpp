/*
 * Builds the splash window, runs the start-up step from a timer and hands over to the next screen.
 * After construction, load() must be called: it fills in the version texts, paints the window and
 * starts the timer. The timeout runs the step, announces its result, opens the wizard or the login
 * through the navigator, and then closes and deletes the window. The object must therefore live on
 * the heap.
 */
#include "Splash.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QTimer>
#include <QVBoxLayout>

#include "app/AppContext.h"
#include "widgets/FormHelpers.h"
#include "widgets/ProductPicture.h"

namespace hv {

namespace {

QLabel* label(QWidget* parent, const char* name, const QString& text, int pointSize = 0) {
    auto* l = new QLabel(text, parent);
    l->setObjectName(QString::fromLatin1(name));
    // A size of 0 keeps the default font; a positive one, such as 28 for the title, also makes the
    // text bold.
    if (pointSize > 0) {
        QFont f = l->font();
        f.setPointSize(pointSize);
        f.setBold(true);
        l->setFont(f);
    }
    return l;
}

}  // namespace

Splash::Splash(AppContext& ctx, Navigator nav, StartupJobs jobs, QWidget* parent)
    : QWidget(parent, Qt::SplashScreen | Qt::FramelessWindowHint),
      ctx_(ctx),
      nav_(std::move(nav)),
      jobs_(std::move(jobs)) {
    setObjectName(QStringLiteral("Splash"));
    setWindowTitle(ctx_.info.title());

    auto* border = new QFrame(this);
    border->setObjectName(QStringLiteral("fmBorder"));
    border->setFrameShape(QFrame::Panel);
    border->setFrameShadow(QFrame::Raised);
    border->setLineWidth(2);

    auto* picture = new QLabel(border);
    picture->setObjectName(QStringLiteral("picImage"));
    picture->setPixmap(productPicture());

    auto* texts = new QVBoxLayout;
    texts->addWidget(label(border, "lblTitle", QStringLiteral("Helvara"), 28));
    texts->addWidget(label(border, "lblOS", QStringLiteral("For Windows")));
    texts->addWidget(label(border, "lblEdition", QStringLiteral("Standard Edition")));
    texts->addSpacing(12);
    texts->addWidget(label(border, "lblCompany", QStringLiteral("Morvane")));
    versionNumber_ = label(border, "VersionNumber", QString());
    buildNumber_ = label(border, "BuildNumber", QString());
    texts->addWidget(versionNumber_);
    texts->addWidget(buildNumber_);

    auto* inner = new QHBoxLayout(border);
    inner->setContentsMargins(24, 24, 24, 24);
    inner->setSpacing(24);
    inner->addWidget(picture, 0, Qt::AlignTop);
    inner->addLayout(texts);

    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(border);

    setInfo_ = new QTimer(this);
    setInfo_->setObjectName(QStringLiteral("SetInfo"));
    setInfo_->setInterval(1);
    connect(setInfo_, &QTimer::timeout, this, &Splash::setInfoTimer);
}

void Splash::load() {
    guarded(ctx_.errors, "Splash.Form_Load", [&] {
        versionNumber_->setText(ctx_.info.versionText());
        buildNumber_->setText(ctx_.info.buildText());
        adjustSize();
        // The size is fixed only after the texts are in and adjustSize() has fitted them, and
        // centring needs that final size.
        setFixedSize(size());
        CenterForm(this);
        show();
        repaint();
    });
    // This stands outside the guarded block, so the start-up step still follows when filling or
    // showing the window fails.
    setInfo_->start();
}

void Splash::setInfoTimer() {
    // The step runs once.
    setInfo_->stop();
    const NextScreen next = runStartupStep(ctx_, jobs_);
    // Set before the signal, so that its receivers can already read firstTime(); unload() picks
    // the screen by it.
    firstTime_ = next == NextScreen::Wizard;
    emit startupDone(next);
    if (next != NextScreen::None)
        unload();
    // The next screen is up before this window goes, so the program goes on.
    close();
    // The call comes from a timer this window owns, so deletion waits until control is back in the
    // event loop.
    deleteLater();
}

void Splash::unload() {
    guarded(ctx_.errors, "Splash.Form_Unload", [&] {
        const auto& show = firstTime_ ? nav_.showWizard : nav_.showLogin;
        if (show)
            show();
    });
}

}  // namespace hv
