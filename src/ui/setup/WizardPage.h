#pragma once

#include <QWidget>

class QLabel;
class QPushButton;
class QVBoxLayout;

namespace hv {

// One page of the setup wizard: a top-level window of the wizard's fixed size
// with the caption "Helvara Setup Wizard", no control box, a picture, the
// page's own controls and the buttons "<  &Back", "E&xit Setup" and
// "&Next  >" (the first page has no Back).
class WizardPage : public QWidget {
    Q_OBJECT
public:
    WizardPage(const QString& name, bool hasBack, QWidget* parent = nullptr);

    QVBoxLayout* body() const { return body_; }
    QPushButton* backButton() const { return back_; }
    QPushButton* exitButton() const { return exit_; }
    QPushButton* nextButton() const { return next_; }

    // A word-wrapped label added to the body.
    QLabel* addText(const QString& text, const char* name = nullptr);

signals:
    void backClicked();
    void exitClicked();
    void nextClicked();
    void shown();

protected:
    void showEvent(QShowEvent* event) override;
    // Closing the window by the window manager asks like "E&xit Setup".
    void closeEvent(QCloseEvent* event) override;
    // Enter that no control used presses the focused button, else "&Next  >".
    void keyPressEvent(QKeyEvent* event) override;

private:
    QVBoxLayout* body_;
    QPushButton* back_ = nullptr;
    QPushButton* exit_;
    QPushButton* next_;
};

}  // namespace hv
