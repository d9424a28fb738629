#pragma once

#include <QMap>
#include <QObject>
#include <QPointer>

#include "setup/WizardState.h"

class QGridLayout;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QRadioButton;

namespace hv {

class AppContext;
class WizardPage;

// The setup wizard: the pages SetWiz1 to SetWiz17 and the way between them.
// Every rule lives in src/core/setup; the pages only carry their texts and
// hand their entries over.
class SetupWizard : public QObject {
    Q_OBJECT
public:
    explicit SetupWizard(AppContext& ctx, QObject* parent = nullptr);
    ~SetupWizard() override;

    // Shows the first page: centred, history empty, the program folder as
    // the folder of the file dialogs.
    void start();
    // SetupWizard_Exit: asks first when ask is set; unloads every page and
    // ends the program. False when the user kept the wizard.
    bool exitWizard(bool ask);

    WizardPage* page(WizPage p) const { return pages_.value(p); }
    // The page on show (nullptr after the exit).
    WizardPage* currentPage() const;
    const WizardState& state() const { return state_; }

private:
    void buildPages();
    void buildWelcome();
    void buildDatabaseOption();
    void buildFormat();
    void buildExistingPage(WizPage p, const QString& question, const QString& label,
                           const char* boxName, bool note);
    void buildVersions();
    void buildConversionNote();
    void buildNewPaths();
    void buildWork();
    void buildAutoload();
    void buildAccount();
    void buildProfile();
    void buildFinish();

    void forward(WizPage from, WizPage to);
    void back(WizPage from);
    void show(WizPage p);

    void browseExisting(WizPage p);
    void existingCallNext();
    void existingKnowledgeNext();
    void natureNext();
    void conversionNoteNext();
    void browseNew(bool knowledgeBase);
    void newPathsNext();
    void workNext();
    void profileNext();
    void finish();
    void placeNewPathRows(bool callsShown, bool knowledgeShown);
    void resetChooser(QLineEdit* box);

    AppContext& ctx_;
    WizardState state_;
    QMap<WizPage, WizardPage*> pages_;
    QMap<WizPage, QLineEdit*> pathBoxes_;  // SetWiz4, 5, 6, 14
    QString newPathFolder_;                // SetWiz9's own dialog folder
    bool newPathsTyped_ = false;

    QRadioButton* databaseOption_[3]{};
    QRadioButton* formatOption_[3]{};
    QRadioButton* autoload_[2]{};
    QLabel* helvaraVer_ = nullptr;
    QLabel* knowledgeVer_ = nullptr;
    QLabel* natureVer_ = nullptr;
    QLabel* textDisplay_ = nullptr;
    QGridLayout* newPathGrid_ = nullptr;
    QWidget* newCallRow_[3]{};
    QWidget* newKnowledgeRow_[3]{};
    QLineEdit* newHelvaraPath_ = nullptr;
    QLineEdit* newKnowledgePath_ = nullptr;
    QLabel* infoText_ = nullptr;
    QProgressBar* statusBar_ = nullptr;
    bool ended_ = false;
};

}  // namespace hv
