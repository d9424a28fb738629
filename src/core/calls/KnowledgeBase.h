#pragma once

#include <QDateTime>
#include <QLocale>
#include <QString>

#include "CallForm.h"
#include "base/WindowSystem.h"
#include "data/Database.h"
#include "data/Record.h"

namespace hv {

class AppContext;

// Where a knowledge-base copy comes from.
enum class KbCopy { NewCall, Modify, Update };

// The columns a copy writes into KnowledgeBase, from the form as its screen
// saved it (after the check's carry). `adding`: a new entry (RecordID is set;
// the update copy's FollowUpBy then differs) or the replacement of the entry
// with that number (RecordID is left alone). No escalation column, no
// BottomLevel or custom column is ever written. Throws hv::Error 3421 for an
// unreadable date text and 3349 for a time spent outside the 16-bit columns.
Record knowledgeBaseRecord(const CallForm& form, KbCopy source, qint64 callNumber, bool adding,
                           const QDateTime& now, const QLocale& locale = {});

// SaveKnowledgeBase: the copy of a new call; always adds an entry.
void saveKnowledgeBase(Database& kb, const CallForm& form, qint64 callNumber, const QDateTime& now,
                       const QLocale& locale = {});

// The copy from modify or update: replaces the entry with the call number, or
// adds one when there is none. Runs in one write transaction, so two
// workstations cannot both add an entry for the same call.
void addOrReplaceKnowledgeBase(Database& kb, const CallForm& form, KbCopy source, qint64 callNumber,
                               const QDateTime& now, const QLocale& locale = {});

// The "KB Prompt" decision ("0" always, "1" never, "2" prompt): an open call is
// never copied; any other value is no copy on a new call and a copy on modify
// and update.
enum class KbDecision { Copy, NoCopy, Ask };
KbDecision knowledgeBaseDecision(const QString& kbPrompt, KbCopy source, bool closed);

// The question of Ask, with its title "Knowledge Base" (question box, Yes/No).
QString knowledgeBaseQuestion(KbCopy source);
inline QString knowledgeBaseQuestionTitle() {
    return QStringLiteral("Knowledge Base");
}

// Decides (asking through the window system when the setting says so).
bool wantsKnowledgeBaseCopy(WindowSystem& ws, const QString& kbPrompt, KbCopy source, bool closed);

// What a screen does after storing the call row: decides by "KB Prompt" and
// copies into ctx.db.knowledgeBase. A failing copy is reported through
// ctx.errors under "AddRec.SaveKnowledgeBase" (ModRec, UpdtRec) and the call
// row stays stored. The new-call screen then goes on with its after-save
// step; the modify and update screens stay open, so that saving again
// rewrites the call and tries the copy again.
enum class KbCopyResult { NotWanted, Copied, Failed };
KbCopyResult copyToKnowledgeBase(AppContext& ctx, const CallForm& form, KbCopy source,
                                 qint64 callNumber);

}  // namespace hv
