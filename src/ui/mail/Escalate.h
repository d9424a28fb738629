#pragma once

#include <QList>
#include <QWidget>

#include "app/AppContext.h"
#include "mail/Escalation.h"

class QComboBox;
class QLabel;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;

namespace hv {

namespace mail {
class MailSender;
}

// The escalation screen: hands the call of the escalation request to a
// colleague by the internal mailbox or by Internet mail.
class Escalate : public QWidget {
    Q_OBJECT
public:
    explicit Escalate(AppContext& ctx, QWidget* parent = nullptr);
    ~Escalate() override;

    // Shows the current escalation request (also when the screen is open).
    void showRequest();
    // The current escalation request waits for the screen: it comes up when
    // the escalation in hand has been sent or cancelled.
    void queueRequest();
    const QList<EscalationRequest>& waiting() const { return waiting_; }
    // True while an Internet mail is on its way.
    bool sending() const;
    mail::MailSender* mailer() const { return mMail1_; }

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildControls();
    void sendClicked();
    void mailProgress(qint64 done, qint64 total);
    void mailFinished(const mail::SmtpResult& result);
    void setSending(bool on);
    // After a successful escalation: the message, then the next waiting
    // request, or the screen closes.
    void sent(const QString& type);
    void show(const EscalationRequest& request);
    // Takes the first waiting request; false when none waits.
    bool takeWaiting();
    void showWaiting();
    QWidget* frame();

    AppContext& ctx_;
    EscalationRequest request_;
    QList<EscalationRequest> waiting_;
    mail::Escalation pending_;  // the escalation whose mail is on its way
    bool positioned_ = false;
    bool closing_ = false;

    QLabel* lblCallID_ = nullptr;
    QLabel* lblDate_ = nullptr;
    QLabel* lblCaller_ = nullptr;
    QLabel* lblProblem_ = nullptr;
    QLabel* lblWaiting_ = nullptr;
    QComboBox* cboUsers_ = nullptr;
    QComboBox* cboTypes_ = nullptr;
    QPlainTextEdit* txtNotes_ = nullptr;
    QPushButton* cmdSend_ = nullptr;
    QPushButton* cmdCancel_ = nullptr;
    QProgressBar* progressBar1_ = nullptr;
    mail::MailSender* mMail1_ = nullptr;
};

}  // namespace hv
