#pragma once

#include <QObject>
#include <functional>

class QLineEdit;
class QWidget;

namespace hv {

// Key handling of the login and administration text boxes: the whole text is
// selected on entry, and Enter is consumed (with an optional action) so it
// neither beeps nor reaches a default button.
class TextBoxKeys : public QObject {
public:
    // Installs itself on the box; owned by it.
    static void install(QLineEdit* box, std::function<void()> onEnter = {});

    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    TextBoxKeys(QLineEdit* box, std::function<void()> onEnter);
    std::function<void()> onEnter_;
};

// Puts the focus in the box with its whole text selected.
void focusAndSelect(QLineEdit* box);

// Centres a top-level window on its screen.
void centreOnScreen(QWidget* window);

}  // namespace hv
