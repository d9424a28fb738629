#pragma once

#include <QList>
#include <QWidget>
#include <functional>

class QLabel;
class QPushButton;
class QTreeView;

namespace hv {

class AppContext;
namespace mail {
class MailboxModel;
}

// What the mailbox does to the main window: pause and resume its mail poll,
// hide the mail indicator.
struct MailboxLinks {
    std::function<void()> pausePoll;
    std::function<void()> resumePoll;
    std::function<void()> hideIndicator;
};

// The mailbox of the current user: lists the messages addressed to him and
// deletes exactly those when he leaves with Close.
class IntEsc : public QWidget {
    Q_OBJECT
public:
    IntEsc(AppContext& ctx, MailboxLinks links, QWidget* parent = nullptr);

    const QList<qint64>& listedMessages() const { return listed_; }

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void fill();
    void closeClicked();
    QWidget* frame();

    AppContext& ctx_;
    MailboxLinks links_;
    QList<qint64> listed_;  // MailID of each row shown
    bool positioned_ = false;
    bool resumed_ = false;

    mail::MailboxModel* messages_ = nullptr;
    QTreeView* mailList_ = nullptr;
    QLabel* lblCounter_ = nullptr;
    QPushButton* btnClose_ = nullptr;
};

}  // namespace hv
