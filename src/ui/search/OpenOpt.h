#pragma once

#include <QWidget>
#include <functional>

#include "search/CallListRules.h"

class QComboBox;
class QLabel;
class QPushButton;
class QRadioButton;

namespace hv {

class AppContext;

// The options window of the call lists: the whole list, or narrowed to one
// user or one priority. OK shows the list in the results window for viewing.
class OpenOpt : public QWidget {
    Q_OBJECT
public:
    explicit OpenOpt(AppContext& ctx, QWidget* parent = nullptr);

    // Shows the results for ctx.callQuery. Unset: a box says the results list
    // is not available.
    std::function<void()> showResults;

    // Switches the window to a list kind: caption, prompt and the third
    // option's caption; the chosen option and texts stay.
    void setList(CallList list);
    CallList list() const { return list_; }

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void buildControls();
    void opening();
    void optionClicked(int index);
    void enableLists();
    void okClicked();
    QWidget* frame();

    AppContext& ctx_;
    CallList list_ = CallList::OpenCalls;
    bool positioned_ = false;

    QLabel* lblCaption_ = nullptr;
    QRadioButton* optOption_[3] = {};
    QComboBox* cboNames_ = nullptr;
    QComboBox* cboPriority_ = nullptr;
    QPushButton* btnOK_ = nullptr;
    QPushButton* btnCancel_ = nullptr;
};

}  // namespace hv
