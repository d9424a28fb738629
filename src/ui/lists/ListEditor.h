#pragma once

#include <QDialog>
#include <QStringList>

#include "lists/ListKind.h"
#include "lists/ListRules.h"

class QLabel;
class QPushButton;

namespace hv {

class AppContext;
class ListGrid;
class ListGridModel;
class ListOpener;

// What the explanation beside a list editor's grid says.
struct ListEditorTexts {
    QString explanation;
    QString exampleHeading;
    QStringList exampleEntries;
    bool childStyle;  // heading blue and entries bold; else entries blue
    bool boldHeading;
};

// The common window of the four list editors: a modal, fixed-size window with
// the bound grid, an explanation and Close. Opened by a call screen, which it
// refills when it closes.
class ListEditor : public QDialog {
    Q_OBJECT
public:
    ListGridModel* gridModel() const { return model_; }
    const ListScope& scope() const { return scope_; }

    void done(int result) override;

protected:
    ListEditor(AppContext& ctx, ListKind kind, ListOpener* opener, const ListEditorTexts& texts,
               QWidget* parent);

private:
    void build(const ListEditorTexts& texts);
    void load();
    QByteArray locator(const char* handler) const;

    AppContext& ctx_;
    ListKind kind_;
    ListOpener* opener_;
    ListScope scope_;
    ListGrid* grid_ = nullptr;
    ListGridModel* model_ = nullptr;
    QLabel* heading_ = nullptr;
    QPushButton* close_ = nullptr;
    bool unloaded_ = false;
};

// Opens the editor of a list as a modal window for a call screen.
void openListEditor(AppContext& ctx, ListKind kind, ListOpener* opener, QWidget* parent);

}  // namespace hv
