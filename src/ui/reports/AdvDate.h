#pragma once

#include <QDate>
#include <QWidget>
#include <optional>

#include "ReportMenu.h"

class QLabel;
class QLineEdit;
class QPushButton;

namespace hv {

class AppContext;

// The date-range window of the eight range reports: a start and an end date,
// then Preview runs the standard report whose number it holds.
class AdvDate : public QWidget {
    Q_OBJECT
public:
    AdvDate(AppContext& ctx, ReportHandOver display, QWidget* parent = nullptr);

    // The catalogue number of the report it runs; -1 until set.
    void setReportNumber(int number);
    int reportNumber() const;

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void btnPreview_Click();
    void dateBoxLeft(QLineEdit* box);
    // The box's date, or the invalid-date message with the focus back in it.
    std::optional<QDate> checkedDate(QLineEdit* box);
    void refocus(QLineEdit* box);
    QWidget* frame();

    AppContext& ctx_;
    ReportHandOver display_;
    bool positioned_ = false;
    bool refocusing_ = false;
    QLineEdit* txtStartDate_;
    QLineEdit* txtEndDate_;
    QLabel* lblRptNum_;
    QPushButton* btnPreview_;
    QPushButton* btnCancel_;
};

}  // namespace hv
