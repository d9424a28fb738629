#pragma once

#include <QWidget>
#include <functional>
#include <optional>

class QComboBox;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTabWidget;

namespace hv {

class AppContext;
struct CallCondition;

// The call search: quick find, the specialized selections and the advanced
// criteria rows. A search that builds a query makes it the current call
// query and hands over to the results list.
class Search : public QWidget {
    Q_OBJECT
public:
    explicit Search(AppContext& ctx, QWidget* parent = nullptr);

    // Shows the results for ctx.callQuery. Unset: a box says the results list
    // is not available.
    std::function<void()> showResults;

    // The caption of a mode word; the entries stay as they are.
    void setMode(const QString& mode);

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildControls();
    QWidget* buildBasicTab();
    QWidget* buildAdvancedTab();
    void opening();
    void searchClicked();
    std::optional<CallCondition> quickFindQuery();
    std::optional<CallCondition> advancedSearchQuery();
    void chooseSearchType(int index, const char* locator);
    QWidget* frame();

    AppContext& ctx_;
    bool positioned_ = false;

    QTabWidget* SearchTab_ = nullptr;
    QRadioButton* optSearchType_[2] = {};
    QLineEdit* txtQuickSearch_ = nullptr;
    QRadioButton* optField_[8] = {};
    QRadioButton* optSpecialType_[2] = {};
    QComboBox* cboField_[7] = {};
    QComboBox* cboOperator_[7] = {};
    QLineEdit* txtdata_[7] = {};
    QPushButton* btnSearch_ = nullptr;
    QPushButton* btnCancel_ = nullptr;
};

}  // namespace hv
