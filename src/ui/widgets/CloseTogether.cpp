/*
 * Closes a list of windows in two passes. The first sends each window's screen a close event and
 * returns at the first refusal, before any frame has been closed here. The second closes the
 * frames, each with a one-shot filter on its screen that accepts the close event which would
 * otherwise put the question again.
 */
#include "CloseTogether.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QMdiSubWindow>
#include <QPointer>

#include "ChildFrame.h"

namespace hv {

namespace {

// Takes the next close event of a window that has already agreed, so that its
// question is not asked a second time.
class AgreedClose : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::Close)
            return false;
        event->accept();
        watched->removeEventFilter(this);
        // The filter is still running here, so it may not be deleted at once.
        deleteLater();
        return true;
    }
};

QWidget* answering(QWidget* window) {
    if (auto* sub = qobject_cast<QMdiSubWindow*>(window))
        return screenOf(sub);
    return window;
}

}  // namespace

bool closeTogether(const QList<QWidget*>& windows) {
    QList<QPointer<QWidget>> frames;
    QList<QPointer<QWidget>> agreed;
    for (QWidget* window : windows) {
        QWidget* screen = answering(window);
        if (!screen)
            continue;
        QCloseEvent ask;
        QCoreApplication::sendEvent(screen, &ask);
        if (!ask.isAccepted())
            return false;
        frames << window;
        agreed << screen;
    }
    for (qsizetype i = 0; i < frames.size(); ++i) {
        // Closing one window can destroy another of the list; its guarded pointer is then null.
        if (!frames[i] || !agreed[i])
            continue;
        agreed[i]->installEventFilter(new AgreedClose(agreed[i]));
        frames[i]->close();
    }
    return true;
}

}  // namespace hv
