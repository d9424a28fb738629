#pragma once

#include <QWidget>
#include <functional>

class QLineEdit;
class QPushButton;

namespace hv {

class AppContext;

// The contact interface: shows the call screen's (or the found) contact and
// leads to Find Contact and the contact editor; when it closes without
// Cancel it hands the contact back to the call screen.
class frmInterface : public QWidget {
    Q_OBJECT
public:
    explicit frmInterface(AppContext& ctx, QWidget* parent = nullptr);
    ~frmInterface() override;

    // Set by whoever opens the interface.
    std::function<void()> showFindContact;
    std::function<void()> showEditor;
    std::function<void(const QString& name, qint64 contactId)> handBack;

    // Shows the current contact and its buttons (each time it comes back).
    void ActivateButtons();
    // Closes the interface as OK does (the editor after a save).
    void closeInterface();
    // Closed, though perhaps not yet deleted.
    bool closed() const { return closed_; }

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void contactClicked(int index);
    void hideInterface();
    // Hands the contact back (unless Cancel) and ends the contact action, once.
    void unload();

    AppContext& ctx_;
    bool positioned_ = false;
    bool closed_ = false;
    bool unloaded_ = false;
    QLineEdit* txtContactName_;
    QPushButton* cmdContact_[5];
    QPushButton* btnOK_;
};

}  // namespace hv
