#pragma once

#include <QWidget>

#include "ReportMenu.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

namespace hv {

class AppContext;

// Custom reports: the user's report styles (the reports folder's list file)
// and up to seven criteria that make the selection formula. OK runs the
// chosen style; the screen stays open for the next run.
class AdvRpt : public QWidget {
    Q_OBJECT
public:
    static constexpr int kRows = 7;

    AdvRpt(AppContext& ctx, ReportHandOver display, QWidget* parent = nullptr);

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void buildControls();
    void fillReportList();
    // The chosen style's name, or empty.
    QString chosenStyle() const;
    void btnOK_Click();
    void btnAddReport_Click();
    void btnDeleteReport_Click();
    QWidget* frame();

    AppContext& ctx_;
    ReportHandOver display_;
    bool positioned_ = false;
    QComboBox* cboField_[kRows] = {};
    QComboBox* cboOperator_[kRows] = {};
    QLineEdit* txtdata_[kRows] = {};
    QListWidget* lstReportList_ = nullptr;
    QPushButton* btnAddReport_ = nullptr;
    QPushButton* btnDeleteReport_ = nullptr;
    QPushButton* btnClose_ = nullptr;
    QPushButton* bntOK_ = nullptr;
};

}  // namespace hv
