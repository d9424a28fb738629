#pragma once

#include <QString>
#include <QVariantList>
#include <functional>

#include "ContactState.h"
#include "KnowledgeBaseQuery.h"
#include "base/AppInfo.h"
#include "base/Clock.h"
#include "base/ErrorReporter.h"
#include "base/ProgramSettings.h"
#include "base/SettingsStore.h"
#include "base/WindowSystem.h"
#include "data/Database.h"

namespace hv {

// The current call query of the search and the call lists.
struct CallQuery {
    QString condition;  // over the call table, "?" for each bound value
    QVariantList params;
    QString caption;  // caption of the results window
};

enum class ViewSource { CallTable, KnowledgeBase };

// The five texts handed to the escalation screen.
struct EscalationRequest {
    QString callNumber;
    QString caller;
    QString problem;
    QString notes;
    QString callDate;
};

// The databases of a run, opened by the start-up and kept until the end.
struct Databases {
    Database calls;
    Database knowledgeBase;
    Database contacts;
};

class Keyring;

// Program-wide state, handed to every screen. Each test builds its own.
class AppContext {
public:
    AppContext(WindowSystem& windowSystem, SettingsStore& store, AppInfo info, Clock clock = {})
        : ws(windowSystem),
          store(store),
          info(std::move(info)),
          clock(std::move(clock)),
          errors(windowSystem, this->info.programFolder, this->clock) {}

    WindowSystem& ws;
    SettingsStore& store;
    AppInfo info;
    Clock clock;
    ErrorReporter errors;

    ProgramSettings settings;
    Databases db;
    // The desktop keyring for secrets (none: they are kept in files).
    Keyring* keyring = nullptr;

    QString callFormMode;  // "MODIFY", "UPDATE", "VIEW" or "DELETE"
    CallQuery callQuery;
    KbQuery kbQuery;  // the knowledge-base search, apart from callQuery
    qint32 selectedCallNumber = 0;
    ViewSource viewSource = ViewSource::CallTable;
    EscalationRequest escalation;
    ContactState contact;  // one contact action, from the caller button to the interface

    // Ends the program: the caller returns at once after calling it.
    void endProgram() {
        ended = true;
        if (onEnd)
            onEnd();
    }
    bool ended = false;
    std::function<void()> onEnd;

    QString currentUserName() const { return settings[cell::CurrentUserName]; }
    QString currentUserFullName() const { return settings[cell::CurrentUserFullName]; }
};

}  // namespace hv
