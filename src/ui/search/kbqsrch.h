#pragma once

#include <QWidget>
#include <functional>

class QComboBox;
class QLineEdit;
class QPushButton;
class QTabWidget;

namespace hv {

class AppContext;

// The knowledge-base search: a keyword in the problem text, or up to four
// field criteria, each a "contains" test. Search makes the knowledge-base
// query and shows its results; the screen stays open.
class kbqsrch : public QWidget {
    Q_OBJECT
public:
    explicit kbqsrch(AppContext& ctx, QWidget* parent = nullptr);

    // Shows the knowledge-base results for ctx.kbQuery (opened or refilled).
    std::function<void()> showKbResults;

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void buildControls();
    void searchClicked();
    QWidget* frame();

    AppContext& ctx_;
    bool positioned_ = false;
    QTabWidget* SearchTab_ = nullptr;
    QLineEdit* txtKeyword_ = nullptr;
    QComboBox* cboField_[4] = {};
    QLineEdit* txtdata_[4] = {};
    QPushButton* cmdSearch_ = nullptr;
    QPushButton* cmdClose_ = nullptr;
};

}  // namespace hv
