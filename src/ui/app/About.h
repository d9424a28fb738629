#pragma once

#include <QDialog>

class QLabel;
class QPushButton;

namespace hv {

class AppContext;

// The about box: the product's picture and labels, as the splash window shows
// them, and the maker's legal notice. Modeless; deletes itself when closed.
class About : public QDialog {
    Q_OBJECT
public:
    // Builds and loads the box; the caller shows it.
    static About* open(AppContext& ctx, QWidget* parent);

    void reject() override;

private:
    About(AppContext& ctx, QWidget* parent);
    void formLoad();

    AppContext& ctx_;
    QLabel* version_ = nullptr;
    QLabel* build_ = nullptr;
};

}  // namespace hv
