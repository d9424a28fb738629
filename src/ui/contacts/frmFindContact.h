#pragma once

#include <QList>
#include <QWidget>
#include <functional>

#include "contacts/FindContact.h"

class QLineEdit;
class QListWidget;
class QPushButton;

namespace hv {

class AppContext;

// Find Contact: the contacts by name, completed as the user types; OK makes
// the typed or chosen name the found contact of the contact interface.
class frmFindContact : public QWidget {
    Q_OBJECT
public:
    explicit frmFindContact(AppContext& ctx, QWidget* parent = nullptr);
    ~frmFindContact() override;

    // Shows the contact interface again when Find Contact is left.
    std::function<void()> showInterface;

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void load();
    void nameChanged();
    void entryChosen(int row);
    void leave(bool ok);
    // The contact handle is closed once, when Find Contact goes.
    void closeHandle();

    AppContext& ctx_;
    QList<ContactEntry> entries_;
    bool positioned_ = false;
    bool completing_ = false;  // the box or the list is being set from here
    bool left_ = false;        // left by OK or Cancel
    bool handleClosed_ = false;
    QLineEdit* txtContactName_;
    QListWidget* lstContacts_;
    QPushButton* command1_[2];
};

}  // namespace hv
