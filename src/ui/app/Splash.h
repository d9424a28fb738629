#pragma once

#include <QWidget>

#include "app/Startup.h"
#include "widgets/Navigator.h"

class QLabel;
class QTimer;

namespace hv {

class AppContext;

// The splash window of an interactive start. Its SetInfo timer runs the
// start-up step once, right after the window has been painted; then the
// window goes and the wizard or the login follows.
class Splash : public QWidget {
    Q_OBJECT
public:
    Splash(AppContext& ctx, Navigator nav, StartupJobs jobs, QWidget* parent = nullptr);

    // Window load: texts, centring, shown at once; starts SetInfo.
    void load();

    bool firstTime() const { return firstTime_; }

signals:
    // The start-up step has run and the splash window is about to go.
    void startupDone(hv::NextScreen next);

private:
    void setInfoTimer();
    void unload();

    AppContext& ctx_;
    Navigator nav_;
    StartupJobs jobs_;
    QTimer* setInfo_;
    QLabel* versionNumber_;
    QLabel* buildNumber_;
    bool firstTime_ = false;
};

}  // namespace hv
