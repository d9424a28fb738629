#pragma once

#include <QDialog>

class QTableView;
class QPushButton;

namespace hv {

class AppContext;
class HistoryModel;

// The history of one call in a window of its own: who changed what and when,
// newest first, the changed values one per line. Read only; Refresh reads it
// again, Close (or Esc) closes it. Opened by the update, modify and view
// screens, owned by the screen that opened it, so it goes with that screen.
class CallHistoryWindow : public QDialog {
    Q_OBJECT
public:
    CallHistoryWindow(AppContext& ctx, qint64 callNumber, QWidget* owner);

    qint64 callNumber() const { return callNumber_; }
    HistoryModel* model() const { return model_; }
    // Reads the history again (errors go to the error box and log).
    void refresh();

private:
    AppContext& ctx_;
    qint64 callNumber_;
    HistoryModel* model_;
    QTableView* list_;
};

}  // namespace hv
