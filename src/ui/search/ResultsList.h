#pragma once

#include <QWidget>
#include <functional>

#include "data/Database.h"

class QLabel;
class QPushButton;

namespace hv {

class AppContext;
class ResultsGrid;
class ResultsModel;

// Shown when a call screen is asked for that does not exist yet.
void callScreenNotAvailable(AppContext& ctx);

// What sets a results window apart: its form name (position section), the
// name its handlers report under, and whether it has Refresh.
struct ResultsListForm {
    const char* formName;
    const char* locatorName;
    const char* cancelHandler;
    bool refresh;
    // What one row and several rows are, for the count beside the buttons.
    const char* one;
    const char* many;
};

// The common part of the two results windows: the list, OK, Cancel (and
// Refresh), the sort on a heading click, reading the chosen row's call number,
// and the window position under the form name.
class ResultsList : public QWidget {
    Q_OBJECT
public:
    // Opens the call screen of a mode word for ctx.selectedCallNumber. Unset:
    // the "not available yet" box.
    std::function<void(const QString& mode)> openCallScreen;

    ResultsGrid* grid() const { return grid_; }
    ResultsModel* model() const;
    QSize sizeHint() const override { return {780, 400}; }
    // Closes the window with its frame in the main window.
    void closeScreen();

protected:
    ResultsList(AppContext& ctx, const ResultsListForm& form, QWidget* parent);

    // Lists the rows of table that where selects; a failure is reported
    // under the handler and leaves the list as far as it got.
    void fillRows(const Database& db, const QString& table, const Where& where,
                  const char* handler);
    // The chosen row's call number into ctx.selectedCallNumber; false after
    // telling the user that there is none.
    bool takeChosenCall();
    void openCall(const QString& mode);
    // What OK does once the call number is taken.
    virtual void openChosen() = 0;
    virtual void refresh() {}
    QByteArray locator(const char* handler) const;

    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

    AppContext& ctx_;

private:
    void chooseRow(const char* handler);
    void headingClicked(int column);
    // How many calls the list holds (or that it is still counting them).
    void showCount();
    QWidget* frame();

    ResultsListForm form_;
    ResultsGrid* grid_;
    QPushButton* btnOpen_;
    QPushButton* btnCancel_;
    QPushButton* btnResults_ = nullptr;
    QLabel* lblFound_;
    QByteArray fillHandler_ = "Form_Load";
    bool positioned_ = false;
};

}  // namespace hv
